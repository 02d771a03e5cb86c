# The correlator program: the Qt main window over the engine.
if(LEAKCORR_QT)
  add_executable(leakcorr ${CMAKE_CURRENT_LIST_DIR}/gui/program/main.cpp)
  # The device import reaches the handheld through Devstore's plain exports,
  # bound by the command line's library.
  target_link_libraries(leakcorr PRIVATE lc_gui lc_cli)
endif()

# Saves the X display as a PNG (the screenshot of the running window).
if(LEAKCORR_QT)
  add_executable(leakcorr-screenshot ${CMAKE_CURRENT_LIST_DIR}/gui/program/screenshot.cpp)
  target_link_libraries(leakcorr-screenshot PRIVATE Qt6::Gui)
endif()

# Pictures of the workflow dialogs (docs/), taken on a virtual display.
if(LEAKCORR_QT)
  add_executable(leakcorr-dialog-screenshot ${CMAKE_CURRENT_LIST_DIR}/gui/program/dialog_screenshot.cpp)
  target_link_libraries(leakcorr-dialog-screenshot PRIVATE lc_gui)
endif()
