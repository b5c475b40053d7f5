#!/usr/bin/env bash
# The release folder as its users get it:
#   dist_test.sh npm SOURCE BUILD VERSION    installs the npm package into BUILD/npm/prefix
#       with nothing but Node on the PATH (BUILD/npm/node-only), checks what the package
#       holds, and runs the example dialogue through the installed command and through npx;
#       the transcript and module tests then run BUILD/npm/prefix/bin/quillmere on that PATH
#   dist_test.sh reproducible SOURCE BUILD VERSION [CMAKE_ARGS...]    makes the folder
#       twice more, configured with the same compiler, from a fresh copy of the sources in
#       other directories, at another time, under umasks 077 and 002, in other time zones
#       and locales, packed by the two npms that tests/page-checks pins (QUILLMERE_PAGE_CHECKS,
#       its node_modules), and compares every file
#   dist_test.sh refuses SOURCE BUILD VERSION    without each tool a release needs in turn
#       (dpkg-shlibdeps and file among them, without which CPack makes a .deb of another
#       checksum), make_dist.py refuses with the line to run and leaves the folder as it was
set -euo pipefail
mode=$1
source=$2
build=$3
version=$4
shift 4
dist=$build/dist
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
    expected="LICENSE README.md check.mjs cli.mjs grading/cases.js grading/difference.js grading/report.js"
    expected+=" grading/run.mjs grading/shrink.js grading/worker.mjs package.json quillmere.wasm texts.js tree.js"
    expected+=" wasi.js"
    [[ $listed == "$expected" ]] || { echo "npm pack --dry-run lists: $listed"; exit 1; }
    echo "the package holds: $listed"
    # Its README may point only to the web and to its own sections, as no other file ships.
    links=$(tar -xOzf "$dist/quillmere-$version.tgz" package/README.md |
      grep -oE '\]\([^)#][^)]*\)|(src|href)="[^"#][^"]*"' | grep -vE '\(https?:|"https?:' || true)
    [[ -z $links ]] || { echo "the package's README links files it does not hold: $links"; exit 1; }

    prefix=$build/npm/prefix
    rm -rf "$prefix"
    node_only npm install --global --prefix "$prefix" --offline --no-audit --no-fund --loglevel=error "$tarball" >/dev/null
    node_only "$prefix/bin/quillmere" <"$source/tests/transcripts/example_dialogue.in" |
      cmp - "$source/tests/transcripts/example_dialogue.out"
    echo "npm install -g: the installed quillmere runs the example dialogue"
    node_only npx --offline --yes --package="$tarball" quillmere <"$source/tests/transcripts/example_dialogue.in" |
      cmp - "$source/tests/transcripts/example_dialogue.out"
    echo "npx: the package's quillmere runs the example dialogue"
    # Its quillmere-check compares with the quillmere it came with: the native one is the same.
    node_only "$prefix/bin/quillmere-check" --cases 2 "$build/quillmere" | grep -qx "$build/quillmere: same on all 31 cases"
    echo "npm install -g: the installed quillmere-check finds the native program the same"
    ;;
  reproducible)
    if [[ -e $source/.git ]]; then
      if [[ -n $(git -C "$source" status --porcelain --untracked-files=no) ]]; then
        echo "the checkout has uncommitted changes, which a clone would not have: commit, then run again"
        exit 77
      fi
      copy() { git clone --quiet "$source" "$1"; }
    else
      # An unpacked source archive: the sources are what is here, less what building adds.
      copy() {
        mkdir -p "$1"
        tar -C "$source" --exclude='./build*' --exclude=__pycache__ -cf - . | tar -C "$1" -xf -
      }
    fi
    # npms other than this machine's, run by this Node: Debian 12's, and 10.
    for npm in npm npm-10; do
      mkdir -p "$work/$npm"
      printf '#!/bin/sh\nexec node "%s/%s/bin/npm-cli.js" "$@"\n' "$QUILLMERE_PAGE_CHECKS" "$npm" >"$work/$npm/npm"
      chmod +x "$work/$npm/npm"
    done
    again() { # NAME UMASK, then the environment it is made in
      local name=$1 mask=$2
      shift 2
      (
        umask "$mask"
        export "$@"
        copy "$work/$name/source"
        cmake -S "$work/$name/source" -B "$work/$name/build" -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=OFF \
          "${cmake_args[@]}" >/dev/null
        cmake --build "$work/$name/build" --target dist --parallel >/dev/null
      ) >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; return 1; }
    }
    cmake_args=("$@")
    # Time zones as POSIX rules, which need no tzdata: fourteen hours ahead, and nine behind.
    again tight 077 TZ=UTC-14 LC_ALL=POSIX PATH="$work/npm-10:$PATH" &
    tight=$!
    again loose 002 TZ=AKST9AKDT LANG=C.UTF-8 LC_ALL= PATH="$work/npm:$PATH" &
    loose=$!
    wait $tight
    wait $loose
    npms=("$(npm --version)" "$("$work/npm-10/npm" --version)" "$("$work/npm/npm" --version)")
    for name in tight loose; do
      diff "$dist/SHA256SUMS" "$work/$name/build/dist/SHA256SUMS"
      for file in "$dist"/*; do cmp "$file" "$work/$name/build/dist/${file##*/}"; done
    done
    # Whoever makes it, every directory of the package is for every user to read.
    modes=$(dpkg-deb -c "$work/tight/build/dist/quillmere_${version}_"*.deb | awk '{ print $1 }' | sort -u)
    [[ $modes == $'-rw-r--r--\n-rwxr-xr-x\ndrwxr-xr-x\nlrwxrwxrwx' ]] || { echo "the .deb under umask 077 has modes: $modes"; exit 1; }
    echo "made under umask $(umask) (npm ${npms[0]}) and again under 077 (UTC+14, npm ${npms[1]}) and 002" \
      "(UTC-9, npm ${npms[2]}), from fresh copies in $work, $(($(date +%s) - $(stat -c %Y "$dist/SHA256SUMS"))) s" \
      "later: the same files"
    cat "$dist/SHA256SUMS"
    ;;
  refuses)
    before=$(cat "$dist/SHA256SUMS")
    # The interpreter itself, not a launcher that looks for it on the PATH.
    python=$(python3 -c 'import os, sys; print(os.path.realpath(sys.executable))')
    absent_tools=(dpkg-shlibdeps file npm)
    [[ -e $source/.git ]] && absent_tools+=(git) # an unpacked archive is made without it
    for absent in "${absent_tools[@]}"; do
      # A PATH with every tool it uses but one.
      tools=$work/without-$absent
      mkdir -p "$tools"
      for tool in npm cpack dpkg dpkg-shlibdeps file gzip git; do
        [[ $tool == "$absent" ]] || ln -s "$(command -v $tool)" "$tools/$tool"
      done
      status=0
      said=$(PATH=$tools "$python" "$source/dist/make_dist.py" "$source" "$build" "$version" 2>&1) ||
        status=$?
      if ((status == 0)) || [[ $said != *"$absent"*"run tools/prerequisites.sh dist"* ]]; then
        echo "without $absent make_dist.py ended with status $status, saying: $said"
        exit 1
      fi
      [[ $(cat "$dist/SHA256SUMS") == "$before" ]] || { echo "without $absent the folder changed"; exit 1; }
      echo "without $absent: $said"
    done
    ;;
  *)
    echo "usage: $0 npm|reproducible|refuses SOURCE BUILD VERSION [CMAKE_ARGS...]" >&2
    exit 2
    ;;
esac
