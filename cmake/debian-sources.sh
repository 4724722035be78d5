# Sourced by the scripts that build libraries from Debian's source packages
# (cmake/windows/build-dependencies.sh, cmake/web/build-dependencies.sh): the
# private apt directory, the version of a library to build, fetching and
# unpacking a source package, and the stamps that say what is built.
#
# The source packages come through `apt-get source` with a deb-src entry made from
# the machine's own apt sources (same archive, suites and key); that entry, its
# package lists and the downloads live in a private apt directory inside the cache,
# so the machine's apt configuration is never changed.
#
# The sourcing script sets `source_dir` (the source tree) and `cache` (the cache
# directory, which must lie outside it) first, and gets say and die and:
#   cache       made absolute
#   apt_dir     the private apt configuration, lists and downloads
#   sources     unpacked source packages
#   builds      build trees
# Before using the functions below it sets:
#   prefix      where the built libraries go: include/, lib/, and stamps/ for
#               the stamps that say what is built
#   recipe      a digest of how the libraries are built (the scripts, toolchain files)

say() { echo "build-dependencies: $*" >&2; }
die() { say "error: $*"; exit 1; }

cache=$(realpath -m "$cache")
case "$cache/" in
  "$(realpath "$source_dir")/"*) die "the cache directory $cache is inside the source tree" ;;
esac
mkdir -p "$cache"
apt_dir=$cache/apt
sources=$cache/sources
builds=$cache/build

# Installs the Debian packages named that are missing (as root), or stops.
require_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || die "missing Debian packages (install them as root): ${missing[*]}"
  say "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# A library's stamp holds its version and a digest of how it is built: a changed
# recipe or a new Debian version builds it again.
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
# machine's own -dev package was built from when it is installed (so that every
# build of the programs uses the same library), else the newest in the lists.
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

# Builds libimagequant (the Debian version `wanted`) as a static library:
#   build_imagequant ARCHIVER COMPILER [OPTIONS...]
# Its own build tests the processor it runs on and makes a shared library; the
# library itself is seven portable C files, compiled here with C99 and -O3 as
# Debian's package is, on one thread (no OpenMP: the same results), plus the
# stable qsort of cmake/windows/stable-qsort.c, which its sorts are sent to, so
# that equal colours keep the order glibc's merge sort gives them and every build
# reduces colours to the bytes of the Linux one. Into $prefix: lib/libimagequant.a,
# include/libimagequant.h and its copyright file.
build_imagequant() {
  local archiver=$1 compiler=$2 code file compile compiles=()
  shift 2
  unpack_source libimagequant "$wanted"
  say "building libimagequant from $unpacked"
  code=$unpacked
  [[ -f $code/libimagequant.c ]] || code=$(dirname "$(find "$unpacked" -name libimagequant.c -print -quit)")
  [[ -f $code/libimagequant.c ]] || die "libimagequant.c not found in $unpacked"
  rm -rf "$builds/libimagequant"
  mkdir -p "$builds/libimagequant" "$prefix/include" "$prefix/lib"
  for file in "$code"/{libimagequant,blur,mediancut,mempool,nearest,pam,kmeans}.c \
              "$source_dir/cmake/windows/stable-qsort.c"; do
    "$compiler" -std=c99 -O3 -DNDEBUG -Dqsort=corvanta_stable_qsort "$@" \
                -c "$file" -o "$builds/libimagequant/$(basename "$file" .c).o" &
    compiles+=($!)
  done
  for compile in "${compiles[@]}"; do wait "$compile"; done
  rm -f "$prefix/lib/libimagequant.a"
  (cd "$builds/libimagequant" && "$archiver" rcs "$prefix/lib/libimagequant.a" ./*.o)
  cp "$code/libimagequant.h" "$prefix/include/"
  keep_copyright libimagequant "$unpacked/debian/copyright"
  mark_built libimagequant "$wanted"
}

# Builds and installs libpng (the Debian version `wanted`) as a static library
# with its own CMake build:
#   build_png CMAKE [OPTIONS...]
# where CMAKE is how this build runs cmake (emcmake cmake, or cmake with a
# toolchain file) and OPTIONS are its own; the options every build shares follow.
build_png() {
  unpack_source libpng1.6 "$wanted"
  say "building libpng from $unpacked"
  rm -rf "$builds/libpng"
  "$@" -G Ninja -S "$unpacked" -B "$builds/libpng" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
      -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >&2
  cmake --build "$builds/libpng" --parallel "$jobs" >&2
  cmake --install "$builds/libpng" >&2
  keep_copyright libpng "$unpacked/debian/copyright"
  mark_built libpng "$wanted"
}

# Keeps the copyright file FILE of a library the programs link as
# $prefix/share/licences/NAME.txt, so that what carries the programs (the Windows .zip,
# the studio) carries the notices of every library inside them.
keep_copyright() {
  mkdir -p "$prefix/share/licences"
  cp "$2" "$prefix/share/licences/$1.txt"
}

# JSON for Modern C++ (Debian's nlohmann-json3-dev, headers only), copied into the
# prefix with its CMake files, so that no directory of the machine's own
# /usr/include joins a cross compile.
copy_json_headers() {
  local version
  version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
  is_built nlohmann-json "$version" && return
  say "copying JSON for Modern C++ $version"
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -R /usr/include/nlohmann "$prefix/include/"
  cp -R /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  mark_built nlohmann-json "$version"
}
