# SPDX-License-Identifier: GPL-3.0-or-later
# The window as a desktop program: its desktop entry, the icon, the AppStream
# metainfo and the file type of measurements (*.cor), which the desktop entry
# opens with leakcorr.
set(desktop_dir ${CMAKE_CURRENT_LIST_DIR})
configure_file(${desktop_dir}/org.leakcorr.leakcorr.metainfo.xml
               ${CMAKE_BINARY_DIR}/desktop/org.leakcorr.leakcorr.metainfo.xml @ONLY)
install(FILES ${desktop_dir}/org.leakcorr.leakcorr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/leakcorr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/desktop/org.leakcorr.leakcorr.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/leakcorr-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME leakcorr.xml)
