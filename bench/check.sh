#!/usr/bin/env bash
# quillmere-check's own cost: checking 50 copies of a right program against running the
# same cases through those copies alone, on the same cores, alternated, as a ratio.
#   bench/check.sh [ROUNDS] [BUILD]      (default 3 rounds, build/ after make test)
set -euo pipefail
rounds=${1:-3}
build=$(cd "${2:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

# The copies, and the cases as files, as the check makes them with its default seed.
for i in $(seq 1 50); do cp "$build/tests/students/NONE" "$work/program-$i"; done
mkdir "$work/cases"
node --input-type=module -e "
  import fs from 'node:fs';
  const { battery } = await import('$here/../web/grading/cases.js');
  battery(1, 20).forEach((c, i) => fs.writeFileSync('$work/cases/' + i, c.input, 'latin1'));"

check() { "$build/quillmere-check" --jobs "$jobs" "$work"/program-* >/dev/null; }
alone() {
  for program in "$work"/program-*; do
    for input in "$work"/cases/*; do printf '%s %s\n' "$program" "$input"; done
  done | xargs -P "$jobs" -n 2 sh -c '"$0" <"$1" >/dev/null'
}
seconds() {
  local start=$EPOCHREALTIME
  "$@"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
printf 'round  check (s)  alone (s)  ratio\n'
for round in $(seq 1 "$rounds"); do
  a=$(seconds alone)
  c=$(seconds check)
  awk -v r="$round" -v c="$c" -v a="$a" 'BEGIN { printf "%5d  %9.2f  %9.2f  %5.2f\n", r, c, a, c / a }'
done
