# Installing and packaging: the game in bin/, its data in share/velto (where it looks for
# it, relative to its own executable), a desktop entry, icons and AppStream metadata.
include(GNUInstallDirs)
set(VELTO_APP_ID org.velto.Velto)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(VELTO_ICON_SIZES 48 64 128 256 512)
set(velto_icons)
foreach(size IN LISTS VELTO_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VELTO_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/packaging/velto.svg -o ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/velto.svg
    VERBATIM)
  list(APPEND velto_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(velto_icons ALL DEPENDS ${velto_icons})

install(TARGETS velto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${VELTO_BUILD_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velto)
install(FILES packaging/velto.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELTO_APP_ID}.svg)
install(FILES packaging/${VELTO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELTO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Velto")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual letter-ball game: roll, merge letters, drop into the right hole")
set(CPACK_PACKAGE_CONTACT "Velto developers <dev@velto.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws its text with one of these faces (see platform/Font.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa | fonts-dejavu-core")
# An https remote-configuration address is checked against the system's certificates.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
