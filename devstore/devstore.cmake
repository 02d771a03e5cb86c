# SPDX-License-Identifier: GPL-3.0-or-later
# The flash reader and the library around it, headless: linked into
# libDevstore.so and into the tests, which run it over a fake bus.
file(GLOB devstore_core_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/reader/*.cpp ${CMAKE_CURRENT_LIST_DIR}/core/*.cpp)
# It carries its own copy of the few platform helpers it needs (settings
# files, configuration folder) rather than the whole engine.
add_library(lc_devstore STATIC ${devstore_core_sources}
  ${PROJECT_SOURCE_DIR}/platform/config_dir.cpp
  ${PROJECT_SOURCE_DIR}/platform/ini_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/regular_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/atomic_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/serial_port_map.cpp
  ${PROJECT_SOURCE_DIR}/platform/port_check.cpp)
set_target_properties(lc_devstore PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

if(LEAKCORR_QT)
  # The progress dialog and the bus timer on a Qt event loop.
  add_library(lc_devstore_qt STATIC
              ${CMAKE_CURRENT_LIST_DIR}/qt/progress_dialog.h ${CMAKE_CURRENT_LIST_DIR}/qt/progress_dialog.cpp
              ${CMAKE_CURRENT_LIST_DIR}/qt/qt_ui.h ${CMAKE_CURRENT_LIST_DIR}/qt/qt_ui.cpp)
  target_link_libraries(lc_devstore_qt PUBLIC lc_devstore Qt6::Widgets)
  set_target_properties(lc_devstore_qt PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endif()

# libDevstore.so: the plain exports and the object server, bound to
# libDRV_BUS.so at load time. Only the exports of exports.map are visible.
if(TARGET DRV_BUS)
  file(GLOB devstore_lib_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lib/*.cpp)
  add_library(Devstore SHARED ${devstore_lib_sources})
  target_compile_definitions(Devstore PRIVATE DEVSTORE_BUILDING)
  target_link_libraries(Devstore PRIVATE lc_devstore DRV_BUS)
  if(LEAKCORR_QT)
    target_compile_definitions(Devstore PRIVATE DEVSTORE_WITH_QT)
    target_link_libraries(Devstore PRIVATE lc_devstore_qt)
  endif()
  set_target_properties(Devstore PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lib/exports.map)
  target_link_options(Devstore PRIVATE "LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/lib/exports.map")
endif()

if(TARGET Devstore)
  # Installed beside libDRV_BUS.so, which it finds there ($ORIGIN), with its
  # public headers and a pkg-config file.
  set_target_properties(Devstore PROPERTIES VERSION 1.0.0 SOVERSION 1 INSTALL_RPATH "$ORIGIN")
  leakcorr_install_library(Devstore ${LEAKCORR_COMPONENT_DEVSTORE} devstore
                           ${CMAKE_CURRENT_LIST_DIR}/devstore.h ${CMAKE_CURRENT_LIST_DIR}/devstore_objects.h
                           ${CMAKE_CURRENT_LIST_DIR}/bstr.h ${CMAKE_CURRENT_LIST_DIR}/byte_array.h)
  leakcorr_install_pkgconfig(devstore "the handheld correlator's flash file system over the device bus"
                             Devstore "drv_bus")
endif()
