#!/usr/bin/env bash
# Renders the manual pages as plain text behind the Windows preface:
# windows-readme.sh GROFF VERSION OUTPUT PREFACE PAGE...
# Lines end with CR LF, runs of blank lines are squeezed to one, and no
# character needs more than ASCII.
set -euo pipefail
groff=$1
version=$2
output=$3
preface=$4
shift 4
{
    sed "s/@VERSION@/$version/g" "$preface"
    for page in "$@"; do
        echo
        "$groff" -man -Tascii -P-cbou -rLL=76n -rHY=0 "$page"
    done
} | cat -s | sed 's/$/\r/' >"$output.tmp"
mv "$output.tmp" "$output"
