#!/usr/bin/env bash
# The page's JavaScript, its tests and the benchmark page in the house format (Prettier,
# with .prettierrc.json) and free of ESLint's findings, with both as tests/page-checks pins
# them, installed by npm_tools.sh: js_style.sh FOLDER. `prettier --write` mends the format.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tools=$(cd "$1" && pwd)/node_modules/.bin
cd "$top"
"$tools/prettier" --check --log-level=warn 'web/**/*.{js,mjs}' 'tests/web/**/*.mjs' 'tests/grading/**/*.mjs' 'bench/**/*.js'
"$tools/eslint" --config "$tools/../../eslint.config.mjs" --max-warnings=0 web tests/web tests/grading bench
echo "the page's JavaScript: formatted, and nothing for ESLint to report"
