#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages of the build (cpack -G DEB) into a temporary
# folder, checks what each holds with dpkg-deb -c, how they depend on each
# other, and that lintian finds no error and no warning.
#   package_test.sh BUILD-FOLDER
set -eu
build=$(cd "$1" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
debs=""
for p in leakcorr libdrv-bus1 libdevstore1 leakcorr-dev; do
  deb=$(ls "$work/${p}_${version}_"*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || { ls "$work"; cat "$work/cpack.log"; fail "no package $p written"; }
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/$p.txt"
  debs="$debs $deb"
done
[ "$(ls "$work"/*.deb | wc -l)" = 4 ] || fail "packages beyond the four: $(ls "$work"/*.deb)"

# Each file in the package Debian expects it in, and in no other.
has() { grep -q "$2" "$work/$1.txt" || fail "$1 has no $2"; }
lacks() { if grep "$2" "$work/$1.txt"; then fail "$1 holds $2"; fi; }
has leakcorr '^/usr/bin/leakcorr-cli$'
has leakcorr '^/usr/bin/devsim$'
has leakcorr '^/usr/lib/[^/]*/leakcorr/libcbsim\.so$'
has leakcorr '^/usr/share/leakcorr/english\.lan$'
has leakcorr '^/usr/share/man/man1/leakcorr-cli\.1\.gz$'
has leakcorr '^/usr/share/man/man1/devsim\.1\.gz$'
lacks leakcorr '\.so\.1\|/include/\|\.pc$'
has libdrv-bus1 '^/usr/lib/[^/]*/libDRV_BUS\.so\.1$'
has libdrv-bus1 '^/usr/lib/[^/]*/libDRV_BUS\.so\.1\.0\.0$'
has libdevstore1 '^/usr/lib/[^/]*/libDevstore\.so\.1\.0\.0$'
lacks libdrv-bus1 'Devstore\|/include/\|\.so$\|/bin/'
lacks libdevstore1 'DRV_BUS\|/include/\|\.so$\|/bin/'
has leakcorr-dev '^/usr/lib/[^/]*/libDRV_BUS\.so$'
has leakcorr-dev '^/usr/lib/[^/]*/libDevstore\.so$'
has leakcorr-dev '^/usr/lib/[^/]*/pkgconfig/drv_bus\.pc$'
has leakcorr-dev '^/usr/lib/[^/]*/pkgconfig/devstore\.pc$'
has leakcorr-dev '^/usr/include/leakcorr/devbus/drv_bus\.h$'
has leakcorr-dev '^/usr/include/leakcorr/devstore/devstore\.h$'
lacks leakcorr-dev '\.so\.1\|/bin/'
for p in leakcorr libdrv-bus1 libdevstore1 leakcorr-dev; do
  has $p "^/usr/share/doc/$p/copyright\$"
  has $p "^/usr/share/doc/$p/changelog\.gz\$"
done
if [ "${LEAKCORR_HAVE_GUI:-1}" = 1 ]; then
  has leakcorr '^/usr/bin/leakcorr$'
  has leakcorr '^/usr/share/applications/org\.leakcorr\.leakcorr\.desktop$'
  has leakcorr '^/usr/share/icons/hicolor/scalable/apps/leakcorr\.svg$'
  has leakcorr '^/usr/share/icons/hicolor/256x256/apps/leakcorr\.png$'
  has leakcorr '^/usr/share/metainfo/org\.leakcorr\.leakcorr\.metainfo\.xml$'
  has leakcorr '^/usr/share/mime/packages/leakcorr\.xml$'
  has leakcorr '^/usr/share/man/man1/leakcorr\.1\.gz$'
  has leakcorr '^/usr/share/doc/leakcorr/cw\.pdf$'
  has leakcorr '^/usr/share/doc/leakcorr/english\.pdf$'
fi
if cat "$work"/*.txt | grep -i 'test\|gtest\|gmock'; then fail "a package holds test files"; fi

# Dependencies: computed from the binaries, and the packages of one build
# depend on each other in exactly this version.
deb_of() { ls "$work/${1}_${version}_"*.deb; }
depends() { dpkg-deb -f "$(deb_of "$1")" Depends; }
depends leakcorr | grep -q 'libc6' || fail "no dependencies computed from the binaries: $(depends leakcorr)"
for need in "leakcorr libdrv-bus1" "leakcorr libdevstore1" "libdevstore1 libdrv-bus1" \
            "leakcorr-dev libdrv-bus1" "leakcorr-dev libdevstore1"; do
  set -- $need
  depends "$1" | grep -q "$2 (= $version)" || fail "$1 does not depend on $2 (= $version): $(depends "$1")"
done
# The libraries run ldconfig by the trigger alone; the program has no library for it.
for p in libdrv-bus1 libdevstore1; do
  dpkg-deb --ctrl-tarfile "$(deb_of $p)" | tar -xO ./triggers | grep -q '^activate-noawait ldconfig$' \
    || fail "$p has no ldconfig trigger"
  dpkg-deb --ctrl-tarfile "$(deb_of $p)" | tar -xO ./shlibs | grep -q "$p (>= $version)" || fail "$p has no shlibs"
done

# Lintian as a user would run it; its errors and warnings fail the test, the rest is shown.
# shellcheck disable=SC2086
lintian --no-tag-display-limit $debs >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^[EW]:' "$work/lintian.txt"; then fail "lintian reports errors or warnings"; fi
echo "$(cd "$work" && ls ./*.deb | tr '\n' ' '): contents, dependencies and lintian checked"
