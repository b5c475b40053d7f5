#!/usr/bin/env bash
# Times the whole program as a user runs it against the floor program (floor.c beside
# this script: the same dialogue in plain C, one write(2) at each flush point), on fixed
# workloads, with standard output to /dev/null and to a pipe, in interleaved rounds.
# Prints the medians and the ratio program/floor, the program's write calls against its
# flush points, and the speed at which it gets past a 1 GiB input line.
#
#   bench/dialogue.sh [ROUNDS]          ROUNDS defaults to 7
#   LONG_LINE_MIB=0 bench/dialogue.sh   skips the long lines
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
rounds=${1:-7}
build=${BUILD:-$top/build}
long_mib=${LONG_LINE_MIB:-1024}

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target quillmere >/dev/null
program=$build/quillmere
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/floor" "$here/floor.c"
floor=$work/floor

source "$here/common.sh"
make_workloads "$work"
workloads=(random ascending duplicates)
sinks=(null pipe)

for w in "${workloads[@]}"; do same_output "$work/$w" program floor; done

for ((round = 1; round <= rounds; round++)); do
  for w in "${workloads[@]}"; do
    for s in "${sinks[@]}"; do
      # Alternate which goes first, so that neither always runs on a warmer machine.
      if ((round % 2)); then order=(program floor); else order=(floor program); fi
      for who in "${order[@]}"; do
        timed "$work/$w.$s.$who" "$s" "$who" "$work/$w"
      done
    done
  done
done

echo "Medians of $rounds interleaved rounds:"
printf '%-12s %-10s %12s %12s %8s\n' workload stdout program floor ratio
for w in "${workloads[@]}"; do
  for s in "${sinks[@]}"; do
    p=$(median "$work/$w.$s.program")
    f=$(median "$work/$w.$s.floor")
    sink=$([[ $s == null ]] && echo /dev/null || echo pipe)
    printf '%-12s %-10s %10.3f s %10.3f s %8.2f\n' "$w" "$sink" "$p" "$f" "$(awk -v p="$p" -v f="$f" 'BEGIN { print p / f }')"
  done
done

# The write calls of a whole run, read from /proc/PID/io once the program has exited but
# before it is reaped. For n valid values one per line the flush points are
# n(n+1)/2 + 2n + 2: one per node drawn, one per header, one per prompt, two more.
echo
echo "Write calls, stdout to /dev/null:"
printf '%-12s %12s %12s\n' workload "write calls" "flush points"
for w in "${workloads[@]}"; do
  n=$(wc -l <"$work/$w")
  calls=$(python3 - "$program" "$work/$w" <<'EOF'
import os, subprocess, sys
child = subprocess.Popen([sys.argv[1]], stdin=open(sys.argv[2]), stdout=subprocess.DEVNULL)
os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
with open(f"/proc/{child.pid}/io") as io:
    print(next(line.split()[1] for line in io if line.startswith("syscw:")))
child.wait()
EOF
  )
  printf '%-12s %12s %12s\n' "$w" "$calls" "$((n * (n + 1) / 2 + 2 * n + 2))"
done

if ((long_mib > 0)); then
  echo
  echo "A ${long_mib} MiB input line, read from a file:"
  for kind in letters digits; do
    char=$([[ $kind == letters ]] && echo a || echo 7)
    { head -c $((long_mib << 20)) /dev/zero | tr '\0' "$char"; echo; } >"$work/long"
    start=$EPOCHREALTIME
    "$program" <"$work/long" >/dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" -v mib="$long_mib" -v kind="$kind" \
      'BEGIN { printf "%-8s %8.0f MB/s\n", kind, mib * 1048576 / (b - a) / 1e6 }'
    rm -f "$work/long"
  done
fi
