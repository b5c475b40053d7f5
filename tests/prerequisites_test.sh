#!/usr/bin/env bash
# What tools/prerequisites.sh installs, on a Debian with stand-ins for dpkg-query, apt-get
# and id: exactly the packages that are missing, each name matched whole, so that clang is
# not taken for installed because libclang-rt-dev-wasm32 is.
#   prerequisites_test.sh SOURCE_DIR
set -euo pipefail
script=$1/tools/prerequisites.sh
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
# dpkg-query -W -f=FORMAT PACKAGE...: a line for each package named in $INSTALLED.
cat >"$fake/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
for package in "$@"; do
  [[ $package == -* ]] && continue
  if [[ " $INSTALLED " == *" $package "* ]]; then echo "$package install ok installed"
  else echo "dpkg-query: no packages found matching $package" >&2; fi
done
FAKE
printf '#!/bin/sh\necho "$*" >>"%s/apt-get.log"\n' "$fake" >"$fake/apt-get"
printf '#!/bin/sh\necho 0\n' >"$fake/id"
chmod +x "$fake"/*

failed=0
# Each case: the target, what is installed, and what apt-get must then be asked to install.
while IFS='|' read -r target installed expected; do
  rm -f "$fake/apt-get.log"
  INSTALLED=$installed PATH="$fake:$PATH" bash "$script" "$target" 2>/dev/null || true
  asked=$(sed -n 's/^install -y -q --no-install-recommends //p' "$fake/apt-get.log" 2>/dev/null || true)
  if [[ $asked == "$expected" ]]; then
    echo "ok    make $target with ${installed:-nothing} installed asks for: ${expected:-nothing}"
  else
    echo "FAIL  make $target with ${installed:-nothing} installed asked for '$asked', not '$expected'"
    failed=1
  fi
done <<'CASES'
run|g++ cmake make|
run|g++ make|cmake
run||g++ cmake make
web|g++ cmake make lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 binaryen nodejs esbuild|clang
web|g++ cmake make clang lld wasi-libc libc++-dev-wasm32 binaryen nodejs esbuild|libclang-rt-dev-wasm32
CASES
exit $failed
