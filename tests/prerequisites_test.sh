#!/usr/bin/env bash
# What tools/prerequisites.sh installs, on a Debian with stand-ins for dpkg-query, apt-get
# and id: for each make target, exactly the packages that are missing, each name matched
# whole, so that clang is not taken for installed because libclang-rt-dev-wasm32 is; and
# the count it gives is the one apt gives, dependencies included.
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
# apt-get: what it was asked, and, for an install, its summary line as apt writes it.
cat >"$fake/apt-get" <<FAKE
#!/bin/sh
echo "\$*" >>"$fake/apt-get.log"
case "\$1" in install) echo "0 upgraded, 803 newly installed, 0 to remove and 0 not upgraded." ;; esac
FAKE
printf '#!/bin/sh\necho 0\n' >"$fake/id"
chmod +x "$fake"/*

failed=0
# Each case (npm is never asked for here: make test installs it first, and an npm already
# there is kept, whichever package brought it): the target, what is installed, and what apt-get must then be asked to install.
while IFS='|' read -r target installed expected; do
  rm -f "$fake/apt-get.log"
  said=$(INSTALLED=$installed PATH="$fake:$PATH" bash "$script" "$target" 2>&1) || true
  asked=$(sed -n 's/^install -y -q --no-install-recommends //p' "$fake/apt-get.log" 2>/dev/null || true)
  if [[ -n $expected && $said != *"installed 803 packages in "* ]]; then
    echo "FAIL  make $target said no count of what apt installed: $said"
    failed=1
  elif [[ $asked == "$expected" ]]; then
    echo "ok    make $target with ${installed:-nothing} installed asks for: ${expected:-nothing}"
  else
    echo "FAIL  make $target with ${installed:-nothing} installed asked for '$asked', not '$expected'"
    failed=1
  fi
done <<'CASES'
run|g++ cmake make|
run|g++ make|cmake
run||g++ cmake make
install||g++ cmake make
package|g++ cmake make|dpkg-dev file
bench|g++ cmake make|libbenchmark-dev
fuzz|g++ cmake make|afl++
web|g++ cmake make lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 binaryen nodejs esbuild python3|clang
web|g++ cmake make clang lld wasi-libc libc++-dev-wasm32 binaryen nodejs esbuild python3|libclang-rt-dev-wasm32
serve|g++ cmake make clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 binaryen nodejs esbuild|python3
dist|g++ cmake make clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 binaryen nodejs esbuild python3|dpkg-dev file git ca-certificates
CASES
exit $failed
