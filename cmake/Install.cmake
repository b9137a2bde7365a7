# What `cmake --install` puts where, the Debian package made by CPack, and on
# Windows the setup program (CPack's NSIS generator) and a zip of the folder.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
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
    # udev reads its rules from /usr/lib/udev/rules.d and /etc/udev/rules.d
    # only: under another prefix (/usr/local, ~/.local) the rule would lie
    # where udev never looks, so the install says where to put it instead.
    # Decided as it installs: `cmake --install --prefix` and CPack (whose
    # prefix is its staging folder's usr) choose the prefix then.
    set(rule ${PROJECT_SOURCE_DIR}/resources/linux/70-kelvaro-modemmanager.rules)
    install(CODE "
        if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/?$\")
            file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d\" TYPE FILE
                 FILES \"${rule}\")
        else()
            message(STATUS \"Not installed: the udev rule that keeps ModemManager off the module's adapters \"
                           \"(udev reads none under \${CMAKE_INSTALL_PREFIX}). To use it: sudo cp ${rule} /etc/udev/rules.d/\")
        endif()")

    # The manual pages and the package's changelog, compressed as Debian's
    # policy wants them: gzip -9, with no name or time inside (reproducible).
    set(compressed)
    foreach(file man/Kelvaro.1 man/kelvaro-sim.1 debian/changelog)
        get_filename_component(name ${file} NAME)
        set(out ${CMAKE_BINARY_DIR}/generated/${name}.gz)
        add_custom_command(OUTPUT ${out}
            COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/resources/linux/${file} ${out}
            DEPENDS resources/linux/${file} VERBATIM)
        list(APPEND compressed ${out})
    endforeach()
    add_custom_target(kelvaro_compressed_docs ALL DEPENDS ${compressed})
    install(FILES ${CMAKE_BINARY_DIR}/generated/Kelvaro.1.gz ${CMAKE_BINARY_DIR}/generated/kelvaro-sim.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # A command in lower case too, as a shell user types it, and its manual page.
    file(CREATE_LINK Kelvaro ${CMAKE_BINARY_DIR}/generated/kelvaro SYMBOLIC)
    file(CREATE_LINK Kelvaro.1.gz ${CMAKE_BINARY_DIR}/generated/kelvaro.1.gz SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/generated/kelvaro DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_BINARY_DIR}/generated/kelvaro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # A source package's debhelper installs these itself: it turns them off.
    option(KELVARO_INSTALL_PACKAGE_DOCS "Install the copyright file and the changelog under doc/kelvaro" ON)
    if(KELVARO_INSTALL_PACKAGE_DOCS)
        install(FILES ${CMAKE_BINARY_DIR}/generated/changelog.gz resources/linux/debian/copyright
                DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvaro)
    endif()
    # A stripped install drops the compilers' notes too (.comment), as dh_strip does.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(program Kelvaro kelvaro-sim)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()")
endif()

set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VENDOR "Kelvaro 开发组")
set(CPACK_PACKAGE_CONTACT "Kelvaro 开发组 <kelvaro-dev@users.noreply.github.com>")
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
# Any font with Simplified Chinese serves; Noto's is the one the window is drawn for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei | fonts-arphic-uming")
# Qt's Wayland platform, so that the console runs natively on a Wayland session,
# and fonts for the scripts and emoji that devices print beside Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n, fonts-noto-core, fonts-noto-color-emoji")
# The extended description only: CPack puts the synopsis (the project's
# description) before it and a space before each of its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Reads and sets a ZigBee module's UART, channel and PAN ID with AT commands,
drives the Kelvaro two-wheeled robot car with one-line JSON commands, and
works as a plain serial terminal. One window, Chinese texts.")
include(CPack)
