# SPDX-License-Identifier: GPL-3.0-or-later
# The licence, copyright and changelog in the documentation folder, and the
# Debian package of the installed tree: cpack -G DEB in the build folder.
set(LEAKCORR_MAINTAINER "The leakcorr developers <developers@leakcorr.org>")
string(TIMESTAMP LEAKCORR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
# Debian wants the changelog compressed, without a time stamp in the gzip header.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(leakcorr-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${LEAKCORR_INSTALL_DOCDIR})

# The shared libraries of the package are in the loader's folders: the ldconfig trigger.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/triggers "activate-noawait ldconfig\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME leakcorr)
set(CPACK_PACKAGE_VENDOR "The leakcorr developers")
set(CPACK_PACKAGE_CONTACT "${LEAKCORR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "locate leaks in buried pipes by correlating two sensor signals")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Its own libraries are found in the package, not among the system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/devbus;${CMAKE_BINARY_DIR}/devstore;${CMAKE_BINARY_DIR}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION "leakcorr finds leaks in buried water and gas mains from the noise two
acoustic sensors pick up either side of a suspected leak: the peak of the
cross-correlation of the two signals gives the delay between them, and with
the lengths and sound velocities of the pipe sections the leak's distance from
each sensor.

The package holds the correlator window (leakcorr), the same engine on the
command line (leakcorr-cli), the device-bus library libDRV_BUS and the
handheld's flash file system libDevstore with their headers and pkg-config
files, the device emulator devsim and a simulated A/D board.")
include(CPack)
