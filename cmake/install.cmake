# Installing the game the way a Linux game is installed (docs/install.md), and its Debian package.
#
#   cmake --install build [--prefix P]    (make install PREFIX=P)
#     P/bin/skyway
#     P/share/skyway/                      the assets (build list, scenes, templates, levels, fonts, ...)
#     P/share/applications/ID.desktop      the menu entry
#     P/share/icons/hicolor/*/apps/ID.*    the icon, 64/128/256 px and scalable
#     P/share/metainfo/ID.metainfo.xml     AppStream data for software centres
#   cpack (make package)                   skyway-VERSION-ARCH.deb of the same files under /usr
#
# The executable finds its assets from its own location (bin/../share/skyway), so the installed game
# needs no build folder; see defaultAssets in app/game_app.cpp.

include(GNUInstallDirs)

# Our own reverse-DNS id: the desktop entry's, the icon's and the AppStream component's name.
set(SKY_APP_ID org.skywaystunts.SkywayStunts)
set(SKY_DATA_NAME skyway)
set(SKY_RELEASE_DATE 2027-01-04)  # the date of the release named by the project's VERSION

# The assets folder as seen from the executable's folder, for the installed game to find.
file(RELATIVE_PATH SKY_ASSETS_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_DATADIR}/${SKY_DATA_NAME})
target_compile_definitions(sky_app PRIVATE SKY_INSTALLED_ASSETS="${SKY_ASSETS_FROM_BIN}")

# The icon, drawn by our own tool at the theme's sizes and as SVG.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SKY_ICON_SIZES 64 128 256)
set(SKY_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_outputs ${SKY_ICON_DIR}/${SKY_APP_ID}.svg)
foreach(size ${SKY_ICON_SIZES})
  list(APPEND icon_outputs ${SKY_ICON_DIR}/${size}/${SKY_APP_ID}.png)
endforeach()
string(REPLACE ";" "," icon_sizes_arg "${SKY_ICON_SIZES}")
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND ${Python3_EXECUTABLE} -m tools.icon.draw_icon --out ${SKY_ICON_DIR} --name ${SKY_APP_ID} --sizes ${icon_sizes_arg}
  DEPENDS ${SKY_ROOT}/tools/icon/draw_icon.py
  WORKING_DIRECTORY ${SKY_ROOT}
  COMMENT "Drawing the game's icon"
  VERBATIM)
add_custom_target(skyway_icons ALL DEPENDS ${icon_outputs})

# The menu entry and the AppStream data, named after the id.
set(SKY_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/${SKY_APP_ID}.desktop)
set(SKY_METAINFO_FILE ${CMAKE_BINARY_DIR}/packaging/${SKY_APP_ID}.metainfo.xml)
configure_file(${SKY_ROOT}/packaging/skyway.desktop.in ${SKY_DESKTOP_FILE} @ONLY)
configure_file(${SKY_ROOT}/packaging/skyway.metainfo.xml.in ${SKY_METAINFO_FILE} @ONLY)

install(TARGETS skyway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${SKY_ASSETS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${SKY_DATA_NAME})
install(FILES ${SKY_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SKY_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${SKY_ICON_DIR}/${SKY_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${SKY_ICON_SIZES})
  install(FILES ${SKY_ICON_DIR}/${size}/${SKY_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package: the files above under /usr. Its dependencies are the Debian packages of the
# libraries the executable links (dpkg-shlibdeps), plus what SDL loads at run time for the GL context:
# EGL and Mesa's drivers.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SKY_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT SKY_DEB_ARCH)
  set(SKY_DEB_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyway)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skyway Stunts team")
set(CPACK_PACKAGE_CONTACT "The Skyway Stunts team <packaging@skywaystunts.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D stunt driving game on tracks high above the ground")
set(CPACK_PACKAGE_FILE_NAME skyway-${PROJECT_VERSION}-${SKY_DEB_ARCH})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SKY_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Skyway Stunts is a single-player stunt driving game: drive a car along
elevated tracks from the start to the finish, take the jumps, pick up
coins, pass the checkpoints and keep clear of the water below.

Levels in several modes keep a best time, medals and a ghost of the best
run; the coins buy cars, paint and neon in the garage. Keyboard, gamepad,
mouse and touch controls.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
