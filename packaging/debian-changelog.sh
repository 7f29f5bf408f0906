#!/usr/bin/env bash
# Writes CHANGELOG.md in the form of a Debian changelog, which dpkg's tools
# read: debian-changelog.sh CHANGELOG PACKAGE MAINTAINER
# Each "## VERSION (YYYY-MM-DD)" section becomes one entry; its paragraphs and
# items become the entry's items, their lines kept as they are. Sections
# whose heading is no version are left out.
set -euo pipefail
changelog=$1
package=$2
maintainer=$3
awk -v package="$package" -v maintainer="$maintainer" '
    function close_entry() {
        if (version != "") {
            cmd = "LC_ALL=C date -R -u -d " date
            cmd | getline stamp
            close(cmd)
            printf "\n -- %s  %s\n", maintainer, stamp
        }
    }
    # A section without a version, such as the unreleased changes, is no
    # entry of a package.
    /^## / && $2 !~ /^[0-9]/ { skipping = 1; next }
    /^## / {
        skipping = 0
        close_entry()
        if (version != "") print ""
        version = $2
        date = $3
        gsub(/[()]/, "", date)
        printf "%s (%s) unstable; urgency=medium\n\n", package, version
        item = 0
        next
    }
    version == "" || skipping { next }
    /^$/ { item = 0; next }
    /^- / { sub(/^- /, ""); print "  * " $0; item = 1; next }
    item { sub(/^ +/, ""); print "    " $0; next }
    { print "  * " $0; item = 1 }
    END { close_entry() }
' "$changelog"
