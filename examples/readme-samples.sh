#!/usr/bin/env bash
# Checks that the README shows each sample as it is:
#   readme-samples.sh SOURCE PROGRAM...
# For every program of the build, the README must hold the block of input.txt beside
# expected.txt that this script prints, line ends left out.
set -u
source=$1
shift
failed=0
readme=$(<"$source/README.md")
for program in "$@"; do
    folder=$source/examples/$program
    block=$(
        width=$(tr -d '\r' <"$folder/input.txt" | awk '{ if (length > w) w = length } END { print (w + 4 > 16) ? w + 4 : 16 }')
        printf '    %-*s%s\n' "$width" input.txt output.txt
        paste -d '\n' <(tr -d '\r' <"$folder/input.txt") <(tr -d '\r' <"$folder/expected.txt") |
            awk -v width="$width" 'NR % 2 { left = $0; next } { line = sprintf("    %-*s%s", width, left, $0); sub(/ +$/, "", line); print line }'
    )
    if [[ $readme != *"\`$program\`:"$'\n\n'"$block"$'\n'* ]]; then
        echo "README.md does not show the sample of $program as:"
        echo "\`$program\`:"
        echo
        echo "$block"
        failed=1
    fi
done
exit $failed
