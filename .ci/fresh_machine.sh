#!/usr/bin/env bash
# The README's commands on a fresh machine: a minimal Debian 12 made with debootstrap, with
# nothing in it but git and make, this machine's package sources, name server, certificates
# and npm settings (the registries are reached only through them), and a clone of the
# project. Each command installs what it needs itself. Runs as root; whatever it mounts it
# unmounts, and whatever it starts it stops, on any exit.
#
#   .ci/fresh_machine.sh test [FOLDER]        make run gives the example dialogue byte for
#                                             byte, and make test passes with nothing skipped
#   .ci/fresh_machine.sh web [FOLDER]         make web, then make serve, whose page is
#                                             fetched over loopback
#   .ci/fresh_machine.sh dist SUMS [FOLDER]   make dist makes the release whose SHA256SUMS is SUMS
#
# FOLDER (made, then removed) defaults to a new one in /var/tmp.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
commands=${1:-}
shift || true
case $commands in
  test | web) ;;
  dist)
    sums=$(realpath "${1:?usage: $0 dist SUMS [FOLDER]}")
    shift
    ;;
  *)
    echo "usage: $0 test|web|dist [SUMS] [FOLDER]" >&2
    exit 2
    ;;
esac
[[ $(id -u) -eq 0 ]] || { echo "$0 makes a chroot, which needs root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "$0 needs debootstrap: apt-get install debootstrap" >&2; exit 1; }

root=${1:-$(mktemp -d /var/tmp/quillmere-fresh.XXXXXX)}
mkdir -p "$root"
chmod 755 "$root" # apt's own user fetches into it
root=$(cd "$root" && pwd)
mounted=()
server=""
cleanup() {
  local status=$? point
  [[ -z $server ]] || kill -- -"$server" 2>/dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    point=${mounted[i]}
    umount "$point" 2>/dev/null || umount --lazy "$point" || true
  done
  # Never remove a tree that still has something mounted in it.
  if grep -q " $root/" /proc/mounts; then
    echo "still mounted under $root; left in place" >&2
  else
    rm -rf "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mount_in() {
  mkdir -p "$root$2"
  mount -t "$1" "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}

# The packages come from where this machine gets them.
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[[ -n $mirror ]] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
echo "==== debootstrap --variant=minbase bookworm, from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"

rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
for settings in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
  /etc/apt/apt.conf.d/* /etc/resolv.conf /etc/npmrc /usr/local/share/ca-certificates/*; do
  [[ -f $settings ]] || continue
  mkdir -p "$root$(dirname "$settings")"
  cp -L "$settings" "$root$settings"
done
[[ -f $HOME/.npmrc ]] && cp "$HOME/.npmrc" "$root/root/.npmrc"
# Until ca-certificates is installed there, which adds the ones above, the bundle is ours.
mkdir -p "$root/etc/ssl/certs"
cp -L /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/"

mount_in proc /proc
mount_in sysfs /sys
mount_in devpts /dev/pts -o gid=5,mode=620,ptmxmode=666
mount_in tmpfs /dev/shm

# A login's environment, nothing of this one's.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
}
echo "==== git and make"
in_root 'apt-get update -q && apt-get install -y -q --no-install-recommends git make' >"$root/apt.log" 2>&1 ||
  { tail -n 20 "$root/apt.log"; exit 1; }
git clone --quiet "$top" "$root/root/quillmere"
echo "a clone of $(git -C "$top" rev-parse --short HEAD) in /root/quillmere ($((SECONDS - started)) s so far)"

case $commands in
  test)
    echo "==== make run, the example dialogue piped in"
    in_root 'cd /root/quillmere && make run' <"$top/tests/transcripts/example_dialogue.in" >"$root/run.out"
    cmp "$root/run.out" "$top/tests/transcripts/example_dialogue.out"
    echo "make run wrote the example dialogue byte for byte ($((SECONDS - started)) s so far)"

    echo "==== make test"
    in_root 'cd /root/quillmere && make test' 2>&1 | tee "$root/test.log"
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$root/test.log") ||
      { echo "make test printed no summary"; exit 1; }
    [[ $summary == "100% tests passed, 0 tests failed out of "* ]] || { echo "$summary"; exit 1; }
    if grep -qE '^skipped |\*\*\*Skipped|did not run' "$root/test.log"; then
      echo "make test skipped tests on the fresh machine"
      exit 1
    fi
    echo "==== the fresh machine passed: $summary, none skipped, in $((SECONDS - started)) s"
    ;;
  web)
    echo "==== make web"
    in_root 'cd /root/quillmere && make web'
    echo "==== make serve, the page fetched over loopback"
    port=$((20000 + RANDOM % 20000))
    # A session of its own, so that the server and make go together.
    setsid chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      /bin/bash -c "cd /root/quillmere && make serve PORT=$port" >"$root/serve.log" 2>&1 </dev/null &
    server=$!
    page=$root/root/quillmere/build/web/index.html
    for ((waited = 0; waited < 120; waited++)); do
      if python3 - "$port" "$page" <<'FETCH' 2>/dev/null; then
import sys, urllib.request
with urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/", timeout=5) as reply, open(sys.argv[2], "rb") as f:
    sys.exit(0 if reply.read() == f.read() else 1)
FETCH
        break
      fi
      sleep 1
    done
    ((waited < 120)) || { cat "$root/serve.log"; echo "make serve served no page in 120 s"; exit 1; }
    grep -m1 "Quillmere is at" "$root/serve.log"
    echo "==== the fresh machine passed: make web, and make serve gave its index.html, in $((SECONDS - started)) s"
    ;;
  dist)
    echo "==== make dist"
    in_root 'cd /root/quillmere && make dist'
    diff "$sums" "$root/root/quillmere/build/dist/SHA256SUMS"
    echo "==== the fresh machine passed: make dist made the same release, in $((SECONDS - started)) s"
    ;;
esac
