#!/usr/bin/env python3
"""Draws the pictures the back-office pages name into site/.

The pictures are committed, so neither the build nor the server runs this;
run it again after changing a drawing:  python3 scripts/draw_site_pictures.py

Standard library only: the GIF (LZW) and baseline JPEG encoders are below.
Backgrounds come in two tones: dark ones behind white captions and footers,
light ones behind black text; site/vemo/admin_denglu/Image/rivel.css keeps
the text on each readable.
"""

import math
import os
import struct

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "site")


# --- canvas -----------------------------------------------------------------

class Canvas:
    """Pixels as RGB tuples; drawn with a few shapes, written as GIF or JPEG."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def vertical_gradient(self, top, bottom, steps=12):
        for y in range(self.height):
            colour = blend(top, bottom, quantised(y / max(self.height - 1, 1), steps))
            self.rect(0, y, self.width, y + 1, colour)

    def horizontal_gradient(self, left, right, steps=24):
        for x in range(self.width):
            colour = blend(left, right, quantised(x / max(self.width - 1, 1), steps))
            self.rect(x, 0, x + 1, self.height, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(int(cy - ry), int(cy + ry) + 1):
            for x in range(int(cx - rx), int(cx + rx) + 1):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                    self.put(x, y, colour)

    def polygon(self, points, colour):
        """Fills a polygon by the even-odd rule, sampling pixel centres."""
        top = int(min(p[1] for p in points))
        bottom = int(math.ceil(max(p[1] for p in points)))
        for y in range(top, bottom + 1):
            cy = y + 0.5
            crossings = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= cy < y1) or (y1 <= cy < y0):
                    crossings.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.ceil(b - 0.5))):
                    self.put(x, y, colour)


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def quantised(t, steps):
    return round(t * (steps - 1)) / (steps - 1)


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# --- GIF ----------------------------------------------------------------------

def gif_bytes(canvas):
    colours = sorted({c for row in canvas.pixels for c in row})
    if len(colours) > 256:
        raise ValueError("a GIF holds 256 colours; this drawing has %d" % len(colours))
    depth = max(1, (len(colours) - 1).bit_length())
    palette = colours + [(0, 0, 0)] * ((1 << depth) - len(colours))
    index = {c: i for i, c in enumerate(colours)}
    pixels = [index[c] for row in canvas.pixels for c in row]
    min_code_size = max(2, depth)

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", canvas.width, canvas.height, 0x80 | (depth - 1), 0, 0)
    for colour in palette:
        out += bytes(colour)
    out += b"," + struct.pack("<HHHHB", 0, 0, canvas.width, canvas.height, 0)
    out.append(min_code_size)
    data = lzw(pixels, min_code_size)
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\x00;"
    return bytes(out)


def lzw(pixels, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, bit_count = bytearray(), 0, 0
    code_size = min_code_size + 1

    def emit(code):
        nonlocal bits, bit_count
        bits |= code << bit_count
        bit_count += code_size
        while bit_count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            bit_count -= 8

    table, next_code = {}, end + 1
    emit(clear)
    prefix = pixels[0]
    for pixel in pixels[1:]:
        if (prefix, pixel) in table:
            prefix = table[(prefix, pixel)]
            continue
        emit(prefix)
        table[(prefix, pixel)] = next_code
        next_code += 1
        # The decoder learns each code one step later than we do.
        if next_code > (1 << code_size) and code_size < 12:
            code_size += 1
        if next_code >= 4094:
            emit(clear)
            table, next_code, code_size = {}, end + 1, min_code_size + 1
        prefix = pixel
    emit(prefix)
    emit(end)
    if bit_count:
        out.append(bits & 0xFF)
    return bytes(out)


# --- baseline JPEG -------------------------------------------------------------
# One flat quantisation table and Huffman tables of fixed-length codes: large
# for a photograph, small enough for a flat placeholder, and simple to check.

QUANT = 3
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]
DC_SYMBOLS = list(range(12))                       # all 4 bits long
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]  # all 8 bits long
COSINES = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def huffman_table(table_class, table_id, length, symbols):
    counts = [0] * 16
    counts[length - 1] = len(symbols)
    body = bytes([(table_class << 4) | table_id]) + bytes(counts) + bytes(symbols)
    return body, {symbol: (code, length) for code, symbol in enumerate(symbols)}


def jpeg_bytes(canvas):
    dc_table, dc_codes = huffman_table(0, 0, 4, DC_SYMBOLS)
    ac_table, ac_codes = huffman_table(1, 0, 8, AC_SYMBOLS)

    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, bytes([0]) + bytes([QUANT] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, canvas.height, canvas.width, 3) +
                   b"".join(bytes([c, 0x11, 0]) for c in (1, 2, 3)))
    out += segment(0xC4, dc_table + ac_table)
    out += segment(0xDA, bytes([3]) + b"".join(bytes([c, 0x00]) for c in (1, 2, 3)) + bytes([0, 63, 0]))
    out += scan(canvas, dc_codes, ac_codes)
    out += b"\xFF\xD9"
    return bytes(out)


def ycbcr(colour):
    r, g, b = colour
    return (0.299 * r + 0.587 * g + 0.114 * b - 128,
            -0.168736 * r - 0.331264 * g + 0.5 * b,
            0.5 * r - 0.418688 * g - 0.081312 * b)


def scan(canvas, dc_codes, ac_codes):
    writer = BitWriter()
    previous_dc = [0, 0, 0]
    for block_y in range(0, canvas.height, 8):
        for block_x in range(0, canvas.width, 8):
            samples = [[ycbcr(canvas.pixels[min(block_y + y, canvas.height - 1)][min(block_x + x, canvas.width - 1)])
                        for x in range(8)] for y in range(8)]
            for component in range(3):
                coefficients = quantised_dct([[samples[y][x][component] for x in range(8)] for y in range(8)])
                diff = coefficients[0] - previous_dc[component]
                previous_dc[component] = coefficients[0]
                writer.symbol(dc_codes, size_of(diff))
                writer.value(diff)
                run = 0
                for position in ZIGZAG[1:]:
                    value = coefficients[position]
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        writer.symbol(ac_codes, 0xF0)
                        run -= 16
                    writer.symbol(ac_codes, (run << 4) | size_of(value))
                    writer.value(value)
                    run = 0
                if run:
                    writer.symbol(ac_codes, 0x00)
    return writer.finish()


def quantised_dct(block):
    out = [0] * 64
    for v in range(8):
        for u in range(8):
            total = sum(block[y][x] * COSINES[u][x] * COSINES[v][y] for y in range(8) for x in range(8))
            scale = (math.sqrt(0.5) if u == 0 else 1) * (math.sqrt(0.5) if v == 0 else 1) / 4
            out[v * 8 + u] = round(total * scale / QUANT)
    return out


def size_of(value):
    return abs(value).bit_length()


class BitWriter:
    def __init__(self):
        self.out, self.bits, self.count = bytearray(), 0, 0

    def write(self, code, length):
        self.bits = (self.bits << length) | code
        self.count += length
        while self.count >= 8:
            byte = (self.bits >> (self.count - 8)) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # a data 0xFF is stuffed, not a marker
            self.count -= 8
        self.bits &= (1 << self.count) - 1

    def symbol(self, codes, symbol):
        self.write(*codes[symbol])

    def value(self, value):
        size = size_of(value)
        if size:
            self.write(value if value > 0 else value + (1 << size) - 1, size)

    def finish(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


# --- the drawings -----------------------------------------------------------------

def strip(width, height, top, bottom):
    canvas = Canvas(width, height, rgb(top))
    canvas.vertical_gradient(rgb(top), rgb(bottom))
    return canvas


def paper(base, fleck):
    """A page's body: near white with a faint weave."""
    canvas = Canvas(16, 16, rgb(base))
    for y in range(16):
        for x in range(16):
            if (x + y) % 8 == 0:
                canvas.put(x, y, rgb(fleck))
    return canvas


def size_button(with_bar):
    canvas = Canvas(11, 11, rgb("#ffffff"))
    canvas.frame(0, 0, 11, 11, rgb("#5a7fa8"))
    canvas.rect(2, 5, 9, 6, rgb("#1f4777"))
    if with_bar:
        canvas.rect(5, 2, 6, 9, rgb("#1f4777"))
    return canvas


def folder():
    canvas = Canvas(15, 15, rgb("#ffffff"))
    canvas.rect(1, 3, 7, 5, rgb("#d9a520"))
    canvas.rect(1, 4, 14, 13, rgb("#d9a520"))
    canvas.rect(2, 6, 13, 12, rgb("#f6cf5a"))
    return canvas


def branch():
    canvas = Canvas(15, 15, rgb("#ffffff"))
    for y in range(0, 15, 2):
        canvas.put(4, y, rgb("#8aa2bd"))
    for x in range(4, 14, 2):
        canvas.put(x, 7, rgb("#8aa2bd"))
    return canvas


def arrow():
    canvas = Canvas(9, 9, rgb("#ffffff"))
    canvas.polygon([(2, 1), (8, 4.5), (2, 8)], rgb("#e07b1a"))
    return canvas


def person(width, height):
    """A portrait placeholder: a head and shoulders on a pale ground."""
    canvas = Canvas(width, height, rgb("#e9eef4"))
    canvas.frame(0, 0, width, height, rgb("#b8c4d2"))
    grey = rgb("#a9b6c6")
    canvas.ellipse(width / 2, height * 0.36, width * 0.17, height * 0.15, grey)
    canvas.ellipse(width / 2, height * 0.92, width * 0.36, height * 0.36, grey)
    canvas.rect(1, height - 1, width - 1, height, rgb("#b8c4d2"))
    return canvas


def framed_panel(width, height, ground, border, inset_x, inset_y):
    """A pale ground in a thin border, with a white panel inset on it."""
    canvas = Canvas(width, height, rgb(ground))
    canvas.frame(0, 0, width, height, rgb(border))
    canvas.rect(inset_x, inset_y, width - inset_x, height - inset_y, rgb("#ffffff"))
    canvas.frame(inset_x, inset_y, width - inset_x, height - inset_y, rgb("#9fb0c4"))
    return canvas


def certificate(width, height):
    """The second picture's placeholder: a written page."""
    canvas = framed_panel(width, height, "#eef2f6", "#b8c4d2", 20, 18)
    for y in range(34, height - 30, 10):
        canvas.rect(30, y, width - 30, y + 2, rgb("#c9d3de"))
    canvas.ellipse(width - 36, height - 34, 8, 8, rgb("#e5a3a3"))
    return canvas


def landscape(width, height):
    """A product without its picture: an empty frame with hills and a sun."""
    canvas = framed_panel(width, height, "#f2f4f7", "#c3ccd6", 18, 24)
    canvas.ellipse(width - 32, 36, 5, 5, rgb("#f0c24a"))
    canvas.polygon([(19, height - 25), (36, 44), (50, height - 25)], rgb("#9fbf8f"))
    canvas.polygon([(38, height - 25), (56, 50), (width - 19, height - 25)], rgb("#7fa870"))
    return canvas


def banner(width, height):
    """The agent home's banner: a sky of blue with light rings."""
    canvas = Canvas(width, height, rgb("#1f4777"))
    canvas.horizontal_gradient(rgb("#1f4777"), rgb("#5a8dc4"))
    for cx, cy, r, tone in ((80, 50, 46, "#3c6da3"), (150, 8, 30, "#355f92"), (560, 30, 70, "#6a9bd0"),
                            (640, 58, 36, "#7aa8da")):
        canvas.ellipse(cx, cy, r, r, rgb(tone))
        canvas.ellipse(cx, cy, r - 6, r - 6, canvas.pixels[0][min(cx, width - 1)])
    canvas.rect(0, height - 4, width, height, rgb("#f0c24a"))
    return canvas


def weave(width, height):
    """Behind the dictionary forms: pale blue with faint diagonals."""
    canvas = Canvas(width, height, rgb("#eef4fb"))
    for y in range(height):
        for x in range(width):
            if (x - y) % 16 == 0:
                canvas.put(x, y, rgb("#dfe9f5"))
    return canvas


GIFS = {
    "vemo/admin_denglu/Image/lan1.gif": lambda: strip(8, 28, "#3d6fa3", "#1f4777"),
    "vemo/admin_denglu/Image/forumHeaderBackground.gif": lambda: strip(8, 28, "#35669a", "#1b426c"),
    "vemo/admin_denglu/Image/forum_footer.gif": lambda: strip(8, 20, "#355f92", "#1f4777"),
    "vemo/admin_denglu/Image/titlebg.gif": lambda: strip(8, 24, "#e6eff9", "#bed4ec"),
    "vemo/admin_denglu/Image/xbb.gif": lambda: strip(8, 22, "#fff8e3", "#f5e4ae"),
    "vemo/admin_denglu/Image/bg.gif": lambda: paper("#f8fafd", "#eff3f9"),
    "vemo/admin_denglu/images/bg.gif": lambda: paper("#f9fbfd", "#f0f4f9"),
    "vemo/admin_denglu/images/bg1.gif": lambda: strip(8, 26, "#2f5f93", "#193f69"),
    "vemo/admin_denglu/images/top_bg.gif": lambda: strip(8, 22, "#f3f7fc", "#d2e1f2"),
    "vemo/admin_denglu/images/topBar_bg.gif": lambda: strip(8, 24, "#eef4fb", "#cbdbee"),
    "vemo/admin_denglu/images/topBar_bg1.gif": lambda: strip(8, 24, "#f7f3e8", "#e4d9bd"),
    "vemo/admin_denglu/images/lydown.gif": lambda: strip(8, 35, "#f6f9fd", "#d6e4f4"),
    "vemo/admin_denglu/images/plus.gif": lambda: size_button(True),
    "vemo/admin_denglu/images/minus.gif": lambda: size_button(False),
    # /vemo/admin_denglu/inc/ is a link to the site's inc/.
    "inc/admin_bg_1.gif": lambda: Canvas(8, 8, rgb("#9fb9d6")),
    "vemo/fzdl/images/admin_bg_1.gif": lambda: Canvas(8, 8, rgb("#9fb9d6")),
    "vemo/fzdl/images/shdl.gif": lambda: banner(670, 60),
    "vemo/fzdl/inc/11.gif": folder,
    "vemo/fzdl/inc/-.gif": branch,
    "vemo/xsnews/images/bg.gif": lambda: paper("#f9fafc", "#f0f2f6"),
    "vemo/images/jl.gif": lambda: certificate(107, 133),
    "vemo/useim/jt.gif": arrow,
    "vemo/shop/pic/noimages.gif": lambda: landscape(90, 90),
}

JPEGS = {
    "vemo/images/no.jpg": lambda: person(120, 140),
    "vemo/admin_denglu/Image/bj3.jpg": lambda: weave(64, 64),
}


def main():
    for pictures, encode in ((GIFS, gif_bytes), (JPEGS, jpeg_bytes)):
        for name, draw in pictures.items():
            path = os.path.join(SITE, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(encode(draw()))
            print("wrote site/" + name)


if __name__ == "__main__":
    main()
