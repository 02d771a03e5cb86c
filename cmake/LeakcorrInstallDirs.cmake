# SPDX-License-Identifier: GPL-3.0-or-later
# The install layout (GNU folders): programs in bin/, the public libraries in
# the multiarch library folder, the plug-ins (the simulated A/D board) in a
# private folder below it, shipped files in share/leakcorr and share/doc/leakcorr.
# Every RUNPATH is relative to the binary ($ORIGIN), so the tree can be
# installed under any prefix and moved.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

# The parts of the installed tree, one Debian package each (cmake/LeakcorrPackage.cmake):
# everything not named otherwise belongs to the program.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
set(LEAKCORR_COMPONENT_DRV_BUS drvbus)       # libDRV_BUS.so.1
set(LEAKCORR_COMPONENT_DEVSTORE devstore)    # libDevstore.so.1
set(LEAKCORR_COMPONENT_DEV dev)              # headers, .so links, pkg-config files

set(LEAKCORR_INSTALL_PLUGINDIR "${CMAKE_INSTALL_LIBDIR}/leakcorr")
set(LEAKCORR_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/leakcorr")
set(LEAKCORR_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/leakcorr")
set(LEAKCORR_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/leakcorr")

# "$ORIGIN/<path>" from an installed folder to another one.
function(leakcorr_origin_path out from to)
  file(RELATIVE_PATH rel "${CMAKE_INSTALL_PREFIX}/${from}" "${CMAKE_INSTALL_PREFIX}/${to}")
  if(rel STREQUAL "")
    set(${out} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "$ORIGIN/${rel}" PARENT_SCOPE)
  endif()
endfunction()

# Programs find the public libraries and, for a board library named without
# a folder, the plug-ins.
leakcorr_origin_path(LEAKCORR_PROGRAM_RUNPATH_LIB ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
leakcorr_origin_path(LEAKCORR_PROGRAM_RUNPATH_PLUGIN ${CMAKE_INSTALL_BINDIR} ${LEAKCORR_INSTALL_PLUGINDIR})
set(LEAKCORR_PROGRAM_RUNPATH "${LEAKCORR_PROGRAM_RUNPATH_LIB};${LEAKCORR_PROGRAM_RUNPATH_PLUGIN}")

# Where an installed program finds its shipped files, relative to itself.
file(RELATIVE_PATH LEAKCORR_DATA_FROM_BIN "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${LEAKCORR_INSTALL_DATADIR}")
file(RELATIVE_PATH LEAKCORR_DOC_FROM_BIN "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${LEAKCORR_INSTALL_DOCDIR}")

# leakcorr_install_program(target) installs a program into bin/ with its RUNPATH.
function(leakcorr_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${LEAKCORR_PROGRAM_RUNPATH}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# leakcorr_install_library(target component headers-folder headers...) installs a
# public library: the versioned file in its own component, the .so link for
# building with the headers in the development component.
function(leakcorr_install_library target component header_dir)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT ${component} NAMELINK_COMPONENT ${LEAKCORR_COMPONENT_DEV})
  install(FILES ${ARGN} DESTINATION ${LEAKCORR_INSTALL_INCLUDEDIR}/${header_dir} COMPONENT ${LEAKCORR_COMPONENT_DEV})
endfunction()

# leakcorr_install_pkgconfig(name description library requires) writes and
# installs <name>.pc for the installed `library`. The prefix is found from the
# file's own place, so the installed tree may be moved.
function(leakcorr_install_pkgconfig name description library requires)
  set(pcdir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  file(RELATIVE_PATH PC_PREFIX_FROM_PCDIR "${CMAKE_INSTALL_PREFIX}/${pcdir}" "${CMAKE_INSTALL_PREFIX}")
  set(PC_NAME ${name})
  set(PC_DESCRIPTION "${description}")
  set(PC_LIBRARY ${library})
  set(PC_REQUIRES "${requires}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc DESTINATION ${pcdir} COMPONENT ${LEAKCORR_COMPONENT_DEV})
endfunction()
