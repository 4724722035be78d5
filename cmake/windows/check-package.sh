#!/bin/sh
# Checks the Windows .zip as a user meets it: unpacks it, checks that it holds the
# four programs, the README, the licence, the keyword reference, the examples and
# the copyright files of the libraries inside the programs, that each program
# needs no DLL beyond those every Windows has, and runs the unpacked programs
# under Wine on the unpacked examples, as the README's Windows section does; what they make must equal what the Linux programs make of the same
# examples, byte for byte. Then compare-outputs.sh compares the unpacked programs
# with the Linux ones on every project it knows.
#   cmake/windows/check-package.sh [ZIP [LINUX_BIN]]
# ZIP defaults to the one .zip in build/windows/package, LINUX_BIN to
# build/default/bin. Exits 1 when anything is missing or differs.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
linux_bin=$(cd "${2:-$source_dir/build/default/bin}" && pwd)

fail() {
  echo "check-package: error: $*" >&2
  exit 1
}

if [ $# -ge 1 ]; then
  zip=$1
else
  set -- "$source_dir"/build/windows/package/corvanta-tools-*-win64.zip
  [ $# -eq 1 ] && [ -f "$1" ] || fail "expected one corvanta-tools-*-win64.zip in build/windows/package"
  zip=$1
fi
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The .zip holds one folder named as the .zip itself.
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
folder=$work/$(basename "$zip" .zip)
[ -d "$folder" ] || fail "$zip does not unpack into $(basename "$zip" .zip)/"

for file in bin/enemies.exe bin/photos.exe bin/inspect.exe bin/make-language-file.exe README.md LICENSE \
            docs/keywords.md docs/pictures.md examples/tournament/tournament.txt \
            examples/tournament/english.dat examples/photos/photos.txt licences/libpng.txt \
            licences/zlib.txt licences/libimagequant.txt licences/gcc-runtime.txt; do
  [ -s "$folder/$file" ] || fail "the package lacks $file"
done

# Each program imports only DLLs that come with Windows itself.
objdump=x86_64-w64-mingw32-objdump
for program in "$folder"/bin/*.exe; do
  "$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | while read -r dll; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | shell32.dll | ws2_32.dll | bcrypt.dll) ;;
      *) fail "$(basename "$program") needs $dll, which Windows does not bring" ;;
    esac
  done
done
echo "check-package: $(basename "$zip"): every file there, no DLL needed beside the programs"

# The README's Windows commands, in the unpacked folder: the programs from bin\,
# run in each example's folder. The Linux programs do the same on a copy.
cp -R "$folder/examples" "$work/linux-examples"
(cd "$folder/examples/tournament" &&
   "$here/wine-run" ../../bin/enemies.exe tournament.txt tournament.trn >"$work/windows-enemies.out") ||
  fail "enemies.exe failed on the unpacked example tournament"
(cd "$folder/examples/photos" &&
   "$here/wine-run" ../../bin/photos.exe photos.txt photos.dat --preview preview >"$work/windows-photos.out") ||
  fail "photos.exe failed on the unpacked example photos"
(cd "$work/linux-examples/tournament" && "$linux_bin/enemies" tournament.txt tournament.trn >"$work/linux-enemies.out") ||
  fail "the Linux enemies failed on the example tournament"
(cd "$work/linux-examples/photos" && "$linux_bin/photos" photos.txt photos.dat --preview preview >"$work/linux-photos.out") ||
  fail "the Linux photos failed on the example photos"
for file in tournament/tournament.trn photos/photos.dat photos/preview/photos.png; do
  cmp "$folder/examples/$file" "$work/linux-examples/$file" || fail "the unpacked programs made another $file"
done
for program in enemies photos; do
  tr -d '\r' <"$work/windows-$program.out" | cmp -s - "$work/linux-$program.out" ||
    fail "the unpacked $program.exe printed other texts than the Linux $program"
done
echo "check-package: the unpacked programs compile the unpacked examples to the Linux programs' bytes"

"$here/compare-outputs.sh" "$linux_bin" "$folder/bin"
