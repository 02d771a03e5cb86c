#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page of a program from its own help and --version
# (help2man), with the sections of an include file (FILES, ENVIRONMENT,
# EXIT STATUS, EXAMPLES), compressed as Debian wants it:
#   make_manpage.sh PROGRAM NAME-LINE HELP-OPTION INCLUDE.h2m OUT.1.gz
# With HELP-OPTION --help-all (a program of commands) the page shows the
# commands' list and then each command with its own arguments and options.
set -eu
program=$1 name=$2 help=$3 include=$4 out=$5
tmp="$out.tmp"
source=$program
if [ "$help" = --help-all ]; then
  # help2man reads a line "NAME:" at the start of a paragraph as a heading:
  # each command becomes one, its description a paragraph, its options a list.
  source="$out.help.sh"
  cat >"$source" <<WRAPPER
#!/bin/sh
[ "\$1" = --version ] && exec "$program" --version
"$program" --help | sed -n '1,/^Commands:/p'
"$program" --help | sed -n '/^Commands:/,/^\$/{/^Commands:/d;p}'
"$program" --help-all | awk -v prog="\$(basename "$program")" '
  /^Commands:/ { commands = 1; next }
  commands && /^[a-z][a-z-]*\$/ { printf "\\n%s %s:\\n", prog, \$1; next }
  commands && /^  (Options|Positionals|Subcommands):\$/ { next }
  commands && /^  [^ ]/ { sub(/^  /, ""); print "  " \$0 "\\n"; next }
  commands && /^    / { sub(/^  /, ""); print; next }
  commands { print }'
WRAPPER
  chmod +x "$source"
fi
help2man --no-info --name "$name" --help-option "$help" --include "$include" --output "$tmp" "$source"
gzip -9n -c "$tmp" > "$out"
rm -f "$tmp" "$out.help.sh"
