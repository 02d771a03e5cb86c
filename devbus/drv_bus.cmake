# SPDX-License-Identifier: GPL-3.0-or-later
# libDRV_BUS.so: the device bus library. It carries its own copy of the
# serial, settings and INI code, links nothing of the engine and exports
# only its C interface.
set(DRV_BUS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB DRV_BUS_SOURCES CONFIGURE_DEPENDS ${DRV_BUS_SOURCE_DIR}/src/*.cpp)
add_library(DRV_BUS_objects OBJECT
  ${DRV_BUS_SOURCES}
  ${PROJECT_SOURCE_DIR}/platform/serial_port.cpp
  ${PROJECT_SOURCE_DIR}/platform/serial_port_map.cpp
  ${PROJECT_SOURCE_DIR}/platform/config_dir.cpp
  ${PROJECT_SOURCE_DIR}/platform/ini_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/regular_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/atomic_file.cpp)
target_compile_definitions(DRV_BUS_objects PRIVATE DRV_BUS_BUILDING)
set_target_properties(DRV_BUS_objects PROPERTIES
  AUTOMOC OFF
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
add_library(DRV_BUS SHARED $<TARGET_OBJECTS:DRV_BUS_objects>)
set_target_properties(DRV_BUS PROPERTIES
  AUTOMOC OFF
  LINK_DEPENDS ${DRV_BUS_SOURCE_DIR}/drv_bus.map)
target_link_options(DRV_BUS PRIVATE "-Wl,--version-script=${DRV_BUS_SOURCE_DIR}/drv_bus.map")
# The same code linked into the bus tests, which reach its state to measure
# the exchange on the emulated line's clock.
add_library(DRV_BUS_static STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:DRV_BUS_objects>)
set_target_properties(DRV_BUS_static PROPERTIES AUTOMOC OFF)

# Installed with its C header and a pkg-config file, for programs of others
# that talk to the bus devices. The SONAME carries the interface's version.
set_target_properties(DRV_BUS PROPERTIES VERSION 1.0.0 SOVERSION 1)
leakcorr_install_library(DRV_BUS ${LEAKCORR_COMPONENT_DRV_BUS} devbus ${DRV_BUS_SOURCE_DIR}/drv_bus.h)
leakcorr_install_pkgconfig(drv_bus "the serial device-bus library of leakcorr" DRV_BUS "")
