# Installation and the Debian package: `cpack -G DEB` in the build folder (see README).
# Both programs go into one bin folder: corvane finds corvane-gui beside itself, and the
# installed guide is found from there as ../share/doc/corvane/guide.
include(GNUInstallDirs)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(CORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/corvane)

install(TARGETS corvane corvane-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PACKAGING_DIR}/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/corvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME corvane.xml)
configure_file(${PACKAGING_DIR}/example.marrowfield.corvane.metainfo.xml.in
               ${PACKAGING_OUT}/example.marrowfield.corvane.metainfo.xml @ONLY)
install(FILES ${PACKAGING_OUT}/example.marrowfield.corvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the program's own SVG, and PNG sizes rendered from it at build time.
set(CORVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(CORVANE_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/icons/corvane.svg)
add_executable(corvane_render_icon ${PACKAGING_DIR}/RenderIcon.cpp)
target_link_libraries(corvane_render_icon PRIVATE Qt6::Gui Qt6::Svg corvane_warnings)
set(icon_pngs)
foreach(size IN LISTS CORVANE_ICON_SIZES)
  list(APPEND icon_pngs ${PACKAGING_OUT}/icons/${size}x${size}/corvane.png)
  install(FILES ${PACKAGING_OUT}/icons/${size}x${size}/corvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND corvane_render_icon ${CORVANE_ICON_SVG} ${PACKAGING_OUT}/icons ${CORVANE_ICON_SIZES}
  DEPENDS corvane_render_icon ${CORVANE_ICON_SVG}
  COMMENT "Rendering the program icon")
install(FILES ${CORVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page (corvane-gui's is a link to it) and the Debian changelog, compressed
# without time stamps so that two builds give the same package.
configure_file(${PACKAGING_DIR}/corvane.1.in ${PACKAGING_OUT}/corvane.1 @ONLY)
add_custom_command(OUTPUT ${PACKAGING_OUT}/corvane.1.gz ${PACKAGING_OUT}/changelog.gz
  COMMAND gzip -9nkf ${PACKAGING_OUT}/corvane.1
  COMMAND gzip -9nc ${PACKAGING_DIR}/changelog > ${PACKAGING_OUT}/changelog.gz
  DEPENDS ${PACKAGING_OUT}/corvane.1 ${PACKAGING_DIR}/changelog)
add_custom_target(corvane_package_files ALL DEPENDS ${icon_pngs} ${PACKAGING_OUT}/corvane.1.gz
                  ${PACKAGING_OUT}/changelog.gz)
install(FILES ${PACKAGING_OUT}/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
file(CREATE_LINK corvane.1.gz ${PACKAGING_OUT}/corvane-gui.1.gz SYMBOLIC)
install(FILES ${PACKAGING_OUT}/corvane-gui.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PACKAGING_OUT}/changelog.gz ${PACKAGING_DIR}/copyright DESTINATION ${CORVANE_DOC_DIR})
install(FILES ${PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME corvane)
# The user guide, whatever it holds.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide/ DESTINATION ${CORVANE_DOC_DIR}/guide OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR Marrowfield)
set(CPACK_PACKAGE_CONTACT "Marrowfield <corvane@marrowfield.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "folder backup in sets, with windows and command line")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Corvane gathers folder entries into named backup sets: each entry pairs a\n\
source folder with a backup folder, with include and exclude masks. Backup\n\
copies new and changed files into the backup folder, Restore copies them back.\n\
Actions run from the main window, from the command line without windows (as\n\
from cron) or from the built-in scheduler in the notification area.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.marrowfield.example/corvane/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: Qt's plugins are loaded at run time, out of its sight
# (the display connection and the SVG icons), and the event sounds come from a sound theme.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps its debug information; the package's programs are stripped copies.
set(CPACK_STRIP_FILES ON)
include(CPack)
