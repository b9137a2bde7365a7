# The Windows setup program, made on Linux with Debian's nsis: the folder that
# tools/wine/deploy makes (the program and everything it needs) into Program
# Files, or, for a user who is not an administrator, into their own
# AppData\Local\Programs; a Start-menu shortcut with the program's icon; an
# uninstaller in "Apps and features" with the version, the publisher and the
# size. A zip of the same folder stands beside it for those who do not install.
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME Kelvaro)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kelvaro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kelvaro)
# Packaged as deployed, not from the install rules (which install the program alone).
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "${PROJECT_BINARY_DIR}/Kelvaro;.")
set(CPACK_PACKAGE_EXECUTABLES "Kelvaro;Kelvaro 控制台")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME Kelvaro.exe)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/icons/kelvaro.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/icons/kelvaro.ico")
set(CPACK_NSIS_DISPLAY_NAME "Kelvaro 控制台")
set(CPACK_NSIS_PACKAGE_NAME "Kelvaro 控制台")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# With NSIS's 64-bit stubs (an argument with a space, which CPack's own
# argument list would split).
set(CPACK_NSIS_EXECUTABLE "${PROJECT_SOURCE_DIR}/tools/wine/makensis64")
set(CPACK_PACKAGE_FILE_NAME "Kelvaro-${PROJECT_VERSION}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/WindowsPackageNames.cmake")

# The setup program's script is the project's own (resources/windows): CMake's
# has English texts of its own, reads an earlier installation only from HKLM
# and leaves its folder or registry key behind on an upgrade elsewhere.
configure_file("${PROJECT_SOURCE_DIR}/resources/windows/NSIS.template.in"
               "${PROJECT_BINARY_DIR}/cpack-nsis/NSIS.template.in" COPYONLY)
list(PREPEND CMAKE_MODULE_PATH "${PROJECT_BINARY_DIR}/cpack-nsis")
set(CPACK_MODULE_PATH "${PROJECT_BINARY_DIR}/cpack-nsis")
