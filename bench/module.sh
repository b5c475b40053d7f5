#!/usr/bin/env bash
# Times the WebAssembly module under Node against the native program, on the random and
# ascending workloads with standard output to /dev/null, in interleaved rounds; prints the
# medians and the ratio module/native, Node's own start-up time, the module's size raw
# and compressed, the writes of each to standard output against the flush points, and
# the time and peak memory of each on a 1 GiB input line of digits and of letters.
#
#   bench/module.sh [ROUNDS]            ROUNDS defaults to 7
#   LONG_LINE_MIB=0 bench/module.sh     skips the long lines
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
rounds=${1:-7}
build=${BUILD:-$top/build}
long_mib=${LONG_LINE_MIB:-1024}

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

# A long line then 5: made on the fly and piped in, where the maker sets the pace, and from
# a file, where the reader does.
long_line() { head -c $((long_mib << 20)) < <(yes "$1") | tr -d '\n'; printf '\n5\n'; }
if ((long_mib > 0)); then
  echo
  echo "A ${long_mib} MiB input line then 5 (peak is resident memory):"
  printf '%-8s %-6s %-8s %10s %12s %s\n' line from who time peak output
  for kind in digits letters; do
    char=$([[ $kind == letters ]] && echo q || echo 1)
    long_line "$char" >"$work/long"
    for from in pipe file; do
      for who in native module; do
        declare -n command=$who
        if [[ $from == pipe ]]; then exec 3< <(long_line "$char"); else exec 3<"$work/long"; fi
        /usr/bin/time -f '%e %M' -o "$work/usage" "${command[@]}" <&3 >"$work/long.$who"
        exec 3<&-
        read -r seconds kib <"$work/usage"
        printf '%-8s %-6s %-8s %8.2f s %9d MB %s\n' "$kind" "$from" "$who" "$seconds" \
          $((kib * 1024 / 1000000)) "$(cmp -s "$work/long.native" "$work/long.$who" && echo same || echo DIFFERENT)"
      done
    done
  done
  rm -f "$work/long"
fi
