# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread
# compilers of g++-mingw-w64-x86-64-posix, whose C++ library has std::thread).
#
# Libraries are searched for in mingw-w64's own tree (/usr/x86_64-w64-mingw32: zlib
# from libz-mingw-w64-dev) and in the dependency cache that
# cmake/windows/build-dependencies.sh fills (libpng, libimagequant, GoogleTest):
# CORVANTA_WINDOWS_CACHE, or ${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-windows as
# the script has it.
#
# Programs link everything statically (-static: libstdc++, libgcc, winpthread and
# the libraries above), so an .exe runs with no DLL beside it. Programs built here
# run under Wine (cmake/windows/wine-run), which ctest and gtest_discover_tests use
# through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(corvanta_mingw_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${corvanta_mingw_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${corvanta_mingw_target}-g++-posix)
set(CMAKE_RC_COMPILER ${corvanta_mingw_target}-windres)

include(${CMAKE_CURRENT_LIST_DIR}/dependency-cache.cmake)
corvanta_dependency_cache(corvanta_windows_cache CORVANTA_WINDOWS_CACHE corvanta-windows)
set(CORVANTA_WINDOWS_DEPENDENCIES "${corvanta_windows_cache}/${corvanta_mingw_target}")

set(CMAKE_FIND_ROOT_PATH /usr/${corvanta_mingw_target} "${CORVANTA_WINDOWS_DEPENDENCIES}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# libz-mingw-w64-dev also has an import library for its DLL: take the static one.
set(ZLIB_USE_STATIC_LIBS ON)

# printf and friends as C99 has them (%zu, %lld, the same rounding as glibc), from
# mingw-w64's own implementation rather than the old system C runtime's.
set(CMAKE_C_FLAGS_INIT -D__USE_MINGW_ANSI_STDIO=1)
set(CMAKE_CXX_FLAGS_INIT -D__USE_MINGW_ANSI_STDIO=1)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/windows/wine-run")
