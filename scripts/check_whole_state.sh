#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the declarations in the headers that take or keep the whole program
# state (ProgramState& or MeasurementState&) where the parts would do, and
# compares them with scripts/whole_state_signatures.txt: a new one fails (take
# the parts the function touches: `const ProgramTexts&`, `DspState&`,
# `BoardLink&`, ...), and so does one that is gone but still listed (take it
# off the list), so the list can only shrink.
#
# Usage: scripts/check_whole_state.sh [project root]
set -eu
cd "${1:-$(dirname "$0")/..}"
list=scripts/whole_state_signatures.txt
found=$(mktemp)
trap 'rm -f "$found"' EXIT

# One line per declaration: "path: name", the name being the function's (the
# word before the first parenthesis) or the member's.
find records platform dsp view acq files dialogs print app fleet -name '*.h' | sort |
    xargs grep -HnE '(^|[^A-Za-z_])(ProgramState|MeasurementState) *&' |
    grep -vE '^[^:]*:[0-9]+:[[:space:]]*//' |
    sed -E 's/^([^:]*):[0-9]+:(.*)$/\1|\2/' |
    awk -F'|' '{
        line = $2
        if (match(line, /using [A-Za-z_][A-Za-z_0-9]*/)) {
            name = substr(line, RSTART + 6, RLENGTH - 6)
        } else if (line ~ /std::function</ && match(line, /[A-Za-z_][A-Za-z_0-9]*;/)) {
            name = substr(line, RSTART, RLENGTH - 1)
        } else if (match(line, /[A-Za-z_][A-Za-z_0-9]*[[:space:]]*\(/)) {
            name = substr(line, RSTART, RLENGTH)
            sub(/[[:space:]]*\($/, "", name)
        } else if (match(line, /[A-Za-z_][A-Za-z_0-9]*_;/)) {
            name = "member " substr(line, RSTART, RLENGTH - 1)
        } else next
        print $1 ": " name
    }' | sort -u > "$found"

status=0
new=$(grep -vxF -f "$list" "$found" || true)
gone=$(grep -v '^#' "$list" | grep -vxF -f "$found" || true)
if [ -n "$new" ]; then
    echo "$new" | sed 's/^/new whole-state signature: /'
    echo "take the parts of the program state the function touches, not the whole state"
    status=1
fi
if [ -n "$gone" ]; then
    echo "$gone" | sed 's/^/no longer takes the whole state: /'
    echo "take these off $list: the list only shrinks"
    status=1
fi
[ $status -eq 0 ] && echo "$(wc -l < "$found") whole-state signatures, all of them listed"
exit $status
