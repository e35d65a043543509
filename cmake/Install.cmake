include(GNUInstallDirs)

install(TARGETS zaz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zaz-window)
  install(TARGETS zaz-window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zaz)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zaz/data)
install(FILES ${CMAKE_BINARY_DIR}/assets/font.ttf DESTINATION ${CMAKE_INSTALL_DATADIR}/zaz/assets OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/assets/art-sizes.json DESTINATION ${CMAKE_INSTALL_DATADIR}/zaz/assets)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/voice DESTINATION ${CMAKE_INSTALL_DATADIR}/zaz/assets OPTIONAL)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${CMAKE_SOURCE_DIR}/packaging/zaz.desktop.in ${CMAKE_BINARY_DIR}/packaging/${ZAZ_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/zaz.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${ZAZ_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ZAZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ZAZ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# `./zaz.sh package`: a Debian package whose dependencies dpkg-shlibdeps
# reads off the libraries the program really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zaz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZAZ developers <zaz@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dodge the lasers on a shrinking board, with a sarcastic robot host")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Arcade game: step tile by tile while lasers sweep the rows and columns.\n Waves, walls, holes, coins, shields and a second chance; Zaz, the host,\n comments in French.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened by name on the first leaderboard request, so not seen by shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
