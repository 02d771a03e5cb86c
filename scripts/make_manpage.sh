#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page of a program from its own --help and --version
# (help2man), compressed as Debian wants it:
#   make_manpage.sh PROGRAM NAME-LINE OUT.1.gz
set -eu
program=$1 name=$2 out=$3
tmp="$out.tmp"
help2man --no-info --name "$name" --output "$tmp" "$program"
gzip -9n -c "$tmp" > "$out"
rm -f "$tmp"
