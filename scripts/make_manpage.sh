#!/bin/sh
# Writes the manual page of a program from its own --help and --version
# (help2man), compressed as Debian wants it:
#   make_manpage.sh PROGRAM NAME-LINE VERSION OUT.1.gz
# VERSION is used only when the program has no --version of its own.
set -eu
program=$1 name=$2 version=$3 out=$4
tmp="$out.tmp"
if "$program" --version >/dev/null 2>&1; then
  help2man --no-info --no-discard-stderr --name "$name" --output "$tmp" "$program"
else
  help2man --no-info --no-discard-stderr --name "$name" --version-string "$version" --output "$tmp" "$program"
fi
gzip -9n -c "$tmp" > "$out"
rm -f "$tmp"
