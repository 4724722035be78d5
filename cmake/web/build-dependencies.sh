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
if ! is_built libpng "$wanted"; then
  unpack_source libpng1.6 "$wanted"
  say "building libpng from $unpacked"
  rm -rf "$builds/libpng"
  emcmake cmake -G Ninja -S "$unpacked" -B "$builds/libpng" -DCMAKE_BUILD_TYPE=Release \
                -DCMAKE_INSTALL_PREFIX="$prefix" \
                -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
                -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >&2
  cmake --build "$builds/libpng" --parallel "$jobs" >&2
  cmake --install "$builds/libpng" >&2
  keep_copyright libpng "$unpacked/debian/copyright"
  mark_built libpng "$wanted"
fi

# ---- libimagequant ----
# Its seven portable C files, compiled as the other builds compile them (C99, -O3)
# on one thread, without OpenMP and without SSE (WebAssembly has none): the same
# results. Its sorts go to the stable qsort the Windows build uses, so that equal
# colours keep the order glibc's merge sort gives them (emscripten's qsort is not
# stable) and the palettes and pixels are those of the Linux build.
wanted_version libimagequant libimagequant-dev
if ! is_built libimagequant "$wanted"; then
  unpack_source libimagequant "$wanted"
  say "building libimagequant from $unpacked"
  find_imagequant_code "$unpacked"
  rm -rf "$builds/libimagequant"
  mkdir -p "$builds/libimagequant"
  compiles=()
  for file in "${imagequant_files[@]}" "$stable_qsort"; do
    emcc -std=c99 -O3 -DNDEBUG -DUSE_SSE=0 -Dqsort=corvanta_stable_qsort \
         -c "$file" -o "$builds/libimagequant/$(basename "$file" .c).o" &
    compiles+=($!)
  done
  for compile in "${compiles[@]}"; do wait "$compile"; done
  rm -f "$prefix/lib/libimagequant.a"
  (cd "$builds/libimagequant" && emar rcs "$prefix/lib/libimagequant.a" ./*.o)
  cp "$code/libimagequant.h" "$prefix/include/"
  keep_copyright libimagequant "$unpacked/debian/copyright"
  mark_built libimagequant "$wanted"
fi

# ---- What the programs link from emscripten itself (its C and C++ libraries) ----
keep_copyright emscripten /usr/share/doc/emscripten/copyright

# ---- JSON for Modern C++ (headers only) ----
copy_json_headers

say "ready in $prefix"
