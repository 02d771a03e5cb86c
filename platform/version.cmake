# SPDX-License-Identifier: GPL-3.0-or-later
# platform/version.h: the project version for every program's --version.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/platform/version.h @ONLY)
target_include_directories(lc_engine PUBLIC ${PROJECT_BINARY_DIR}/generated)
