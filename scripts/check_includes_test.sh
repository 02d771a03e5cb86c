#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows the include check failing: on a copy of the tree, an include against
# the order of the folders and a pair of folders that include each other must
# each make it fail and name the include; the unchanged copy must pass.
#
# Usage: scripts/check_includes_test.sh [project root]
set -eu
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
    rm -rf "$work/tree"
    mkdir "$work/tree"
    for dir in records platform view dsp acq files dialogs print devbus devstore app tools; do
        [ -d "$root/$dir" ] && cp -R "$root/$dir" "$work/tree/"
    done
}

# expect_failure <what> <text the check must print>
expect_failure() {
    if sh "$root/scripts/check_includes.sh" "$work/tree" > "$work/out" 2>&1; then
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
sh "$root/scripts/check_includes.sh" "$work/tree" > /dev/null || { echo "FAIL: the unchanged tree fails"; exit 1; }

# The signal processing reaching up into the program.
fresh_copy
echo '#include "app/program_state.h"' >> "$work/tree/dsp/fft.cpp"
expect_failure "an include of app/ from dsp/" "dsp/fft.cpp:"

# Two folders of one line of the order.
fresh_copy
echo '#include "platform/regular_file.h"' >> "$work/tree/records/records.h"
expect_failure "an include between records/ and platform/" "records must not include platform/regular_file.h"

# The signal processing reaching up into what the window shows.
fresh_copy
echo '#include "view/colors.h"' >> "$work/tree/dsp/correlation.cpp"
expect_failure "an include of view/ from dsp/" "dsp must not include view/colors.h"

# The acquisition reaching up into the files, while the files include the
# acquisition: a pair that includes each other.
fresh_copy
echo '#include "files/measurement_file.h"' >> "$work/tree/acq/acquisition.h"
expect_failure "acq/ and files/ including each other" "acq and files include each other"
