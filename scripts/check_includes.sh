#!/bin/sh
# Fails when an #include "..." of the sources crosses a forbidden edge between
# folders. Dependencies point downward:
#
#   app/, app/gui/, tools/cli/        the program and the command line
#   tools/manual/                     the manual's pictures of the program
#   view/gui/, dialogs/gui/, print/   the window's drawing, dialogs and printing
#   dsp/, files/, acq/, dialogs/      the engine (no Qt)
#   view/                             texts, colours, formats, curve windows (no Qt)
#   platform/                         the layer in place of the Windows platform
#
# The records (records/records.h) and the named option bytes (records/steuer.h) are
# the ground everybody stands on. Tests and benchmarks may include anything.
#
# Usage: scripts/check_includes.sh [project root]
set -eu
cd "${1:-$(dirname "$0")/..}"

# The folder a source or an included header belongs to.
zone() {
    case "$1" in
        records/*) echo ground ;;
        app/gui/* | view/gui/* | dialogs/gui/* | print/gui/* | platform/gui/*)
            echo "$1" | cut -d/ -f1-2 ;;
        app/* | view/* | dialogs/* | print/* | platform/* | dsp/* | acq/* | files/* | devbus/* | devstore/*)
            echo "${1%%/*}" ;;
        tools/*/*) echo "$1" | cut -d/ -f1-2 ;;
        *) echo other ;;
    esac
}

# What each folder may include besides itself: folders, or single headers.
engine="ground view platform dsp acq files dialogs"
gui="$engine platform/gui view/gui dialogs/gui print print/gui"
allowed() {
    case "$1" in
        platform) echo "" ;;
        platform/gui) echo "platform" ;;
        # The table of curve slots names the spectrum arrays beside the records.
        view) echo "ground platform dsp/spectrum_buffers.h" ;;
        # The signal processing carries neither the board link nor the files.
        dsp) echo "ground view platform" ;;
        acq | files | dialogs) echo "$engine" ;;
        view/gui | dialogs/gui | print | print/gui) echo "$gui" ;;
        app) echo "$engine devstore" ;;
        app/gui) echo "$gui app devstore" ;;
        # The print command makes its pages with the print jobs' one entry.
        tools/cli) echo "$engine app devstore print/gui/pdf_report.h" ;;
        tools/manual) echo "$gui app app/gui" ;;
        devbus) echo "platform" ;;
        devstore) echo "devbus platform" ;;
        tools/devsim) echo "devbus platform" ;;
        tools/cbsim) echo "acq platform" ;;
        *) echo "" ;;
    esac
}

violations=$(
    find records app dsp acq files dialogs view platform print devbus devstore tools -type f \
        \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort |
    while read -r file; do
        from=$(zone "$file")
        grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file" |
        while IFS= read -r line; do
            header=$(echo "$line" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
            to=$(zone "$header")
            [ "$to" = "$from" ] || [ "$to" = other ] && continue
            ok=no
            for a in $(allowed "$from"); do
                [ "$a" = "$to" ] || [ "$a" = "$header" ] && ok=yes
            done
            [ "$ok" = yes ] || echo "$file:${line%%:*}: $from must not include $header"
        done
    done
)
if [ -n "$violations" ]; then
    echo "$violations"
    echo "includes that cross a forbidden edge (see scripts/check_includes.sh)"
    exit 1
fi
echo "includes follow the dependency rule"
