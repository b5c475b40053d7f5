#!/usr/bin/env bash
# The manual pages: groff formats them without a warning, and their date is the release's,
# the date of the changelog's newest entry.
#   manpage_test.sh SOURCE_DIR
set -euo pipefail
released=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$1/changelog" | head -n 1)" +%F)
for page in "$1"/quillmere.1 "$1"/quillmere-check.1; do
  warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "$page: $warnings"; exit 1; }
  dated=$(awk '$1 == ".TH" { print $4; exit }' "$page")
  [[ $dated == "$released" ]] || { echo "$page is dated $dated, the release $released"; exit 1; }
done
echo "the manual pages format cleanly and are dated $dated, as the release"
