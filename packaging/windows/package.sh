#!/usr/bin/env bash
# packaging/windows/package.sh BUILD VERSION SOURCES ICON: packs the Windows
# build in BUILD (quorvath.exe beside texture/, sound/ and font/) into
# BUILD/Quorvath-VERSION-win64.zip and BUILD/Quorvath-VERSION-setup.exe.
# SOURCES holds the Debian sources of the libraries linked in, whose
# licences are shipped; ICON is the installer's icon.
set -euo pipefail
build=$1 version=$2 sources=$3 icon=$4
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
name=Quorvath-$version
stage=$build/stage/$name

rm -rf "$build/stage"
mkdir -p "$stage/licenses"
cp "$build/quorvath.exe" "$stage/"
cp -r "$build/texture" "$build/sound" "$build/font" "$stage/"

# Windows' own editor wants CRLF line ends.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
sed "s/@VERSION@/$version/" "$here/README.txt" >"$build/stage/README.txt"
crlf "$build/font/LICENSE-font.txt" "$stage/font/LICENSE-font.txt"
crlf "$build/stage/README.txt" "$stage/README.txt"
# The game's own notice (with GNU Unifont's, whose glyphs the glyph sheets
# are drawn from), then every library and font linked in or shipped.
[ -f "$top/COPYING" ] && crlf "$top/COPYING" "$stage/COPYING.txt"
crlf "$top/packaging/copyright" "$stage/licenses/Quorvath.txt"
crlf "$sources/libsdl2/LICENSE.txt" "$stage/licenses/SDL2.txt"
crlf "$sources/freetype/docs/FTL.TXT" "$stage/licenses/FreeType.txt"
crlf "$sources/libsdl2-ttf/LICENSE.txt" "$stage/licenses/SDL2_ttf.txt"
sed -n '/^This software is available under 2 licenses/,$p' /usr/include/stb/stb_vorbis.h | sed "/^\*\//,\$d" >"$build/stage/stb.txt"
[ -s "$build/stage/stb.txt" ] || { echo "no licence found at the end of stb_vorbis.h" >&2; exit 1; }
crlf "$build/stage/stb.txt" "$stage/licenses/stb_vorbis.txt"
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64.txt"

rm -f "$build/$name-win64.zip"
(cd "$build/stage" && zip -q -r -X -9 "$build/$name-win64.zip" "$name")

# The installer installs exactly these files, and its uninstaller removes
# exactly them and then the folders they left empty: nothing a player put
# into the folder is deleted.
{
    (cd "$stage" && find . -type f | sort) | sed 's#^\./##; s#/#\\#g; s#.*#  Delete "$INSTDIR\\&"#'
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | sed 's#^\./##; s#/#\\#g; s#.*#  RMDir "$INSTDIR\\&"#'
} >"$build/stage/uninstall-files.nsh"
size=$(du -sk "$stage" | cut -f 1)
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DICON="$icon" -DSIZE_KB="$size" \
    -DUNINSTALL_FILES="$build/stage/uninstall-files.nsh" -DOUTFILE="$build/$name-setup.exe" "$here/installer.nsi"
