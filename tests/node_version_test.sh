#!/usr/bin/env bash
# The installed npm command (dist_test.sh npm put it in BUILD/npm/prefix) under another
# Node: that Node's binary, from the npm registry's node-linux-* package, alone on the
# PATH with a shell, runs the transcript table and the module tests that a command can
# fail. `oldest` is the version that the package's engines field names, so the promise is
# what is tried.
#   node_version_test.sh BUILD TESTS_DIR oldest|VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
tests=$(cd "$2" && pwd)
version=$3
if [[ $version == oldest ]]; then
  version=$(node -p 'require(process.argv[1]).engines.node.replace(/^>=/, "")' "$here/../dist/package.json")
fi
case $(uname -m) in
  x86_64) platform=linux-x64 ;;
  aarch64) platform=linux-arm64 ;;
  *) echo "no Node from the npm registry for $(uname -m)"; exit 77 ;;
esac

# Each version fetched once into the build.
folder=$build/node-versions/$version
if [[ ! -x $folder/node ]]; then
  rm -rf "$folder" && mkdir -p "$folder/packed"
  npm pack --silent --pack-destination "$folder/packed" "node-$platform@$version" >/dev/null
  tar -xzf "$folder/packed/"*.tgz -C "$folder/packed" package/bin/node
  mv "$folder/packed/package/bin/node" "$folder/node"
  rm -rf "$folder/packed"
fi
path=$folder/path
mkdir -p "$path"
ln -sf "$folder/node" "$path/node"
ln -sf "$(command -v sh)" "$path/sh"
[[ $("$path/node" --version) == "v$version" ]]

installed=$build/npm/prefix/bin/quillmere
cd "$folder" # where a failing case leaves its output
echo "the installed quillmere under Node $version"
PATH=$path "$tests/transcript_test" "$installed"
PATH=$path "$tests/web_test" --gtest_filter='Module.Unreadable*:Module.Closed*:Module.InputInPieces*' "$installed"
