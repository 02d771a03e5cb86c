# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages leakcorr(1), leakcorr-cli(1) and devsim(1), written at
# build time by help2man from each program's own help (leakcorr-cli's of
# every command) and --version, with the FILES, ENVIRONMENT, EXIT STATUS and
# EXAMPLES of docs/man/PROGRAM.h2m, and installed compressed. Without
# help2man the build goes on without them.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "help2man not found: the manual pages are not built")
  return()
endif()

set(leakcorr_man_pages)
function(leakcorr_man_page target description help_option)
  if(NOT TARGET ${target})
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1.gz)
  set(include ${PROJECT_SOURCE_DIR}/docs/man/${target}.h2m)
  # The programs run without a display; a sanitizer build must not fail on leaks at exit.
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            sh ${PROJECT_SOURCE_DIR}/scripts/make_manpage.sh $<TARGET_FILE:${target}> "${description}"
               ${help_option} ${include} ${page}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/scripts/make_manpage.sh ${include}
    COMMENT "Manual page ${target}(1)")
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(leakcorr_man_pages ${leakcorr_man_pages} ${page} PARENT_SCOPE)
endfunction()

leakcorr_man_page(leakcorr "locate leaks in buried pipes by correlating two sensor signals" --help)
leakcorr_man_page(leakcorr-cli "the leak correlator on the command line" --help-all)
leakcorr_man_page(devsim "emulate the bus devices of the leak correlator on a pseudo-terminal" --help)
add_custom_target(leakcorr-man-pages ALL DEPENDS ${leakcorr_man_pages})
