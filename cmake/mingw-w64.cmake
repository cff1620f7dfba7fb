# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Only the target's own tree is searched for libraries, headers and packages, so nothing of
# the build machine (libedit, SDL2, libpng) can slip into the programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLOTGRAPH_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLOTGRAPH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLOTGRAPH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLOTGRAPH_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PLOTGRAPH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the target's .pc files alone.
set(PKG_CONFIG_EXECUTABLE ${PLOTGRAPH_MINGW_TRIPLE}-pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} /usr/${PLOTGRAPH_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Static programs: no libstdc++, libgcc, winpthread or zlib DLL to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# zlib's static archive, not its import library (the platform's own search order, which
# CMake sets after this file, prefers the DLL).
set(ZLIB_USE_STATIC_LIBS ON)
