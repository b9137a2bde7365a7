# Cross-compiling for 64-bit Windows on Linux with Debian's mingw-w64 (the
# -posix variant: std::thread and friends, which Qt needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVARO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVARO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVARO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVARO_MINGW_TRIPLET}-windres)

# Headers and libraries of the target only from the mingw root and the Qt for
# Windows given in CMAKE_PREFIX_PATH; programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KELVARO_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
