#!/usr/bin/env bash
# Installs the program as a lab machine would get it, without touching this machine:
#   install_test.sh install BUILD   cmake --install into a temporary prefix
#   install_test.sh package BUILD   the Debian package, unpacked into a temporary root
# and runs the installed program on the example dialogue, and quillmere-check on it.
set -euo pipefail
mode=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

dialogue() {
  "$1" <"$here/transcripts/example_dialogue.in" | cmp - "$here/transcripts/example_dialogue.out"
}
installed() {
  [[ -x $1/bin/quillmere ]] || { echo "no $1/bin/quillmere"; exit 1; }
  for file in share/man/man1/quillmere{,-check}.1.gz share/doc/quillmere/{copyright,changelog.gz,README.md}; do
    [[ -f $1/$file ]] || { echo "no $1/$file"; exit 1; }
  done
  dialogue "$1/bin/quillmere"
  # The grader's tool compares with the program installed beside it: itself is the same
  # (with no memory limit, which a sanitized build's program could not start under).
  if command -v node >/dev/null; then
    "$1/bin/quillmere-check" --memory 0 --cases 2 "$1/bin/quillmere" | grep -qx "$1/bin/quillmere: same on all 31 cases"
  fi
}

case $mode in
  install)
    cmake --install "$build" --prefix "$root/prefix" >/dev/null
    installed "$root/prefix"
    ;;
  package)
    (cd "$build" && cpack -G DEB -B "$root/package" >/dev/null)
    debs=("$root"/package/quillmere_*.deb)
    deb=${debs[0]}
    [[ -f $deb ]] || { echo "cpack made no .deb"; exit 1; }
    for field in Package Version Maintainer Description Section Depends; do
      value=$(dpkg-deb --field "$deb" "$field")
      [[ -n $value ]] || { echo "the package has no $field"; exit 1; }
      echo "$field: ${value%%$'\n'*}"
    done
    [[ $(dpkg-deb --field "$deb" Package) == quillmere ]]
    dpkg-deb -x "$deb" "$root/unpacked"
    installed "$root/unpacked/usr"
    # Debian's own checker, where it is installed: errors fail, warnings are shown.
    if command -v lintian >/dev/null; then
      lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2)
      echo "lintian: no errors"
    fi
    ;;
  *)
    echo "usage: $0 install|package BUILD" >&2
    exit 2
    ;;
esac
echo "$mode: the installed program runs the example dialogue"
