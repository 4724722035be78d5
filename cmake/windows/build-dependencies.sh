#!/usr/bin/env bash
# Builds the libraries the Windows programs link statically, with Debian's mingw-w64
# cross compiler, from Debian's own sources, into a cache directory outside the
# source tree:
#   zlib         Debian's libz-mingw-w64-dev (installed, not built here)
#   libpng       source package libpng1.6, its own CMake build
#   libimagequant source package libimagequant, its seven C files as a static library
#   GoogleTest   the sources libgtest-dev ships in /usr/src/googletest
#   JSON for Modern C++  Debian's nlohmann-json3-dev, headers only: copied into the
#                cache with its CMake files, so that no directory of the machine's
#                own /usr/include joins a Windows compile
#
# The source packages come through `apt-get source` in a private apt directory
# inside the cache (cmake/debian-sources.sh), so the machine's apt configuration is
# never changed.
#
# Usage: cmake/windows/build-dependencies.sh
# Environment:
#   CORVANTA_WINDOWS_CACHE  the cache directory
#                           (default ${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-windows);
#                           cmake/toolchain-mingw-w64.cmake reads the same variable
#   JOBS                    parallel compile jobs (default: the number of cores)
#
# What is built is kept: a library is built again only when its Debian version,
# this script, cmake/debian-sources.sh, stable-qsort.c or the toolchain
# file changed. Run as root on a fresh machine, the
# script installs the Debian packages it needs first.
set -euo pipefail
shopt -s inherit_errexit

script_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$script_dir/../.." && pwd)
toolchain=$source_dir/cmake/toolchain-mingw-w64.cmake
cache=${CORVANTA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-windows}
jobs=${JOBS:-$(nproc)}
target=x86_64-w64-mingw32

source "$source_dir/cmake/debian-sources.sh"
prefix=$cache/$target    # what the toolchain file searches: include/, lib/
recipe=$(cat "$0" "$source_dir/cmake/debian-sources.sh" "$toolchain" "$script_dir/stable-qsort.c" |
         sha256sum | cut -d' ' -f1)

require_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
                 googletest nlohmann-json3-dev wine64 dpkg-dev cmake ninja-build xz-utils

cmake_cross() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
}

# ---- libpng ----
wanted_version libpng1.6 libpng-dev
if ! is_built libpng "$wanted"; then
  unpack_source libpng1.6 "$wanted"
  dir=$unpacked
  say "building libpng from $dir"
  rm -rf "$builds/libpng"
  cmake_cross -S "$dir" -B "$builds/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
              -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
  cmake --build "$builds/libpng" --parallel "$jobs" >&2
  cmake --install "$builds/libpng" >&2
  keep_copyright libpng "$dir/debian/copyright"
  mark_built libpng "$wanted"
fi

# ---- libimagequant ----
# Its own build tests the processor it runs on and makes a shared library; the
# library itself is seven portable C files, compiled here with the options Debian's
# amd64 package uses (C99, -O3, its SSE code) but without OpenMP: one thread, the
# same results. Its symbols carry ELF visibility attributes, which mean nothing in a
# Windows object: -Wno-attributes. Its sorts go to a stable qsort of ours
# (stable-qsort.c beside this script), as glibc's is, so that the Windows programs
# reduce colours to the same bytes as the Linux ones.
wanted_version libimagequant libimagequant-dev
if ! is_built libimagequant "$wanted"; then
  unpack_source libimagequant "$wanted"
  dir=$unpacked
  say "building libimagequant from $dir"
  find_imagequant_code "$dir"
  rm -rf "$builds/libimagequant"
  mkdir -p "$builds/libimagequant" "$prefix/include" "$prefix/lib"
  compiles=()
  for file in "${imagequant_files[@]}" "$script_dir/stable-qsort.c"; do
    $target-gcc-posix -std=c99 -O3 -DNDEBUG -DUSE_SSE=1 -msse -Wno-attributes -Dqsort=corvanta_stable_qsort \
                      -c "$file" -o "$builds/libimagequant/$(basename "$file" .c).o" &
    compiles+=($!)
  done
  for compile in "${compiles[@]}"; do wait "$compile"; done
  rm -f "$prefix/lib/libimagequant.a"
  (cd "$builds/libimagequant" && $target-ar rcs "$prefix/lib/libimagequant.a" ./*.o)
  cp "$code/libimagequant.h" "$prefix/include/"
  keep_copyright libimagequant "$dir/debian/copyright"
  mark_built libimagequant "$wanted"
fi

# ---- What the programs link from the cross compiler's own packages ----
# zlib, the C++ and GCC runtime libraries, and mingw-w64's C runtime start-up code
# and threads.
keep_copyright zlib /usr/share/doc/libz-mingw-w64-dev/copyright
keep_copyright gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright
keep_copyright mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright

# ---- GoogleTest (for the tests) ----
version=$(dpkg-query -W -f='${Version}' googletest)
if ! is_built googletest "$version"; then
  say "building GoogleTest $version"
  rm -rf "$builds/googletest"
  cmake_cross -S /usr/src/googletest -B "$builds/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  cmake --build "$builds/googletest" --parallel "$jobs" >&2
  cmake --install "$builds/googletest" >&2
  mark_built googletest "$version"
fi

# ---- JSON for Modern C++ (headers only) ----
copy_json_headers

say "ready in $prefix"
