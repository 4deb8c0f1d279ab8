# Installing the game as a Linux desktop application: `cmake --install` lays it out under any prefix
# by the FHS and XDG conventions, and `cpack` makes a .deb of the same files.
include(GNUInstallDirs)

# The desktop entry, icon and metainfo are named by the game's package identifier.
# The same identifier as platform::kDefaultPackageId (src/platform/package_id.h).
set(MOSQUITO_APP_ID com.mosquitobite.game)
set(MOSQUITO_VERSION 0.1.0)
set(MOSQUITO_RELEASE_DATE 2026-12-23)
set(MOSQUITO_HOMEPAGE "https://mosquitobite.example.com" CACHE STRING "Homepage named in the package and metainfo")
set(MOSQUITO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/mosquito-bite)

# The game finds its assets from its own place, so the installed tree can move to any prefix.
file(RELATIVE_PATH mosquito_assets_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${MOSQUITO_INSTALL_DATADIR}/assets)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/engine/base/asset_folder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS MOSQUITO_INSTALLED_ASSETS="${mosquito_assets_from_bindir}")

# In the build tree the same search finds the sources' assets through a link at the build's root.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/assets AND NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

set(mosquito_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(MOSQUITO_METAINFO ${CMAKE_BINARY_DIR}/packaging/${MOSQUITO_APP_ID}.metainfo.xml)
configure_file(${mosquito_packaging}/metainfo.xml.in ${MOSQUITO_METAINFO} @ONLY)

install(TARGETS mosquito RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${MOSQUITO_INSTALL_DATADIR}/assets COMPONENT game)
install(FILES ${mosquito_packaging}/${MOSQUITO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${MOSQUITO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(DIRECTORY ${mosquito_packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosquito-bite)
set(CPACK_PACKAGE_VERSION ${MOSQUITO_VERSION})
set(CPACK_PACKAGE_VENDOR "Mosquito Bite developers")
set(CPACK_PACKAGE_CONTACT "Mosquito Bite developers <games@mosquitobite.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: fly a mosquito and drink your fill")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Fly a mosquito through furnished rooms, land on sleeping, sitting or walking people and "
       "drink until the blood bar is full, before a hand comes down. Won levels pay coins, unlock "
       "new rooms and new mosquito skins.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the game's own files: other install rules of the tree (tools, servers) stay out of the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MOSQUITO_HOMEPAGE})
# Libraries come from dpkg-shlibdeps; fonts and GL are opened at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa | fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
include(CPack)
