#!/usr/bin/env bash
# Installs the page's yardsticks, axe-core and Lighthouse, the JavaScript's formatter and
# linter, and a second npm, as tests/page-checks pins them,
# into a folder of the build: npm_tools.sh FOLDER. Once installed from the same lock file,
# it is not installed again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$1
mkdir -p "$folder"
# ESLint finds the packages its configuration imports from where the configuration is.
cp "$here/page-checks/eslint.config.mjs" "$folder/"
if cmp -s "$here/page-checks/package-lock.json" "$folder/package-lock.json" && [[ -d $folder/node_modules ]]; then
  echo "installed already in $folder"
  exit 0
fi
cp "$here/page-checks/package.json" "$here/page-checks/package-lock.json" "$folder/"
npm ci --prefix "$folder" --no-audit --no-fund --loglevel=error
echo "installed in $folder: $(ls "$folder/node_modules" | wc -l) packages"
