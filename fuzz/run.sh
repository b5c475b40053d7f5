#!/usr/bin/env bash
# Fuzzes the whole dialogue with AFL++ for a while (default 60 s), driven through the
# harness, which fails any run that crashes, hangs, exits with a status other than 0 or
# breaks an invariant of the dialogue. Two instances share their finds: the main one on
# a plain instrumented build, fast, and a second one on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, several times slower, which catches what is wrong but not
# yet visible. Fails when either saved such an input; reports executions per second,
# edges reached and the lines of main.cpp that the inputs kept (the queues) execute.
#
#   fuzz/run.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
seconds=${1:-60}
build=${FUZZ_BUILD:-$top/build-fuzz}

for tool in afl-fuzz afl-clang-fast++; do
  command -v "$tool" >/dev/null || { echo "make fuzz needs AFL++: apt-get install afl++"; exit 1; }
done

export AFL_LLVM_DENYLIST=$here/denylist AFL_QUIET=1
harness() {
  local dir=$build/$1
  shift
  cmake -S "$top" -B "$dir" -DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=Release \
    -DQUILLMERE_FUZZ=ON -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" --target quillmere_fuzz >/dev/null
}
harness plain -DQUILLMERE_SANITIZE=OFF
harness sanitized -DQUILLMERE_SANITIZE=ON

findings=$build/findings
rm -rf "$findings"
# The seeds: every transcript case's input, and the few that only fuzzing needs.
seeds=$build/seeds
rm -rf "$seeds" && mkdir -p "$seeds"
for seed in "$top"/tests/transcripts/*.in; do
  if [[ -s $seed ]]; then cp "$seed" "$seeds/transcript_$(basename "$seed" .in)"; fi
done
cp "$here"/seeds/* "$seeds"
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
# Leaks are the test suite's to find (its runs of the program keep leak detection on);
# a leak check at the end of every run would cost more than the run.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
fuzz() {
  afl-fuzz "$1" "$2" -i "$seeds" -o "$findings" -V "$seconds" -m none -t 20000 \
    -- "$build/$2/fuzz/quillmere_fuzz" >"$build/afl-$2.log" 2>&1
}
echo "fuzzing for $seconds s"
fuzz -S sanitized &
secondary=$!
status=0
fuzz -M plain || status=$?
wait "$secondary" || status=$?
if ((status != 0)); then
  tail -n 30 "$build"/afl-*.log
  exit 1
fi

stat() { awk -F' *: *' -v key="$2" '$1 == key { print $2 }' "$findings/$1/fuzzer_stats"; }
for instance in plain sanitized; do
  echo "$instance: $(stat $instance execs_done) executions, $(stat $instance execs_per_sec) per second;" \
    "edges reached $(stat $instance edges_found) of $(stat $instance total_edges);" \
    "queue of $(stat $instance corpus_count) inputs"
done

failed=0
for input in "$findings"/*/crashes/id:* "$findings"/*/hangs/id:*; do
  [[ -e $input ]] || continue
  failed=1
  echo "--- saved: $input"
  od -c "$input" | head -n 8
  "$build/sanitized/fuzz/quillmere_fuzz" <"$input" 2>&1 | tail -n 20 || true
done
((failed == 0)) || exit 1

# Line coverage of main.cpp over the queue, from a separate gcov build.
if command -v gcov >/dev/null; then
  coverage=$build/coverage
  rm -rf "$coverage" && mkdir -p "$coverage"
  (cd "$coverage" && g++ -std=c++17 --coverage -O0 -c "$top/main.cpp" -o main.o && g++ --coverage main.o -o quillmere)
  for input in "$findings"/*/queue/id:*; do "$coverage/quillmere" <"$input" >/dev/null 2>&1 || true; done
  (cd "$coverage" && gcov -n main.o 2>/dev/null) | awk '/^File .*main.cpp/ { getline; print "main.cpp: " $0 }'
fi
echo "no crash, hang or broken invariant"
