#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C or C++ source of the tree differs from the layout of
# .clang-format, and names each such file. With --fix it rewrites them.
#
# Usage: scripts/check_format.sh [--fix] [project root]
set -eu
fix=0
if [ "${1:-}" = --fix ]; then
    fix=1
    shift
fi
cd "${1:-$(dirname "$0")/..}"
command -v clang-format > /dev/null || { echo "clang-format is missing (scripts/setup.sh installs it)"; exit 2; }

# The sources git knows of; a tree without git (an unpacked tarball) is searched.
if git rev-parse --show-toplevel > /dev/null 2>&1; then
    list() { git ls-files -- '*.c' '*.cpp' '*.h'; }
else
    list() { find . -path './build*' -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print; }
fi

if [ "$fix" = 1 ]; then
    list | xargs -r clang-format -i --style=file
    exit 0
fi

differing=$(list | xargs -r -n 20 -P "$(nproc)" sh -c '
    for f; do clang-format --style=file "$f" | cmp -s - "$f" || echo "$f"; done' sh)
if [ -n "$differing" ]; then
    echo "$differing"
    echo "$(echo "$differing" | wc -l) files differ from .clang-format (scripts/check_format.sh --fix rewrites them)"
    exit 1
fi
echo "every source follows .clang-format"
