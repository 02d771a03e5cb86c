# SPDX-License-Identifier: GPL-3.0-or-later
# The licence, copyright and changelog in the documentation folders, and the
# Debian packages of the installed tree (cpack -G DEB in the build folder),
# split as Debian splits a program with public libraries:
#   leakcorr       the programs, the simulated board, shipped files, manuals
#   libdrv-bus1    libDRV_BUS.so.1, the device bus
#   libdevstore1   libDevstore.so.1, the handheld's flash file system
#   leakcorr-dev   the headers, the .so links and the pkg-config files of both
set(LEAKCORR_MAINTAINER "The leakcorr developers <developers@leakcorr.org>")
string(TIMESTAMP LEAKCORR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
# Debian wants the changelog compressed, without a time stamp in the gzip header.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(leakcorr-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)

# Every package carries the copyright and the changelog in its own folder.
set(leakcorr_packages program:leakcorr
                      ${LEAKCORR_COMPONENT_DRV_BUS}:libdrv-bus1
                      ${LEAKCORR_COMPONENT_DEVSTORE}:libdevstore1
                      ${LEAKCORR_COMPONENT_DEV}:leakcorr-dev)
foreach(entry ${leakcorr_packages})
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 package)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${COMPONENT}_FILE_NAME DEB-DEFAULT)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# Every key of the settings files, beside the manuals.
install(FILES ${PROJECT_SOURCE_DIR}/docs/settings.md DESTINATION ${LEAKCORR_INSTALL_DOCDIR})

# The libraries lie in the loader's folders: their packages activate the
# ldconfig trigger, and dpkg-shlibdeps of the programs finds them by their
# shlibs files.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/triggers "activate-noawait ldconfig\n")
foreach(component DRVBUS DEVSTORE)
  set(CPACK_DEBIAN_${component}_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_${component}_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/triggers)
endforeach()
# Only libraries with a SONAME get a line; the plug-in has none.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program ${LEAKCORR_COMPONENT_DRV_BUS} ${LEAKCORR_COMPONENT_DEVSTORE} ${LEAKCORR_COMPONENT_DEV})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_PROGRAM_DEPENDS ${LEAKCORR_COMPONENT_DRV_BUS} ${LEAKCORR_COMPONENT_DEVSTORE})
set(CPACK_COMPONENT_DEVSTORE_DEPENDS ${LEAKCORR_COMPONENT_DRV_BUS})
set(CPACK_COMPONENT_DEV_DEPENDS ${LEAKCORR_COMPONENT_DRV_BUS} ${LEAKCORR_COMPONENT_DEVSTORE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME leakcorr)
set(CPACK_PACKAGE_VENDOR "The leakcorr developers")
set(CPACK_PACKAGE_CONTACT "${LEAKCORR_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packages' own libraries are found in the build, not among the system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/devbus;${CMAKE_BINARY_DIR}/devstore;${CMAKE_BINARY_DIR}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack gives every package with a library in /usr/lib a postinst and postrm
# that call ldconfig; with the trigger Debian wants neither.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_without_ldconfig_scripts.cmake)

set(leakcorr_about "leakcorr finds leaks in buried water and gas mains from the noise two
acoustic sensors pick up either side of a suspected leak: the peak of the
cross-correlation of the two signals gives the delay between them, and with
the lengths and sound velocities of the pipe sections the leak's distance from
each sensor.")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "locate leaks in buried pipes by correlating two sensor signals
${leakcorr_about}

The package holds the correlator window (leakcorr), the same engine on the
command line (leakcorr-cli), the device emulator devsim and a simulated A/D
board.")
set(CPACK_DEBIAN_DRVBUS_DESCRIPTION "serial device bus of the leak correlator
${leakcorr_about}

The package holds libDRV_BUS, the library that talks to the correlator's
handheld device and radio units over the serial bus.")
set(CPACK_DEBIAN_DEVSTORE_DESCRIPTION "flash file system of the leak correlator's handheld device
${leakcorr_about}

The package holds libDevstore, the library that reads the recordings from the
flash memory of the handheld device over the serial bus.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "development files of the leak correlator's device libraries
${leakcorr_about}

The package holds the C and C++ headers, the .so links and the pkg-config
files (drv_bus, devstore) of libDRV_BUS and libDevstore.")
include(CPack)
