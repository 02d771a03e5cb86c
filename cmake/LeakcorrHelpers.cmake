# SPDX-License-Identifier: GPL-3.0-or-later
# Adds every direct subfolder of DIR that has a CMakeLists.txt, so a new tool
# or test folder joins the build without editing a shared list.
function(leakcorr_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# leakcorr_test(NAME sources... LIBS libs...) builds one GoogleTest program and
# registers its cases with CTest.
function(leakcorr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()

# Each subsystem folder adds its headless sources (<folder>/*.cpp) to the one
# engine library and its Qt sources (<folder>/gui/*.cpp) to the GUI library.
# One library each keeps the subsystems free to call one another without
# link-order cycles. EXCLUDE names sources of the folder that a library of
# their own in the folder's *.cmake builds.
function(leakcorr_subsystem_sources)
  cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
  file(GLOB engine_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${S_EXCLUDE})
    list(REMOVE_ITEM engine_sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(engine_sources)
    target_sources(lc_engine PRIVATE ${engine_sources})
  endif()
  file(GLOB gui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/*.cpp)
  if(gui_sources AND LEAKCORR_QT)
    target_sources(lc_gui PRIVATE ${gui_sources})
  endif()
  # Special targets of a folder (shared libraries, programs) live in *.cmake files there.
  file(GLOB extra CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(f ${extra})
    include(${f})
  endforeach()
endfunction()
