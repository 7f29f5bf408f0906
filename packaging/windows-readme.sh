#!/usr/bin/env bash
# Renders the manual pages as plain text behind the Windows preface:
# windows-readme.sh GROFF OUTPUT PREFACE PAGE...
# Lines end with CR LF, runs of blank lines are squeezed to one, and no
# character needs more than ASCII.
set -euo pipefail
groff=$1
output=$2
preface=$3
shift 3
{
    cat "$preface"
    for page in "$@"; do
        echo
        "$groff" -man -Tascii -P-cbou -rLL=76n -rHY=0 "$page"
    done
} | cat -s | sed 's/$/\r/' >"$output.tmp"
mv "$output.tmp" "$output"
