# The installed game and its Debian package. `cmake --install` lays out
#   bin/quellbrand
#   share/quellbrand/             the game's data (scenes, templates, settings, ...) and fonts/
#   share/applications/quellbrand.desktop
#   share/icons/hicolor/256x256/apps/quellbrand.png
# under any prefix; the executable finds its data at ../share/quellbrand from its own folder, so the
# tree can be moved anywhere after installing. The layout is fixed on purpose (no GNUInstallDirs):
# the executable's lookup depends on it.

# The icon is drawn at build time by a tool of ours.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icon ${PROJECT_BINARY_DIR}/tools/icon)
# A cross build (the browser's) neither runs the tool nor installs a desktop game.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
set(QB_ICON_FILE ${PROJECT_BINARY_DIR}/packaging/quellbrand.png)
add_custom_command(OUTPUT ${QB_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND draw-icon ${QB_ICON_FILE} 256
  DEPENDS draw-icon
  COMMENT "Drawing the game's icon")
add_custom_target(game-icon ALL DEPENDS ${QB_ICON_FILE})

install(TARGETS quellbrand RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/quellbrand)
# The font the build copies beside its assets (see engine/); the installed game reads it from here.
install(FILES ${QB_DEJAVU_SANS} DESTINATION share/quellbrand/fonts)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quellbrand.desktop DESTINATION share/applications)
install(FILES ${QB_ICON_FILE} DESTINATION share/icons/hicolor/256x256/apps)

# `cpack -G DEB` in a build folder (or `cmake --build --preset release --target package`).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellbrand)
set(CPACK_PACKAGE_VENDOR "Tovarin")
set(CPACK_PACKAGE_CONTACT "Tovarin games <games@tovarin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arena boss fight for touch screens")
set(CPACK_PACKAGE_DESCRIPTION
  "A stickman runs around a ring while you drag; let go and he fires at the boss's weak parts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages (SDL, libepoxy, Bullet, the C++ runtime) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
