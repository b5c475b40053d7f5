# Shared by the benchmark scripts: the workloads, one timed run, a median.

# Deterministic workloads: a Park-Miller generator gives the same numbers on every machine.
numbers() {
  awk -v n="$1" -v mod="$2" \
    'BEGIN { x = 12345; for (i = 0; i < n; i++) { x = (x * 48271) % 2147483647; print x % mod } }'
}
# Writes the workloads into the folder $1: random, ascending, duplicates.
make_workloads() {
  numbers 3000 1000000 >"$1/random"
  seq 1 600 >"$1/ascending"
  numbers 1500 40 >"$1/duplicates"
}

# One timed run: appends its seconds to the file named by $1.
# The command is a list of words, in the array named by $3.
timed() {
  local record=$1 sink=$2 input=$4 start
  local -n command=$3
  start=$EPOCHREALTIME
  if [[ $sink == null ]]; then
    "${command[@]}" <"$input" >/dev/null
  else
    "${command[@]}" <"$input" | cat >/dev/null
  fi
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }' >>"$record"
}
# Stops the benchmark unless the commands in the arrays named $2 and $3 write the same
# bytes for the workload file $1.
same_output() {
  local -n first=$2 second=$3
  if ! cmp -s <("${first[@]}" <"$1") <("${second[@]}" <"$1"); then
    echo "$3 and $2 write different output on $(basename "$1")" >&2
    exit 1
  fi
}
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

