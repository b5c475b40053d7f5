#!/usr/bin/env bash
# Times the WebAssembly module under Node against the native program, on the random and
# ascending workloads with standard output to /dev/null, in interleaved rounds; prints the
# medians and the ratio module/native, Node's own start-up time, the module's size raw
# and compressed, and the writes of each to standard output against the flush points.
#
#   bench/module.sh [ROUNDS]            ROUNDS defaults to 7
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
rounds=${1:-7}
build=${BUILD:-$top/build}

cmake -S "$top" -B "$build" -DQUILLMERE_WEB=ON >/dev/null
cmake --build "$build" --target quillmere web >/dev/null
wasm=$build/web/quillmere.wasm
native=("$build/quillmere")
module=(node "$top/web/cli.mjs" "$wasm")
startup=(node -e 0)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/common.sh"
make_workloads "$work"
workloads=(random ascending)
: >"$work/empty"

for w in "${workloads[@]}"; do same_output "$work/$w" native module; done

for ((round = 1; round <= rounds; round++)); do
  for w in "${workloads[@]}"; do
    if ((round % 2)); then order=(native module); else order=(module native); fi
    for who in "${order[@]}"; do timed "$work/$w.$who" null "$who" "$work/$w"; done
  done
  timed "$work/startup.node" null startup "$work/empty"
  timed "$work/startup.module" null module "$work/empty"
done

echo "Medians of $rounds interleaved rounds, stdout to /dev/null:"
printf '%-12s %12s %12s %8s\n' workload native module ratio
for w in "${workloads[@]}"; do
  n=$(median "$work/$w.native")
  m=$(median "$work/$w.module")
  printf '%-12s %10.3f s %10.3f s %8.2f\n' "$w" "$n" "$m" "$(awk -v n="$n" -v m="$m" 'BEGIN { print m / n }')"
done
printf 'Node starting and stopping (node -e 0): %.3f s; the module on empty input: %.3f s\n' \
  "$(median "$work/startup.node")" "$(median "$work/startup.module")"
printf 'Module: %d bytes, %d gzip -9\n' "$(wc -c <"$wasm")" "$(gzip -9c "$wasm" | wc -c)"

if command -v strace >/dev/null; then
  echo
  echo "Writes to standard output on the ascending workload ($((600 * 601 / 2 + 2 * 600 + 2)) flush points):"
  for who in native module; do
    declare -n command=$who
    strace -f -qq -e trace=write,writev -e signal=none -o "$work/strace.$who" "${command[@]}" \
      <"$work/ascending" >/dev/null
    echo "  $who: $(grep -cE '^([0-9]+ +)?writev?\(1,' "$work/strace.$who")"
  done
fi
