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

# ---- libpng ----
wanted_version libpng1.6 libpng-dev
is_built libpng "$wanted" || build_png cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain"

# ---- libimagequant ----
# With the SSE code Debian's amd64 package uses. Its symbols carry ELF visibility
# attributes, which mean nothing in a Windows object: -Wno-attributes.
wanted_version libimagequant libimagequant-dev
is_built libimagequant "$wanted" ||
  build_imagequant $target-ar $target-gcc-posix -DUSE_SSE=1 -msse -Wno-attributes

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
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -S /usr/src/googletest -B "$builds/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON >&2
  cmake --build "$builds/googletest" --parallel "$jobs" >&2
  cmake --install "$builds/googletest" >&2
  mark_built googletest "$version"
fi

# ---- JSON for Modern C++ (headers only) ----
copy_json_headers

say "ready in $prefix"
