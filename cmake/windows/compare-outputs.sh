#!/bin/sh
# Runs the Linux and the Windows programs on the same projects and compares what
# they make, byte for byte (SHA-256), and what they print on standard output (the
# Windows programs' CR LF line ends taken as LF) and standard error:
#   cmake/windows/compare-outputs.sh [LINUX_BIN [WINDOWS_BIN]]
# LINUX_BIN and WINDOWS_BIN default to build/default/bin and build/windows/bin.
# The projects: the example tournament and photos (with the previews of
# --preview), the golden tournament of the tests, and each of the three
# decompiled back with inspect. Exits 1 when anything differs.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
linux_bin=$(cd "${1:-$source_dir/build/default/bin}" && pwd)
windows_bin=$(cd "${2:-$source_dir/build/windows/bin}" && pwd)
wine_run="$here/wine-run"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

# run SYSTEM PROGRAM ARGUMENTS...: the program of that system, from the current
# directory, standard output into $work/SYSTEM.out (LF line ends) and standard
# error into $work/SYSTEM.err.
run() {
  system=$1 program=$2
  shift 2
  if [ "$system" = linux ]; then
    "$linux_bin/$program" "$@" >"$work/$system.out" 2>"$work/$system.err"
  else
    "$wine_run" "$windows_bin/$program.exe" "$@" 2>"$work/$system.err" | tr -d '\r' >"$work/$system.out"
  fi
}

differences=0
# same NAME: the files below $work/linux and $work/windows and what the two
# printed agree.
same() {
  for stream in out err; do
    if ! cmp -s "$work/linux.$stream" "$work/windows.$stream"; then
      echo "$1: standard $stream differs" >&2
      diff "$work/linux.$stream" "$work/windows.$stream" >&2 || true
      differences=$((differences + 1))
    fi
  done
  (cd "$work/linux" && find . -type f | sort | xargs sha256sum) >"$work/linux.sums"
  (cd "$work/windows" && find . -type f | sort | xargs sha256sum) >"$work/windows.sums"
  if ! cmp -s "$work/linux.sums" "$work/windows.sums"; then
    echo "$1: files differ" >&2
    diff "$work/linux.sums" "$work/windows.sums" >&2 || true
    differences=$((differences + 1))
  else
    echo "$1: $(wc -l <"$work/linux.sums") files the same"
  fi
}

# compile NAME FOLDER PROGRAM SCRIPT [preview]: from FOLDER, with both systems,
# into $work/SYSTEM (Wine takes the absolute paths as paths on drive Z:, the
# host's root); "preview" adds --preview $work/SYSTEM/preview.
compile() {
  name=$1 folder=$2 program=$3 script=$4 preview=${5:-}
  for system in linux windows; do
    rm -rf "${work:?}/$system"
    mkdir -p "$work/$system"
    if [ -n "$preview" ]; then
      (cd "$folder" && run "$system" "$program" "$script" "$work/$system/out.bin" --preview "$work/$system/preview")
    else
      (cd "$folder" && run "$system" "$program" "$script" "$work/$system/out.bin")
    fi
  done
  same "$name"
}

# decompile NAME: the output of the last compile, decompiled by both systems.
decompile() {
  cp "$work/linux/out.bin" "$work/input.bin"
  for system in linux windows; do
    rm -rf "${work:?}/$system"
    mkdir -p "$work/$system"
    (cd "$work/$system" && run "$system" inspect --decompile project ../input.bin)
  done
  same "$1 decompiled"
}

compile "example tournament" "$source_dir/examples/tournament" enemies tournament.txt
decompile "example tournament"
compile "example photos" "$source_dir/examples/photos" photos photos.txt preview
decompile "example photos"
compile "golden tournament" "$source_dir/tests/data/enemies/golden" enemies tournament.txt
decompile "golden tournament"

if [ "$differences" -ne 0 ]; then
  echo "compare-outputs: $differences differences" >&2
  exit 1
fi
echo "compare-outputs: the Windows programs make the same bytes as the Linux ones"
