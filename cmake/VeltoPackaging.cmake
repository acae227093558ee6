# Installing and packaging: the game in games/ (where Debian keeps games; /usr/games is on
# a player's PATH), its data in share/velto (where it looks for it, relative to its own
# executable), a desktop entry, icons, AppStream metadata, the manual page and the
# package's copyright and changelog. Everything here is built by `all`, so the package
# target (or cpack after a full build) finds every file.
include(GNUInstallDirs)
set(VELTO_APP_ID org.velto.Velto)
set(VELTO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velto)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(VELTO_ICON_SIZES 48 64 128 256 512)
set(velto_icons)
# Laid out in the build tree as installed, so the game finds its window icon at the same
# place beside its data folder in both (see Application.cpp).
foreach(size IN LISTS VELTO_ICON_SIZES)
  set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  set(icon ${icon_dir}/${VELTO_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/packaging/velto.svg -o ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/velto.svg
    VERBATIM)
  list(APPEND velto_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(velto_icons ALL DEPENDS ${velto_icons})
add_dependencies(velto velto_icons)

# One version number: project() gives it to --version, the recordings, the package, the
# AppStream release and the changelog.
set(velto_metainfo ${CMAKE_BINARY_DIR}/packaging/${VELTO_APP_ID}.metainfo.xml)
configure_file(packaging/${VELTO_APP_ID}.metainfo.xml.in ${velto_metainfo} @ONLY)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)

# The manual page is written by help2man from the game's own --help and --version, so
# the two cannot disagree. Debian wants it, and the changelog, compressed with gzip -9n.
find_program(VELTO_HELP2MAN help2man REQUIRED)
set(velto_manual ${CMAKE_BINARY_DIR}/packaging/velto.6)
add_custom_command(OUTPUT ${velto_manual} ${velto_manual}.gz
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${VELTO_HELP2MAN} --no-info --section=6 --manual=Games
          "--name=roll a letter ball, merge equal letters, drop into the right hole"
          --output=${velto_manual} $<TARGET_FILE:velto>
  COMMAND gzip -9nf -k ${velto_manual}
  DEPENDS velto
  COMMENT "Writing the manual page from velto --help" VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog.in
  VERBATIM)
add_custom_target(velto_package_docs ALL DEPENDS ${velto_manual}.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)

install(TARGETS velto RUNTIME DESTINATION games)
install(DIRECTORY ${VELTO_BUILD_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velto)
install(FILES packaging/velto.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELTO_APP_ID}.svg)
install(FILES packaging/${VELTO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${velto_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${velto_manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${VELTO_DOC_DIR})

# The package target makes the Debian package (cpack -G chooses another by hand).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velto")
set(CPACK_PACKAGE_CONTACT "Velto developers <developers@velto.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velto.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The first line is the synopsis; the rest, indented by CPack, is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[casual letter-ball game: roll, merge letters, drop into the hole
A letter ball rolls down a track by itself; a sideways drag steers it. Touching
a ball of the same letter merges the two: the letter rises and the ball grows
and rolls faster. Spikes knock a letter off and water ends the run; at the
finish the ball drops into the hole of its letter, and higher letters pay more
coins.
.
Coins buy a better starting letter and new skins for the ball; prestige ranks,
daily rewards and challenges, and bonus stages that end at a chest add more.
The game is played with one finger or the mouse in a portrait window.]=])
# The game draws its text with one of these faces (see platform/Font.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa | fonts-dejavu-core")
# An https remote-configuration address is checked against the system's certificates.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
