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
# The source packages come through `apt-get source` with a deb-src entry made from
# the machine's own apt sources (same archive, suites and key); that entry, its
# package lists and the downloads live in a private apt directory inside the cache,
# so the machine's apt configuration is never changed.
#
# Usage: cmake/windows/build-dependencies.sh
# Environment:
#   CORVANTA_WINDOWS_CACHE  the cache directory
#                           (default ${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-windows);
#                           cmake/toolchain-mingw-w64.cmake reads the same variable
#   JOBS                    parallel compile jobs (default: the number of cores)
#
# What is built is kept: a library is built again only when its Debian version,
# this script, stable-qsort.c or the toolchain file changed. Run as root on a fresh machine, the
# script installs the Debian packages it needs first.
set -euo pipefail
shopt -s inherit_errexit

script_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$script_dir/../.." && pwd)
toolchain=$source_dir/cmake/toolchain-mingw-w64.cmake
cache=${CORVANTA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvanta-windows}
jobs=${JOBS:-$(nproc)}
target=x86_64-w64-mingw32

say() { echo "build-dependencies: $*" >&2; }
die() { say "error: $*"; exit 1; }

cache=$(realpath -m "$cache")
case "$cache/" in
  "$(realpath "$source_dir")/"*) die "the cache directory $cache is inside the source tree" ;;
esac
mkdir -p "$cache"
prefix=$cache/$target    # what the toolchain file searches: include/, lib/
apt_dir=$cache/apt       # the private apt configuration, lists and downloads
sources=$cache/sources   # unpacked source packages
builds=$cache/build      # build trees

# ---- Debian packages this needs ----
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
          googletest nlohmann-json3-dev wine64 dpkg-dev cmake ninja-build xz-utils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  ((EUID == 0)) || die "missing Debian packages (install them as root): ${missing[*]}"
  say "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# A library's stamp holds its version and a digest of how it is built: a changed
# recipe or a new Debian version builds it again.
recipe=$(cat "$0" "$toolchain" "$script_dir/stable-qsort.c" | sha256sum | cut -d' ' -f1)
is_built() { [[ -f $prefix/stamps/$1 && "$(cat "$prefix/stamps/$1")" == "$2 $recipe" ]]; }
mark_built() { mkdir -p "$prefix/stamps"; echo "$2 $recipe" >"$prefix/stamps/$1"; }

# ---- Private apt directory with deb-src entries for the machine's archives ----
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/empty.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache=$apt_dir/cache")
# apt downloads as its own user where it can; a cache in root's home is closed to
# that user, and apt would warn and download as root all the same.
((EUID != 0)) || apt_options+=(-o "APT::Sandbox::User=root")

# Writes a deb-src twin of every enabled deb entry of the machine's sources (where
# apt-config says they are): the deb822 files (*.sources) stanza by stanza, keeping
# URIs, Suites, Components and Signed-By (also a key written inline over
# continuation lines), and the one-line files (sources.list, *.list) line by line
# with their options.
write_source_entries() {
  local out=$1 file machine_list='' machine_parts=''
  eval "$(apt-config shell machine_list Dir::Etc::SourceList/f machine_parts Dir::Etc::SourceParts/d)"
  : >"$out/machine.sources"
  : >"$out/machine.list"
  for file in "$machine_parts"/*.sources; do
    [[ -f $file ]] || continue
    awk '
      function flush() {
        if (is_deb && enabled) { printf "Types: deb-src\n%s\n\n", body }
        body = ""; is_deb = 0; enabled = 1; field = ""
      }
      BEGIN { enabled = 1 }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (field != "") body = body "\n" $0; next }
      {
        name = tolower(substr($0, 1, index($0, ":") - 1)); field = ""
        if (name == "types") { if ($0 ~ /[: \t]deb([ \t]|$)/) is_deb = 1 }
        else if (name == "enabled") { if ($0 ~ /[Nn][Oo]/) enabled = 0 }
        else if (name == "uris" || name == "suites" || name == "components" || name == "signed-by") {
          field = name; body = (body == "" ? $0 : body "\n" $0)
        }
      }
      END { flush() }' "$file" >>"$out/machine.sources"
  done
  for file in "$machine_list" "$machine_parts"/*.list; do
    [[ -f $file ]] || continue
    sed -n 's/^[ \t]*deb\([ \t]\)/deb-src\1/p' "$file" >>"$out/machine.list"
  done
  [[ -s $out/machine.sources || -s $out/machine.list ]] || die "no deb entry found in the machine's apt sources"
}

apt_ready=
prepare_apt() {
  [[ -n $apt_ready ]] && return
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/empty.list"
  write_source_entries "$apt_dir/sources.list.d"
  say "updating the source package lists in $apt_dir"
  apt-get "${apt_options[@]}" update -qq >&2
  apt_ready=1
}

# Every version of a source package in the lists, newest first.
source_versions() {
  apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -rVu
}

# Sets `wanted` to the Debian version of a source package to build: the one the
# machine's own -dev package was built from when it is installed (so the Linux and
# Windows programs use the same library), else the newest in the lists.
wanted_version() {
  local source=$1 dev=$2
  wanted=$(dpkg-query -W -f='${db:Status-Abbrev} ${source:Version}' "$dev" 2>/dev/null |
           awk '$1 == "ii" { print $2 }')
  if [[ -z $wanted ]]; then
    prepare_apt
    wanted=$(source_versions "$source" | head -n 1)
  fi
  [[ -n $wanted ]] || die "no version of the source package $source found"
}

# Downloads and unpacks a source package into `unpacked`: the wanted version or,
# when the archive does not serve that one, the newest other version it has.
unpack_source() {
  local source=$1 wanted=$2 version download=$sources/download-$1 others
  prepare_apt
  others=$(source_versions "$source" | grep -vxF "$wanted" || true)
  for version in "$wanted" $others; do
    unpacked=$sources/$source-$version
    [[ -f $unpacked/.unpacked ]] && return
    rm -rf "$unpacked" "$download"
    mkdir -p "$download"
    say "fetching the source package $source $version"
    if (cd "$download" && apt-get "${apt_options[@]}" source --download-only -qq "$source=$version" >&2); then
      [[ $version == "$wanted" ]] ||
        say "warning: $source $wanted could not be fetched; building $version instead"
      # apt checked the files against the archive's signed index; the uploader's
      # own signature (--no-check skips it) would need the debian-keyring package.
      dpkg-source --no-check -x "$download"/*.dsc "$unpacked" >&2
      rm -rf "$download"
      touch "$unpacked/.unpacked"
      return
    fi
  done
  die "no version of the source package $source could be fetched"
}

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
  code=$dir
  [[ -f $code/libimagequant.c ]] || code=$(dirname "$(find "$dir" -name libimagequant.c -print -quit)")
  [[ -f $code/libimagequant.c ]] || die "libimagequant.c not found in $dir"
  rm -rf "$builds/libimagequant"
  mkdir -p "$builds/libimagequant" "$prefix/include" "$prefix/lib"
  compiles=()
  for file in "$code"/{libimagequant,blur,mediancut,mempool,nearest,pam,kmeans}.c "$script_dir/stable-qsort.c"; do
    $target-gcc-posix -std=c99 -O3 -DNDEBUG -DUSE_SSE=1 -msse -Wno-attributes -Dqsort=corvanta_stable_qsort \
                      -c "$file" -o "$builds/libimagequant/$(basename "$file" .c).o" &
    compiles+=($!)
  done
  for compile in "${compiles[@]}"; do wait "$compile"; done
  rm -f "$prefix/lib/libimagequant.a"
  (cd "$builds/libimagequant" && $target-ar rcs "$prefix/lib/libimagequant.a" ./*.o)
  cp "$code/libimagequant.h" "$prefix/include/"
  mark_built libimagequant "$wanted"
fi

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
version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
if ! is_built nlohmann-json "$version"; then
  say "copying JSON for Modern C++ $version"
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -R /usr/include/nlohmann "$prefix/include/"
  cp -R /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  mark_built nlohmann-json "$version"
fi

say "ready in $prefix"
