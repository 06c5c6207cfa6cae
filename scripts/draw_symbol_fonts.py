#!/usr/bin/python3
"""Draws the two small web fonts the back-office stylesheet gives the names
"Webdings" and "Wingdings", so the pages' symbol characters show as symbols
where those fonts are not installed.

  pager-arrows.woff   "9" first, "7" previous, "8" next, ":" last
  heading-marks.woff  "1" an open folder, the staff accounts' heading mark

The fonts are committed; run this again after changing a glyph. It needs
Debian's python3-fontforge (generation only):
  apt-get install python3-fontforge && /usr/bin/python3 scripts/draw_symbol_fonts.py
"""

import os

import fontforge

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "site", "vemo", "admin_denglu", "Image")
EM, ASCENT = 1000, 800
WIDTH = 1000

# Outlines on a 1000-unit em, baseline at 0, clockwise (filled) contours.
LEFT = [(700, 50), (220, 350), (700, 650)]
RIGHT = [(300, 650), (780, 350), (300, 50)]


def bar(x0, x1):
    return [(x0, 50), (x0, 650), (x1, 650), (x1, 50)]


def shifted(points, dx):
    return [(x + dx, y) for x, y in points]


def narrowed(points, scale, origin):
    return [(origin + (x - origin) * scale, y) for x, y in points]


PAGER_GLYPHS = {
    "9": [bar(170, 250), narrowed(LEFT, 0.65, 780)],                                 # |◀ first
    "7": [narrowed(LEFT, 0.8, 500)],                                                 # ◀ previous
    "8": [narrowed(RIGHT, 0.8, 500)],                                                # ▶ next
    ":": [narrowed(RIGHT, 0.65, 220), bar(750, 830)],                                # ▶| last
}

FOLDER_BACK = [(100, 0), (100, 620), (380, 620), (440, 540), (860, 540), (860, 0)]
FOLDER_FRONT = [(150, 40), (260, 420), (940, 420), (830, 40)]
MARK_GLYPHS = {
    "1": [FOLDER_BACK, FOLDER_FRONT],
}


def clockwise(points):
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    return points if area < 0 else list(reversed(points))


def build(family, glyphs, file_name):
    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = EM
    font.ascent, font.descent = ASCENT, EM - ASCENT
    font.fontname = font.familyname = font.fullname = family
    font.copyright = "Drawn for the lanteva back office."
    font.createChar(32, "space").width = WIDTH // 2
    for character, contours in glyphs.items():
        glyph = font.createChar(ord(character))
        pen = glyph.glyphPen()
        for contour in contours:
            points = clockwise(contour)
            pen.moveTo(points[0])
            for point in points[1:]:
                pen.lineTo(point)
            pen.closePath()
        pen = None
        glyph.width = WIDTH
        glyph.removeOverlap()
        glyph.correctDirection()
    path = os.path.join(FOLDER, file_name)
    font.generate(path)
    print("wrote " + os.path.relpath(path, os.path.join(FOLDER, "..", "..", "..", "..")))


def main():
    build("LantevaPagerArrows", PAGER_GLYPHS, "pager-arrows.woff")
    build("LantevaHeadingMarks", MARK_GLYPHS, "heading-marks.woff")


if __name__ == "__main__":
    main()
