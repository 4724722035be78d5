#!/usr/bin/env bash
# Builds the libraries the WebAssembly engine (web/engine) links statically, with
# Debian's emscripten, from Debian's own source packages, into a cache directory
# outside the source tree:
#   zlib          source package zlib, its configure script and Makefile
#   libpng        source package libpng1.6, its own CMake build
#   libimagequant source package libimagequant, its seven C files as a static library
#   JSON for Modern C++  Debian's nlohmann-json3-dev, headers only: copied into the
#                 cache with its CMake files, so that no directory of the machine's
#                 own /usr/include joins a WebAssembly compile
#
# The source packages come through `apt-get source` in a private apt directory
# inside the cache (cmake/debian-sources.sh), so the machine's apt configuration is
# never changed.
#
# Usage: cmake/web/build-dependencies.sh
# Environment:
#   CORVANTA_WEB_CACHE  the cache directory
#                       (default ${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-web);
#                       cmake/web/toolchain-emscripten.cmake reads the same variable
#   JOBS                parallel compile jobs (default: the number of cores)
#
# What is built is kept: a library is built again only when its Debian version,
# this script, cmake/debian-sources.sh, stable-qsort.c or the toolchain file
# changed. Run as root on a fresh machine, the script installs the Debian packages
# it needs first.
set -euo pipefail
shopt -s inherit_errexit

script_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$script_dir/../.." && pwd)
toolchain=$script_dir/toolchain-emscripten.cmake
stable_qsort=$source_dir/cmake/windows/stable-qsort.c
cache=${CORVANTA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-web}
jobs=${JOBS:-$(nproc)}

source "$source_dir/cmake/debian-sources.sh"
prefix=$cache/emscripten  # what the toolchain file searches: include/, lib/
recipe=$(cat "$0" "$source_dir/cmake/debian-sources.sh" "$toolchain" "$stable_qsort" | sha256sum | cut -d' ' -f1)

require_packages emscripten nodejs node-acorn nlohmann-json3-dev dpkg-dev cmake ninja-build make xz-utils
# Debian's emscripten runs its optimiser with the machine's Node.js, which finds
# acorn among Debian's Node modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

mkdir -p "$prefix/include" "$prefix/lib"

# ---- zlib ----
# Its CMake file needs files Debian's source leaves out; its configure works.
wanted_version zlib zlib1g-dev
if ! is_built zlib "$wanted"; then
  unpack_source zlib "$wanted"
  say "building zlib from $unpacked"
  rm -rf "$builds/zlib"
  mkdir -p "$builds"
  cp -R "$unpacked" "$builds/zlib"
  (cd "$builds/zlib" && emconfigure ./configure --static >&2 && emmake make -j"$jobs" libz.a >&2)
  cp "$builds/zlib/libz.a" "$prefix/lib/"
  cp "$builds/zlib/zlib.h" "$builds/zlib/zconf.h" "$prefix/include/"
  keep_copyright zlib "$unpacked/debian/copyright"
  mark_built zlib "$wanted"
fi

# ---- libpng ----
wanted_version libpng1.6 libpng-dev
is_built libpng "$wanted" ||
  build_png emcmake cmake -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
                          -DPNG_HARDWARE_OPTIMIZATIONS=OFF

# ---- libimagequant ----
# Without SSE (WebAssembly has none): the same results.
wanted_version libimagequant libimagequant-dev
is_built libimagequant "$wanted" || build_imagequant emar emcc -DUSE_SSE=0

# ---- What the programs link from emscripten itself (its C and C++ libraries) ----
keep_copyright emscripten /usr/share/doc/emscripten/copyright

# ---- JSON for Modern C++ (headers only) ----
copy_json_headers

say "ready in $prefix"
