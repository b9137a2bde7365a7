# The Windows setup program, made on Linux with Debian's nsis: the folder that
# tools/wine/deploy makes (the program and everything it needs) into Program
# Files, or, for a user who is not an administrator, into their own
# AppData\Local\Programs; a Start-menu shortcut with the program's icon; an
# uninstaller in "Apps and features" with the version and the publisher. A zip
# of the same folder stands beside it for those who do not install.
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
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# With NSIS's 64-bit stubs (an argument with a space, which CPack's own
# argument list would split).
set(CPACK_NSIS_EXECUTABLE "${PROJECT_SOURCE_DIR}/tools/wine/makensis64")
set(CPACK_PACKAGE_FILE_NAME "Kelvaro-${PROJECT_VERSION}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/WindowsPackageNames.cmake")

# CMake's own NSIS template with two changes: it asks for the highest rights
# the user has instead of insisting on an administrator, and a user's own
# installation goes where Windows keeps per-user programs, not into Documents.
file(READ "${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in" template)
string(REPLACE "RequestExecutionLevel admin" "RequestExecutionLevel highest" template "${template}")
string(REPLACE [[StrCpy $INSTDIR "$DOCUMENTS\@CPACK_PACKAGE_INSTALL_DIRECTORY@"]]
               [[StrCpy $INSTDIR "$LOCALAPPDATA\Programs\@CPACK_PACKAGE_INSTALL_DIRECTORY@"]] template "${template}")
file(WRITE "${PROJECT_BINARY_DIR}/cpack-nsis/NSIS.template.in" "${template}")
list(PREPEND CMAKE_MODULE_PATH "${PROJECT_BINARY_DIR}/cpack-nsis")
set(CPACK_MODULE_PATH "${PROJECT_BINARY_DIR}/cpack-nsis")
