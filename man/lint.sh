#!/usr/bin/env bash
# Checks one manual page: lint.sh PAGE VERSION. Both formatters must render
# it without a single message, style remarks included, and its title line must
# name the project's version; a missing formatter skips the test.
set -u
page=$1
version=$2
for tool in mandoc groff; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (apt-get install -y mandoc groff)"
        exit 77
    fi
done
failed=0
messages=$(mandoc -Tlint "$page" 2>&1)
if [ -n "$messages" ]; then
    echo "mandoc -Tlint:"
    echo "$messages"
    failed=1
fi
messages=$(groff -ww -z -man "$page" 2>&1)
if [ -n "$messages" ]; then
    echo "groff -ww -z -man:"
    echo "$messages"
    failed=1
fi
# A page that renders to nothing has no NAME to lint.
if ! groff -man -Tascii -P-cbou "$page" 2>/dev/null | grep -q '^NAME$'; then
    echo "renders without a NAME section"
    failed=1
fi
if ! grep -q "^\.TH .* \"batchprograms $version\" " "$page"; then
    echo "the title line does not name batchprograms $version:"
    grep '^\.TH' "$page"
    failed=1
fi
exit $failed
