# CMake toolchain for 64-bit Windows with Debian's mingw-w64 (the posix
# flavour, whose threads std::thread needs):
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORVATH_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVATH_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVATH_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVATH_MINGW}-windres)
# Libraries and headers come from the mingw sysroot and the prefixes named
# in CMAKE_FIND_ROOT_PATH; programs that run during the build from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUORVATH_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
