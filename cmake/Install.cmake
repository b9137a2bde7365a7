# What `cmake --install` puts where, the Debian package made by CPack, and on
# Windows the setup program (CPack's NSIS generator) and a zip of the folder.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
    set(KELVARO_APP_ID org.example.Kelvaro)
    install(FILES resources/linux/${KELVARO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_BINARY_DIR}/generated/${KELVARO_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES resources/icons/kelvaro-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${KELVARO_APP_ID}.png)
    endforeach()
    install(FILES resources/icons/kelvaro.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${KELVARO_APP_ID}.svg)
    # udev rules live under /lib (/usr/lib on merged-/usr systems), whatever the prefix.
    install(FILES resources/linux/70-kelvaro-modemmanager.rules DESTINATION lib/udev/rules.d)
endif()

set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VENDOR "Kelvaro 开发组")
# No address of ours is real yet: the package names none.
set(CPACK_PACKAGE_CONTACT "Kelvaro 开发组")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
    include(cmake/WindowsInstaller.cmake)
    include(CPack)
    return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The installed program carries no debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The Qt libraries come from dpkg-shlibdeps; the platform plugins and the font
# are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
# Qt's Wayland platform, so that the console runs natively on a Wayland session,
# and fonts for the scripts and emoji that devices print beside Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n, fonts-noto-core, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Serial console for a ZigBee module and the Kelvaro robot car
 Reads and sets a ZigBee module's UART, channel and PAN ID with AT commands,
 drives the Kelvaro two-wheeled robot car with one-line JSON commands, and
 works as a plain serial terminal. One window, Chinese texts.")
include(CPack)
