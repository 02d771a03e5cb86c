# SPDX-License-Identifier: GPL-3.0-or-later
# The device import bound to Devstore's plain exports, for the window program
# and the command line alike.
add_library(lc_devstore_calls STATIC ${CMAKE_CURRENT_LIST_DIR}/devstore_calls.cpp)
target_link_libraries(lc_devstore_calls PUBLIC lc_engine Devstore)

# The correlator program: the Qt main window over the engine.
if(LEAKCORR_QT)
  add_executable(leakcorr ${CMAKE_CURRENT_LIST_DIR}/gui/program/main.cpp)
  target_link_libraries(leakcorr PRIVATE lc_gui lc_devstore_calls)
  leakcorr_install_program(leakcorr)
  # The desktop entry, icon, metainfo and the file type of measurements.
  include(${CMAKE_CURRENT_LIST_DIR}/desktop/desktop.cmake)
endif()

# Saves the X display as a PNG (the screenshot of the running window).
if(LEAKCORR_QT)
  add_executable(leakcorr-screenshot ${CMAKE_CURRENT_LIST_DIR}/gui/program/screenshot.cpp)
  target_link_libraries(leakcorr-screenshot PRIVATE Qt6::Gui)
endif()

# Pictures the settings dialogs as PNG files (the documentation's screenshots).
if(LEAKCORR_QT)
  add_executable(leakcorr-settings-shots ${CMAKE_CURRENT_LIST_DIR}/gui/program/settings_screenshots.cpp)
  target_link_libraries(leakcorr-settings-shots PRIVATE lc_gui)
endif()

# Pictures the workflow dialogs as PNG files (the documentation's screenshots).
if(LEAKCORR_QT)
  add_executable(leakcorr-workflow-shots ${CMAKE_CURRENT_LIST_DIR}/gui/program/workflow_screenshots.cpp)
  target_link_libraries(leakcorr-workflow-shots PRIVATE lc_gui)
endif()

# Pictures the window measuring from a sound card that ALSA's file plugin plays.
if(LEAKCORR_QT)
  add_executable(leakcorr-sound-card-shot ${CMAKE_CURRENT_LIST_DIR}/gui/program/sound_card_screenshot.cpp)
  target_link_libraries(leakcorr-sound-card-shot PRIVATE lc_gui)
endif()
