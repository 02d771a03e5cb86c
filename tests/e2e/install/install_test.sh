#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and uses the installed tree from
# another folder: the programs, their shipped files, the desktop files, the
# manual pages, the libraries through pkg-config, and the RUNPATHs.
#   install_test.sh BUILD-FOLDER
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in readelf pkg-config desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

libdir=$(dirname "$(find "$prefix/lib" -name 'libDRV_BUS.so.1' | head -1)")
[ -n "$libdir" ] && [ "$libdir" != . ] || fail "libDRV_BUS.so.1 not installed"
for f in bin/leakcorr-cli bin/devsim include/leakcorr/devbus/drv_bus.h include/leakcorr/devstore/devstore.h \
         share/leakcorr/english.lan share/doc/leakcorr/copyright share/doc/leakcorr/changelog.gz \
         share/man/man1/leakcorr-cli.1.gz share/man/man1/devsim.1.gz; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
for f in libDevstore.so.1 libDRV_BUS.so libDevstore.so pkgconfig/drv_bus.pc pkgconfig/devstore.pc leakcorr/libcbsim.so; do
  [ -e "$libdir/$f" ] || fail "$libdir/$f not installed"
done
# The versioned SONAMEs.
readelf -d "$libdir/libDRV_BUS.so.1" | grep -q 'SONAME.*\[libDRV_BUS\.so\.1\]' || fail "libDRV_BUS has no versioned SONAME"
readelf -d "$libdir/libDevstore.so.1" | grep -q 'SONAME.*\[libDevstore\.so\.1\]' || fail "libDevstore has no versioned SONAME"
# Nothing of the tests is installed.
if find "$prefix" -iname '*test*' | grep .; then fail "test files installed"; fi

# Every RUNPATH is relative to its binary and none leads into the build folder.
find "$prefix" -type f | while read -r f; do
  head -c 4 "$f" | grep -q 'ELF' || continue
  paths=$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ -z "$paths" ] && continue
  echo "$paths" | tr ':' '\n' | while read -r p; do
    case "$p" in
      '$ORIGIN'|'$ORIGIN/'*) ;;
      *) fail "$f: RUNPATH $p is not relative to the binary" ;;
    esac
  done
  case "$paths" in *"$build"*) fail "$f: RUNPATH into the build folder" ;; esac
done

# The installed programs from another folder, with fresh per-user folders.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
unset LEAKCORR_CONFIG_DIR
export ASAN_OPTIONS=detect_leaks=0
# A program that cannot find its libraries must not work through the build's.
unset LD_LIBRARY_PATH

"$prefix/bin/leakcorr-cli" --version >"$work/version.txt" 2>&1 || fail "leakcorr-cli --version"
grep -q '^leakcorr-cli [0-9]' "$work/version.txt" || fail "leakcorr-cli --version: $(cat "$work/version.txt")"
"$prefix/bin/devsim" --version | grep -q '^devsim [0-9]' || fail "devsim --version"
"$prefix/bin/leakcorr-cli" measure --source sim:7 --sections 150:1260 >"$work/measure.txt" 2>"$work/measure.err" \
  || { cat "$work/measure.err"; fail "leakcorr-cli measure --source sim"; }
grep -q '^Leak at 21.29 m from channel 1' "$work/measure.txt" || fail "measure: $(cat "$work/measure.txt")"
[ -e "$XDG_DATA_HOME/leakcorr/cwstart.cor" ] || fail "measure did not use the per-user data folder"
"$prefix/bin/devsim" --help >/dev/null 2>&1 || fail "devsim --help"

if [ "${LEAKCORR_HAVE_GUI:-1}" = 1 ]; then
  [ -e "$prefix/bin/leakcorr" ] || fail "bin/leakcorr not installed"
  "$prefix/bin/leakcorr" --version | grep -q '^leakcorr [0-9]' || fail "leakcorr --version"
  "$prefix/bin/leakcorr" --help | grep -q 'Usage: leakcorr' || fail "leakcorr --help"
  # A wrong option is told without a display, Qt's own options left to Qt.
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/leakcorr" -style Fusion --bogus \
    >/dev/null 2>"$work/bogus.err" || rc=$?
  [ "$rc" = 2 ] && grep -q 'unknown option --bogus' "$work/bogus.err" \
    || fail "leakcorr --bogus without a display: exit $rc, $(cat "$work/bogus.err")"
  # The window from another folder on an English desktop: its files go to the
  # data folder, the shipped ones come from the prefix, and the first start
  # takes the English language file.
  rm -rf "$XDG_DATA_HOME"
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL= LANGUAGE= "$prefix/bin/leakcorr" >"$work/window.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -e "$XDG_DATA_HOME/leakcorr/cwstart.cor" ] && [ -e "$XDG_DATA_HOME/leakcorr/cwparast.dat" ] && break
    sleep 0.1
  done
  sleep 1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for f in cwstart.cor english.lan cw.pdf english.pdf cw.lan; do
    [ -e "$XDG_DATA_HOME/leakcorr/$f" ] || { cat "$work/window.log"; fail "the window left no $f in the data folder"; }
  done
  cmp -s "$XDG_DATA_HOME/leakcorr/cw.lan" "$prefix/share/leakcorr/english.lan" || fail "first start not in English"
  # On a German desktop the first start stays German: no language file is kept.
  rm -rf "$XDG_DATA_HOME"
  QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8 LC_ALL= LANGUAGE= "$prefix/bin/leakcorr" >"$work/window.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -e "$XDG_DATA_HOME/leakcorr/cwparast.dat" ] && break
    sleep 0.1
  done
  sleep 1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -e "$XDG_DATA_HOME/leakcorr/cwstart.cor" ] || { cat "$work/window.log"; fail "the window did not start"; }
  [ ! -e "$XDG_DATA_HOME/leakcorr/cw.lan" ] || fail "a German desktop got the English language file"
  [ -z "$(ls -A "$elsewhere")" ] || fail "files written into the current folder: $(ls -A "$elsewhere")"

  desktop-file-validate "$prefix/share/applications/org.leakcorr.leakcorr.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/org.leakcorr.leakcorr.metainfo.xml" || fail "appstreamcli validate"
  [ -e "$prefix/share/icons/hicolor/scalable/apps/leakcorr.svg" ] || fail "icon not installed"
  grep -q 'pattern="\*\.cor"' "$prefix/share/mime/packages/leakcorr.xml" || fail "no file type for *.cor"
  # The icon in every size of the theme, drawn from the SVG.
  for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/leakcorr.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "no ${size}x${size} icon: $(file "$png")"
  done
  # A measurement is recognised by its contents, also under another name;
  # text or a WAV recording is not taken for one.
  if command -v xdg-mime >/dev/null && command -v mimetype >/dev/null && command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" || fail "update-mime-database"
    cp "$XDG_DATA_HOME/leakcorr/cwstart.cor" "$work/renamed.dat"
    printf 'Leak at 40.02 m from channel 1\n' >"$work/notes.dat"
    for f in renamed.dat:application/x-leakcorr-measurement notes.dat:text/plain; do
      type=$(env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID XDG_DATA_DIRS="$prefix/share" \
             xdg-mime query filetype "$work/${f%%:*}")
      [ "$type" = "${f#*:}" ] || fail "xdg-mime query filetype ${f%%:*}: $type, not ${f#*:}"
    done
  else
    echo "xdg-mime, mimetype or update-mime-database missing: the file type's magic is not checked"
  fi
  [ -e "$prefix/share/man/man1/leakcorr.1.gz" ] || fail "leakcorr.1 not installed"
fi
[ -z "$(ls -A "$elsewhere")" ] || fail "files written into the current folder: $(ls -A "$elsewhere")"

# Each manual page renders, with the sections a user looks for.
for page in "$prefix"/share/man/man1/*.1.gz; do
  MANWIDTH=80 MANPAGER=cat man -l "$page" >"$work/man.txt" 2>"$work/man.err" || { cat "$work/man.err"; fail "man -l $page"; }
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES; do
    grep -q "^$section" "$work/man.txt" || fail "$(basename "$page") has no $section section"
  done
done
MANWIDTH=80 MANPAGER=cat man -l "$prefix/share/man/man1/leakcorr-cli.1.gz" >"$work/man.txt" 2>/dev/null
for section in FILES ENVIRONMENT; do grep -q "^$section" "$work/man.txt" || fail "leakcorr-cli.1 has no $section"; done
# Every command with its own options, not only the list of commands.
for option in '--sections' '--out FILE.cor' '--rate HZ' 'leakcorr-cli batch' 'leakcorr-cli record'; do
  grep -q -- "$option" "$work/man.txt" || fail "leakcorr-cli.1 does not show $option"
done
[ -s "$prefix/share/doc/leakcorr/settings.md" ] || fail "the settings files are not documented in share/doc"
for key in SoundCardRate COM1 TIMEOUT-TIME Delay; do
  grep -q "^$key=" "$prefix/share/doc/leakcorr/settings.md" || fail "settings.md does not document $key"
done

# A program of others builds against the installed header and library.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
pkg-config --cflags --libs drv_bus devstore >"$work/pc.txt" || fail "pkg-config drv_bus devstore"
grep -q -- "-lDRV_BUS" "$work/pc.txt" && grep -q -- "-lDevstore" "$work/pc.txt" || fail "pkg-config: $(cat "$work/pc.txt")"
sanitize=""
[ "${LEAKCORR_SANITIZE:-0}" = 1 ] && sanitize="-fsanitize=address,undefined"
# shellcheck disable=SC2046
${CC:-cc} $sanitize -Wall -Wextra -Werror -o "$work/bus_client" "$here/bus_client.c" \
  $(pkg-config --cflags --libs drv_bus) -Wl,-rpath,"$libdir" || fail "building against the installed DRV_BUS"
"$work/bus_client" | grep -q '^DRV_BUS version [0-9]' || fail "the program built against DRV_BUS does not run"
echo "installed tree in $prefix: all checks passed"
