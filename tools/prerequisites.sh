#!/usr/bin/env bash
# Installs what a make target needs and this machine lacks, from the system's own packages
# (Debian 12, or Ubuntu 24.04 with its names): as root with apt-get, otherwise through
# sudo, which asks as usual, saying first what it installs. Where it cannot, it stops with
# the one line to run. The one list of what Quillmere needs, for make and CI alike:
#   prerequisites.sh run       a compiler and CMake: what make run and make install need
#   prerequisites.sh package   and what makes a .deb's dependencies: make package
#   prerequisites.sh bench     and Google Benchmark: make bench
#   prerequisites.sh fuzz      and AFL++: make fuzz
#   prerequisites.sh web       a compiler, CMake and the WebAssembly toolchain: make web, make serve
#   prerequisites.sh dist      the web's, the package's and npm: make dist
#   prerequisites.sh test      everything make test runs, so that nothing is skipped
#   prerequisites.sh ci        that, and what only CI uses: format, tidiness, fuzzing, a chroot,
#                              libc++
set -euo pipefail

run=(g++ cmake make)
# dpkg-shlibdeps (dpkg-dev) and file find the .deb's dependencies; without them it has none.
package=("${run[@]}" dpkg-dev file)
bench=("${run[@]}" libbenchmark-dev)
fuzz=("${run[@]}" afl++)
# Python runs the web build's bundling step and make serve's server.
web=("${run[@]}" clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 binaryen nodejs esbuild python3)
# git for the source archive, npm and its certificates for the npm package.
dist=("${web[@]}" dpkg-dev file git ca-certificates npm)
# GoogleTest and Benchmark; Python for the terminal test; strace to interrupt reads; groff for
# the manual page; dpkg-dev, file and lintian for the package; git and certificates for the
# release folder and npm; the browsers, and poppler's tools to read a printed page.
test=("${web[@]}" libgtest-dev libbenchmark-dev strace groff-base dpkg-dev file lintian git ca-certificates npm
  chromium chromium-driver python3-selenium firefox-esr python3-websocket webkit2gtk-driver xvfb librsvg2-bin
  poppler-utils)
ci=("${test[@]}" clang-format clang-tidy afl++ debootstrap libc++-dev libc++abi-dev)

case ${1:-} in
  run | install) wanted=("${run[@]}") ;;
  package) wanted=("${package[@]}") ;;
  bench) wanted=("${bench[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  web | serve) wanted=("${web[@]}") ;;
  dist) wanted=("${dist[@]}") ;;
  test | sanitize) wanted=("${test[@]}") ;;
  ci) wanted=("${ci[@]}") ;;
  *)
    echo "usage: $0 run|install|package|bench|fuzz|web|serve|dist|test|sanitize|ci" >&2
    exit 2
    ;;
esac
target=$1
who="make $target"
[[ $target == ci ]] && who=CI

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  # Not a Debian system: its own package manager has other names, so only say what is used.
  if [[ $target == run ]] && ! { command -v c++ && command -v cmake; } >/dev/null; then
    echo "make run needs a C++17 compiler (c++) and CMake 3.16 or later: install them first" >&2
    exit 1
  fi
  [[ $target == run ]] || echo "not a Debian system: $who uses ${wanted[*]}, or what this system calls them" >&2
  exit 0
fi

# Ubuntu ships Chromium and its driver under other names, and Firefox ESR not at all (its
# tests are skipped there).
if grep -qs '^ID=ubuntu' /etc/os-release; then
  for i in "${!wanted[@]}"; do
    case ${wanted[i]} in
      chromium) wanted[i]=chromium-browser ;;
      chromium-driver) wanted[i]=chromium-chromedriver ;;
      firefox-esr) unset 'wanted[i]' ;;
    esac
  done
fi

installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
  awk '$NF == "installed" { print $1 }') || true
missing=()
for package in "${wanted[@]}"; do
  grep -qx -- "$package" <<<"$installed" && continue
  # Node.js from elsewhere than Debian brings its own npm, which Debian's npm would replace.
  [[ $package == npm ]] && command -v npm >/dev/null && continue
  missing+=("$package")
done
((${#missing[@]})) || exit 0

line="apt-get install ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
  line="sudo $line"
else
  echo "$who needs Debian's packages that are not here; as root, run: $line" >&2
  exit 1
fi
echo "$who installs, with ${as_root[*]:+sudo }apt-get: ${missing[*]}" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
started=$SECONDS
# sudo asks here, in the foreground, not in the install below, which runs in the background.
((${#as_root[@]} == 0)) || sudo -v || { echo "$who could not install what it needs; run: $line" >&2; exit 1; }
# While apt works, a line every 20 s of how far it is: a long install takes minutes.
watch_apt() {
  local pid=$1 waited=0 total
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    ((++waited % 20 == 0)) || continue
    total=$(sed -n 's/.* \([0-9][0-9]*\) newly installed.*/\1/p' "$log" | tail -n 1)
    printf '  %s packages: %d fetched, %d unpacked, %d set up (%d s)\n' "${total:-some}" \
      "$(grep -c '^Get:' "$log")" "$(grep -c '^Unpacking ' "$log")" "$(grep -c '^Setting up ' "$log")" \
      $((SECONDS - started)) >&2
  done
  wait "$pid"
}
if "${as_root[@]}" apt-get update -q >"$log" 2>&1 && {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
    >"$log" 2>&1 &
  watch_apt $!
}; then
  # apt's own count, dependencies included: what it put in, not what was asked for.
  count=$(sed -n 's/.* \([0-9][0-9]*\) newly installed.*/\1/p' "$log" | tail -n 1)
  echo "installed ${count:-${#missing[@]}} packages in $((SECONDS - started)) s" >&2
else
  tail -n 20 "$log" >&2
  echo "$who could not install what it needs; run: $line" >&2
  exit 1
fi
