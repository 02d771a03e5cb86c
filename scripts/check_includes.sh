#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when an #include "..." of the sources points against the order of the
# folders, or when two folders include each other. The folders, bottom-up; a
# folder includes only folders of a lower line, never one of its own line:
#
#   records/ platform/           the shared records, option bytes and text ids;
#                                the layer in place of the Windows platform
#   dsp/                         the signal processing: bins, delays, levels
#                                and results, nothing of pixels, pens or texts
#   view/                        what the window shows of them: texts,
#                                colours, formats, curve windows (no Qt)
#   acq/                         the board, the set-up that sizes the buffers
#   files/                       the program's files; a measurement file sizes
#                                its buffers through the set-up
#   dialogs/                     the dialogs' headless parts
#   print/                       the page layout of the printouts
#   platform/gui/                the Qt platform layer
#   view/gui/                    the window's drawing
#   dialogs/gui/                 the Qt dialogs
#   print/gui/                   the print jobs
#   devbus/                      the serial bus to the devices
#   devstore/                    the device store on the bus
#   app/                         the program
#   engine/                      the one entry: a source or a stored measurement
#                                evaluated into the result record
#   app/gui/                     the main window
#   fleet/                       a logger network's pairs and leaks on the map
#   tools/cli/ tools/manual/ tools/devsim/ tools/cbsim/ python/
#
# Tests and benchmarks may include anything.
#
# Usage: scripts/check_includes.sh [project root]
set -eu
cd "${1:-$(dirname "$0")/..}"

layers="records platform
dsp
view
acq
files
dialogs
print
platform/gui
view/gui
dialogs/gui
print/gui
devbus
devstore
app
engine
app/gui
fleet
tools/cli tools/manual tools/devsim tools/cbsim python"

folders=$(echo "$layers" | tr ' ' '\n' | cut -d/ -f1 | sort -u)
violations=$(
    find $folders -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort |
    xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' /dev/null |
    awk -v layers="$layers" '
        # The folder a source or an included header belongs to.
        function zone(path, p, n) {
            n = split(path, p, "/")
            if (n >= 3 && (p[2] == "gui" || p[1] == "tools")) return p[1] "/" p[2]
            return n >= 2 ? p[1] : "other"
        }
        BEGIN {
            n = split(layers, line, "\n")
            for (i = 1; i <= n; ++i) {
                m = split(line[i], z, " ")
                for (j = 1; j <= m; ++j) rank[z[j]] = i
            }
        }
        {
            split($0, part, ":")
            file = part[1]
            header = $0
            sub(/^[^"]*"/, "", header)
            sub(/".*$/, "", header)
            from = zone(file)
            to = zone(header)
            if (from == to || !(to in rank)) next
            if (!(from in rank))
                print file ":" part[2] ": " from " is outside the order of the folders"
            else if (rank[to] >= rank[from])
                print file ":" part[2] ": " from " must not include " header " (" to " is not below " from ")"
            edge[from " " to] = 1
        }
        END {
            # Two folders that include each other, whatever the order says.
            for (e in edge) {
                split(e, p, " ")
                if (p[1] < p[2] && ((p[2] " " p[1]) in edge)) print p[1] " and " p[2] " include each other"
            }
        }'
)
if [ -n "$violations" ]; then
    echo "$violations"
    echo "includes against the order of the folders (see scripts/check_includes.sh)"
    exit 1
fi
echo "includes follow the order of the folders"
