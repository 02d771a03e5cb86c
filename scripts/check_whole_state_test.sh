#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows the whole-state check failing: on a copy of the tree, a new function
# that takes the whole state and a listed one that takes its parts now must
# each make it fail and name the function; the unchanged copy must pass.
#
# Usage: scripts/check_whole_state_test.sh [project root]
set -eu
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/scripts"
    for dir in records platform dsp view acq files dialogs print app fleet; do
        [ -d "$root/$dir" ] && cp -R "$root/$dir" "$work/tree/"
    done
    cp "$root/scripts/whole_state_signatures.txt" "$work/tree/scripts/"
}

# expect_failure <what> <text the check must print>
expect_failure() {
    if sh "$root/scripts/check_whole_state.sh" "$work/tree" > "$work/out" 2>&1; then
        echo "FAIL: the check passed with $1"
        exit 1
    fi
    if ! grep -qF "$2" "$work/out"; then
        echo "FAIL: the check did not report $1 as \"$2\":"
        cat "$work/out"
        exit 1
    fi
    echo "ok: $1 fails the check"
}

fresh_copy
sh "$root/scripts/check_whole_state.sh" "$work/tree" > /dev/null || { echo "FAIL: the unchanged tree fails"; exit 1; }

fresh_copy
echo 'void drawEverything(const ProgramState& st);' >> "$work/tree/app/startup.h"
expect_failure "a new whole-state function" "new whole-state signature: app/startup.h: drawEverything"

fresh_copy
sed -i 's/^void setBuiltinMeasurement(ProgramState& st);/void setBuiltinMeasurement(DspState\& st);/' "$work/tree/app/startup.h"
expect_failure "a listed function that takes its parts now" "no longer takes the whole state: app/startup.h: setBuiltinMeasurement"
