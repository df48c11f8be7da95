# Installing the game by the GNU directories, and its Debian package.
#   cmake --install build/release --prefix /usr/local   (or: make install PREFIX=...)
#   make deb                                             (CPack, dependencies from dpkg-shlibdeps)
# The installed program finds its assets in ../share/reefspin/assets beside its own folder.
include(GNUInstallDirs)

set(REEFSPIN_APP_ID io.github.reefspin.Reefspin)

install(TARGETS reefspin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/reefspin/assets
        PATTERN ".artgen-stamp" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${REEFSPIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${REEFSPIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256)
  install(FILES ${ASSET_DIR}/Icons/reefspin_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME reefspin.png)
endforeach()
install(FILES ${ASSET_DIR}/Icons/reefspin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page is made from the program's own help.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(REEFSPIN_MAN ${CMAKE_BINARY_DIR}/reefspin.6)
  # Every command's help and the script commands go in as sections of their own.
  set(REEFSPIN_MAN_SECTIONS ${CMAKE_BINARY_DIR}/reefspin-man-sections.h2m)
  add_custom_command(OUTPUT ${REEFSPIN_MAN}
    COMMAND $<TARGET_FILE:reefspin> help --man > ${REEFSPIN_MAN_SECTIONS}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            ${HELP2MAN} --no-info --section=6 --name "shoot coloured balls at a turning reef"
            --include=${REEFSPIN_MAN_SECTIONS}
            --version-string=${PROJECT_VERSION} --output=${REEFSPIN_MAN} $<TARGET_FILE:reefspin>
    DEPENDS reefspin
    COMMENT "Writing the manual page")
  add_custom_target(manpage ALL DEPENDS ${REEFSPIN_MAN})
  install(FILES ${REEFSPIN_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reefspin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Reefspin developers <reefspin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Puzzle game: shoot coloured balls at a turning reef")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Shoot coloured balls at a cluster that turns around a centre\n pearl, burst groups of three and clear 110 levels; with a map editor.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts the interface draws with are found at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
