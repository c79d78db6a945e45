"""The system font cut to what the game can still ask it to draw.

    python3 cut_font.py WHOLE.ttf DEBIAN_COPYRIGHT CUT.ttf LICENCE.txt

DEBIAN_COPYRIGHT is the copyright file of Debian's fonts-ipafont-gothic,
whose IPA-1 licence text goes into LICENCE.txt under a notice of what the
cut font is and how to put the whole font in its place.

Only the printable ASCII characters (U+0020 to U+007E) are kept, with
their outlines, hinting, metrics and kerning as in the whole font, so that
they draw exactly as before. The IPA Font Licence lets a derived font be
shipped under its own terms only under a name of its own: the cut font is
named "Quorvath Gothic ASCII".
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Quorvath Gothic ASCII"
POSTSCRIPT = "QuorvathGothicASCII"

NOTICE = """Quorvath Gothic ASCII (quorvath-gothic-ascii.ttf)

This font is a Derived Program of IPAGothic (ipag.ttf, {version}) under the
IPA Font License Agreement v1.0, whose text follows. It holds only the
printable ASCII characters (U+0020 to U+007E) of IPAGothic, cut with the
subsetter of fontTools (tools/font/cut_font.py in the game's sources), with
their outlines, hinting and metrics unchanged, and is named apart from it as
the licence asks.

To use the Original Program in its place: fetch IPAGothic from
https://moji.or.jp/ipafont/ (or install Debian's fonts-ipafont-gothic), and
put its ipag.ttf in place of quorvath-gothic-ascii.ttf under that name; for
the browser build, name it when configuring: -DQUORVATH_WEB_FONT=.../ipag.ttf.

"""


def licence_text(copyright_path):
    """The IPA-1 licence paragraph of a Debian copyright file, as plain text."""
    lines, inside = [], False
    with open(copyright_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if inside and line.startswith(" "):
                lines.append("" if line.strip() == "." else line[1:])
                continue
            if lines:
                break  # the text ends with its paragraph
            inside = line.startswith("License:") and line.split(":", 1)[1].strip() == "IPA-1"
    if not lines:
        sys.exit(f"{copyright_path} holds no IPA-1 licence text")
    return "\n".join(lines).strip() + "\n"


def main(whole_path, copyright_path, cut_path, licence_path):
    licence = licence_text(copyright_path)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.hinting = True
    font = TTFont(whole_path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    for record in list(names.names):
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (3, 4):
            record.string = f"{FAMILY} {style}" if record.nameID == 4 else f"{POSTSCRIPT}-{style}"
        elif record.nameID == 6:
            record.string = f"{POSTSCRIPT}-{style}"
        elif record.nameID == 17:
            record.string = style
    if "CFF " in font:
        font["CFF "].cff.fontNames = [POSTSCRIPT]
    version = names.getDebugName(5) or "unknown version"
    font.save(cut_path)
    with open(licence_path, "w", encoding="utf-8") as f:
        f.write(NOTICE.format(version=version) + licence)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: cut_font.py WHOLE.ttf DEBIAN_COPYRIGHT CUT.ttf LICENCE.txt")
    main(*sys.argv[1:])
