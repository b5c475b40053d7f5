#!/usr/bin/env bash
# The release folder as its users get it:
#   dist_test.sh npm SOURCE BUILD    installs the npm package into BUILD/npm/prefix with
#       nothing but Node on the PATH (BUILD/npm/node-only), checks what the package holds,
#       and runs the example dialogue through the installed command and through npx; the
#       transcript and module tests then run BUILD/npm/prefix/bin/quillmere on that PATH
#   dist_test.sh reproducible SOURCE BUILD [CMAKE_ARGS...]    makes the folder again from a
#       fresh clone, configured with the same compiler, in another directory and at another
#       time, and compares every file
set -euo pipefail
mode=$1
source=$2
build=$3
shift 3
dist=$build/dist
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $mode in
  npm)
    # A machine with Node and npm and no compiler: the PATH holds those and the shell that
    # npx runs commands with, nothing else.
    node_only=$build/npm/node-only
    rm -rf "$node_only"
    mkdir -p "$node_only"
    for tool in sh node npm npx; do ln -s "$(command -v $tool)" "$node_only/$tool"; done
    export npm_config_cache=$work/cache npm_config_update_notifier=false
    node_only() { PATH=$node_only "$@"; }
    tarball=$dist/quillmere-$version.tgz

    listed=$(cd "$build/npm/quillmere" && node_only npm pack --dry-run --json 2>/dev/null |
      node_only node -e 'let t = ""; process.stdin.on("data", (d) => t += d).on("end", () =>
        console.log(JSON.parse(t)[0].files.map((f) => f.path).sort().join(" ")))')
    expected="LICENSE README.md cli.mjs package.json quillmere.wasm wasi.js"
    [[ $listed == "$expected" ]] || { echo "npm pack --dry-run lists: $listed"; exit 1; }
    echo "the package holds: $listed"

    prefix=$build/npm/prefix
    rm -rf "$prefix"
    node_only npm install --global --prefix "$prefix" --offline --no-audit --no-fund --loglevel=error "$tarball" >/dev/null
    node_only "$prefix/bin/quillmere" <"$source/tests/transcripts/example_dialogue.in" |
      cmp - "$source/tests/transcripts/example_dialogue.out"
    echo "npm install -g: the installed quillmere runs the example dialogue"
    node_only npx --offline --yes --package="$tarball" quillmere <"$source/tests/transcripts/example_dialogue.in" |
      cmp - "$source/tests/transcripts/example_dialogue.out"
    echo "npx: the package's quillmere runs the example dialogue"
    ;;
  reproducible)
    if [[ -n $(git -C "$source" status --porcelain --untracked-files=no) ]]; then
      echo "the checkout has uncommitted changes, which a clone would not have: commit, then run again"
      exit 77
    fi
    git clone --quiet "$source" "$work/clone"
    cmake -S "$work/clone" -B "$work/build" -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=OFF "$@" >/dev/null
    cmake --build "$work/build" --target dist --parallel >/dev/null
    diff "$dist/SHA256SUMS" "$work/build/dist/SHA256SUMS"
    for file in "$dist"/*; do cmp "$file" "$work/build/dist/${file##*/}"; done
    echo "a second make dist, in $work and $(($(date +%s) - $(stat -c %Y "$dist/SHA256SUMS"))) s later, made the same files:"
    cat "$dist/SHA256SUMS"
    ;;
  *)
    echo "usage: $0 npm|reproducible SOURCE BUILD [CMAKE_ARGS...]" >&2
    exit 2
    ;;
esac
