#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the build (cpack -G DEB) into a temporary
# folder, checks what it holds with dpkg-deb -c and that lintian finds no error.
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
deb=$(ls "$work"/leakcorr_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no package written"; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
has() { grep -q "$1" "$work/contents.txt" || fail "the package has no $1"; }
has '^/usr/bin/leakcorr-cli$'
has '^/usr/bin/devsim$'
has '^/usr/lib/[^/]*/libDRV_BUS\.so\.1'
has '^/usr/lib/[^/]*/libDevstore\.so\.1'
has '^/usr/lib/[^/]*/leakcorr/libcbsim\.so$'
has '^/usr/lib/[^/]*/pkgconfig/drv_bus\.pc$'
has '^/usr/include/leakcorr/devbus/drv_bus\.h$'
has '^/usr/include/leakcorr/devstore/devstore\.h$'
has '^/usr/share/leakcorr/english\.lan$'
has '^/usr/share/man/man1/leakcorr-cli\.1\.gz$'
has '^/usr/share/man/man1/devsim\.1\.gz$'
has '^/usr/share/doc/leakcorr/copyright$'
if [ "${LEAKCORR_HAVE_GUI:-1}" = 1 ]; then
  has '^/usr/bin/leakcorr$'
  has '^/usr/share/applications/org\.leakcorr\.leakcorr\.desktop$'
  has '^/usr/share/icons/hicolor/scalable/apps/leakcorr\.svg$'
  has '^/usr/share/metainfo/org\.leakcorr\.leakcorr\.metainfo\.xml$'
  has '^/usr/share/mime/packages/leakcorr\.xml$'
  has '^/usr/share/man/man1/leakcorr\.1\.gz$'
  has '^/usr/share/doc/leakcorr/cw\.pdf$'
  has '^/usr/share/doc/leakcorr/english\.pdf$'
fi
if grep -i 'test\|gtest\|gmock' "$work/contents.txt"; then fail "the package holds test files"; fi
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies computed from the binaries: $(dpkg-deb -f "$deb" Depends)"

# Lintian as a user would run it; its errors fail the test, the rest is shown.
lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then fail "lintian reports errors"; fi
echo "$(basename "$deb"): contents and lintian checked"
