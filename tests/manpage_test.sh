#!/usr/bin/env bash
# The manual page: groff formats it without a warning, and its date is the release's, the
# date of the changelog's newest entry.
#   manpage_test.sh SOURCE_DIR
set -euo pipefail
page=$1/quillmere.1
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "$warnings"; exit 1; }
released=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$1/changelog" | head -n 1)" +%F)
dated=$(awk '$1 == ".TH" { print $4; exit }' "$page")
[[ $dated == "$released" ]] || { echo "the manual page is dated $dated, the release $released"; exit 1; }
echo "the manual page formats cleanly and is dated $dated, as the release"
