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
include(${CMAKE_CURRENT_LIST_DIR}/Copyright.cmake)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zaz)

# `./zaz.sh package`: a Debian package whose dependencies dpkg-shlibdeps
# reads off the libraries the program really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zaz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZAZ developers <developers@zaz.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dodge the lasers on a shrinking board, with a sarcastic robot host")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Arcade game: step tile by tile while lasers sweep the rows and columns.\n Waves, walls, holes, coins, shields and a second chance; Zaz, the host,\n comments in French.")
# Not "games": Debian keeps those programs in /usr/games, and ours is in
# /usr/bin beside its library and data folders.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened by name on the first leaderboard request, so not seen by shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Shipped stripped: the debug symbols go to a package of their own
# (zaz-dbgsym, a .ddeb), as Debian does.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
