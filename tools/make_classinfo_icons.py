#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the 16 x 16 icons of the class-info binary properties.

Each icon is written as a complete BMP file into resources/classinfo, named
<RegistryName>_<category>_<property>.bmp. The question kinds' icons
(catQuestion Icon) are 4 bits per pixel on the standard 16-colour palette; the
command and stored-object icons (Icon16) are 24 bits per pixel. The
background is magenta, and the top-left pixel is always background, because
tool bars take the colour of that pixel as transparent.

    tools/make_classinfo_icons.py [--preview sheet.png]

--preview also writes an enlarged contact sheet of every icon, for looking at.
"""
import argparse
import math
import os
import struct
import zlib

SIZE = 16

# The standard 16-colour palette, in index order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# One letter per colour. The first sixteen are the palette above; the rest
# exist only in 24-bit icons.
COLOURS = {
    '.': (255, 0, 255),  # background, shown transparent
    'k': (0, 0, 0), 'R': (128, 0, 0), 'G': (0, 128, 0), 'o': (128, 128, 0),
    'n': (0, 0, 128), 'p': (128, 0, 128), 't': (0, 128, 128), 's': (192, 192, 192),
    'g': (128, 128, 128), 'r': (255, 0, 0), 'l': (0, 255, 0), 'y': (255, 255, 0),
    'b': (0, 0, 255), 'a': (0, 255, 255), 'w': (255, 255, 255),
    'O': (240, 140, 20), 'B': (90, 150, 240), 'Y': (255, 236, 150), 'W': (150, 95, 40),
    'L': (232, 232, 232), 'D': (70, 70, 70), 'E': (30, 160, 60), 'F': (200, 225, 255),
    'C': (60, 110, 200), 'T': (210, 170, 90),
}


class Canvas:
    def __init__(self):
        self.px = [['.'] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, edge, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border:
                    self.put(x, y, edge)
                elif fill:
                    self.put(x, y, fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if (x0, y0) == (x1, y1):
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - cx, y - cy)
                if r - width < d <= r:
                    self.put(x, y, c)

    def art(self, x0, y0, rows):
        """Paints a small picture given as text rows; blanks leave pixels alone."""
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c != ' ':
                    self.put(x0 + dx, y0 + dy, c)


# --- question kinds (16 colours) --------------------------------------------

def choice_question():
    # A list of three options, the first and the last chosen.
    c = Canvas()
    for top, chosen, length in ((1, True, 14), (6, False, 12), (11, True, 13)):
        c.rect(1, top, 4, top + 3, 'n', 'G' if chosen else 'w')
        c.hline(7, length, top + 1, 'g')
        c.hline(7, length - 3, top + 2, 'g')
    return c


def input_question():
    # A sunken entry field with typed letters and the text cursor.
    c = Canvas()
    c.rect(0, 3, 15, 12, 'g', 'w')
    c.hline(1, 14, 4, 'k')
    c.vline(1, 4, 11, 'k')
    c.art(3, 6, [' bb  b   ',
                 '   b b   ',
                 ' bbb bbb ',
                 'b  b b  b',
                 ' bbb bbb '])
    c.vline(13, 5, 10, 'k')
    return c


def matching_question():
    # Two columns of items joined crosswise by lines.
    c = Canvas()
    c.line(3, 3, 12, 12, 'k')
    c.line(3, 8, 12, 3, 'k')
    c.line(3, 12, 12, 8, 'k')
    for y in (2, 7, 11):
        c.rect(0, y, 3, y + 2, 'n', 'b')
        c.rect(12, y, 15, y + 2, 'R', 'r')
    return c


def ordering_question():
    # Bars from short to long beside an arrow pointing down the order.
    c = Canvas()
    c.vline(2, 1, 11, 'k')
    c.vline(3, 1, 11, 'k')
    c.art(0, 10, ['kkkkkk', ' kkkk ', '  kk  '])
    for top, right, colour in ((1, 9, 'a'), (6, 12, 't'), (11, 15, 'n')):
        c.rect(6, top, right, top + 3, 'k', colour)
    return c


def classification_question():
    # Two trays, each holding the items of its own kind; one more of each above.
    c = Canvas()
    for x0, edge, item in ((0, 'R', 'r'), (9, 'n', 'b')):
        c.vline(x0, 8, 15, 'k')
        c.vline(x0 + 6, 8, 15, 'k')
        c.hline(x0, x0 + 6, 15, 'k')
        c.rect(x0 + 1, 12, x0 + 2, 14, edge, item)
        c.rect(x0 + 4, 12, x0 + 5, 14, edge, item)
        c.rect(x0 + 2, 9, x0 + 4, 11, edge, item)
    c.rect(2, 1, 4, 3, 'R', 'r')
    c.vline(3, 4, 6, 'k')
    c.rect(11, 1, 13, 3, 'n', 'b')
    c.vline(12, 4, 6, 'k')
    return c


# --- commands, stored objects and windows (24 bits) ---------------------------

def profiles_card(c, x0=0, y0=1):
    """A profile: a card with a coloured header and lines of settings."""
    c.rect(x0, y0, x0 + 11, y0 + 13, 'D', 'w')
    c.hline(x0 + 1, x0 + 10, y0 + 1, 'C')
    c.hline(x0 + 1, x0 + 10, y0 + 2, 'C')
    for i, length in enumerate((8, 6, 7, 5)):
        y = y0 + 4 + 2 * i
        c.put(x0 + 2, y, 'E')
        c.hline(x0 + 4, x0 + 1 + length, y, 'g')


def edit_profiles():
    c = Canvas()
    profiles_card(c)
    # A pencil across the card's lower right corner.
    for i in range(7):
        x, y = 14 - i, 5 + i
        c.put(x, y, 'O')
        c.put(x + 1, y, 'W')
        c.put(x, y + 1, 'O')
    c.put(15, 4, 'r')
    c.put(14, 4, 'r')
    c.put(15, 5, 'r')
    c.art(6, 12, ['Y ', 'YD', 'D '])
    return c


def run_test():
    c = Canvas()
    for y in range(1, 15):
        half = 7 - abs(y - 7.5) + 0.5
        for x in range(3, 3 + int(half * 1.6)):
            c.put(x, y, 'l' if x > 3 and y not in (1, 14) else 'G')
    # Outline the right edge for a crisp point.
    for y in range(1, 15):
        xs = [x for x in range(SIZE) if c.px[y][x] != '.']
        if xs:
            c.put(max(xs), y, 'G')
            c.put(3, y, 'G')
    return c


def window(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, 'D', 'w')
    for y in (y0 + 1, y0 + 2):
        c.hline(x0 + 1, x1 - 1, y, 'C')
    c.put(x1 - 2, y0 + 1, 'w')


def export_exe():
    # A program window with an arrow leaving it.
    c = Canvas()
    window(c, 0, 1, 11, 11)
    c.art(2, 5, ['gggggg', 'gggg  ', 'ggggg '])
    c.art(6, 7, ['      G  ',
                 '      GG ',
                 'GGGGGGEEG',
                 'GEEEEEEEEG',
                 'GEEEEEEEEG',
                 'GGGGGGEEG',
                 '      GG ',
                 '      G  '])
    return c


def export_html():
    # The globe of the web.
    c = Canvas()
    c.disc(7.5, 7.5, 7.2, 'B')
    c.art(3, 3, ['  EE    ',
                 ' EEEEE  ',
                 'EEEE    ',
                 ' EEE  EE',
                 '  EE EEE',
                 '  E  EEE',
                 '      EE',
                 '     EE '])
    c.ring(7.5, 7.5, 7.2, 'n')
    c.vline(7, 1, 14, 'F')
    c.hline(1, 14, 7, 'F')
    return c


def export_gift():
    # A text page of questions with the braces of their answers.
    c = Canvas()
    c.rect(1, 0, 14, 15, 'D', 'w')
    c.hline(3, 9, 3, 'g')
    c.hline(3, 7, 6, 'g')
    c.art(2, 8, [' OO      OO ',
                 ' O        O ',
                 ' O        O ',
                 'O          O',
                 ' O        O ',
                 ' O        O ',
                 ' OO      OO '])
    return c


def export_moodle():
    # A bank of questions: a page with a cap of learning above it.
    c = Canvas()
    c.rect(2, 6, 13, 15, 'D', 'w')
    c.hline(4, 11, 9, 'g')
    c.hline(4, 9, 12, 'g')
    c.art(1, 0, ['      OO      ',
                 '    OOOOOO    ',
                 '  OOOOOOOOOO  ',
                 'OOOOOOOOOOOOOO',
                 '   OOOOOOOO  W',
                 '   OOOOOOOO  W'])
    return c


def print_test():
    c = Canvas()
    c.rect(4, 0, 11, 5, 'D', 'w')  # the sheet going in
    c.hline(6, 9, 2, 'g')
    c.rect(0, 5, 15, 11, 'D', 's')  # the body
    c.hline(1, 14, 6, 'L')
    c.put(13, 7, 'l')
    c.put(12, 7, 'l')
    c.hline(2, 13, 9, 'D')
    c.rect(3, 10, 12, 15, 'D', 'w')  # the printed sheet
    c.hline(5, 10, 12, 'k')
    c.hline(5, 8, 14, 'k')
    return c


def profile_collection():
    # A stack of profile cards.
    c = Canvas()
    c.rect(4, 0, 15, 11, 'D', 'L')
    c.hline(5, 14, 1, 'T')
    c.rect(2, 2, 13, 13, 'D', 'F')
    c.hline(3, 12, 3, 'O')
    c.rect(0, 4, 11, 15, 'D', 'w')
    c.hline(1, 10, 5, 'C')
    c.hline(1, 10, 6, 'C')
    for i, length in enumerate((7, 5, 6, 4)):
        y = 8 + 2 * i - (1 if i == 3 else 0)
        c.put(2, y, 'E')
        c.hline(4, 3 + length, y, 'g')
    return c


def archived_work():
    # A student's finished work: a page with a mark written on it.
    c = Canvas()
    c.rect(1, 0, 12, 15, 'D', 'w')
    for y in (3, 5, 7, 9):
        c.hline(3, 10, y, 'g')
    c.ring(11, 11, 4.6, 'r', 1.4)
    c.art(10, 9, ['rrr', 'r  ', 'rr ', '  r', 'rr '])
    return c


def test_sheet():
    # A test: a page with a folded corner and questions to tick.
    c = Canvas()
    c.art(2, 0, ['DDDDDDDDD   ',
                 'DwwwwwwwDD  ',
                 'DwwwwwwwDLD ',
                 'DwwwwwwwDDDD'])
    c.rect(2, 3, 13, 15, 'D', 'w')
    c.hline(3, 10, 3, 'w')
    for y, ticked in ((5, True), (9, False), (13, True)):
        c.rect(4, y - 1, 6, y + 1, 'C', 'w')
        if ticked:
            c.put(5, y, 'E')
        c.hline(8, 11, y, 'g')
    return c


def stored_question():
    # A question mark on a blue disc.
    c = Canvas()
    c.disc(7.5, 7.5, 7.3, 'C')
    c.ring(7.5, 7.5, 7.3, 'n')
    c.art(5, 3, [' www ',
                 'ww ww',
                 '   ww',
                 '  ww ',
                 '  ww ',
                 '     ',
                 '  ww ',
                 '  ww '])
    return c


def folder():
    c = Canvas()
    c.art(0, 2, ['.WWWWW..........',
                 'WYYYYYW.........'])
    c.rect(0, 3, 15, 14, 'W', 'Y')
    c.hline(1, 14, 5, 'y')
    c.rect(0, 6, 15, 14, 'W', 'y')
    c.hline(1, 14, 7, 'Y')
    return c


def view_archived_profile():
    # A profile card under a magnifying glass.
    c = Canvas()
    profiles_card(c, 0, 1)
    c.disc(10, 8, 3.6, 'F')
    c.ring(10, 8, 3.6, 'k', 1.2)
    for i in range(4):
        c.put(12 + i, 11 + i, 'W')
        c.put(13 + i, 11 + i, 'W')
    return c


ICONS = [
    # (resource name, drawing, bits per pixel)
    ('TestQuestion_catQuestion_Icon', choice_question, 4),
    ('SimpleQuestion_catQuestion_Icon', input_question, 4),
    ('BindQuestion_catQuestion_Icon', matching_question, 4),
    ('SequenceQuestion_catQuestion_Icon', ordering_question, 4),
    ('ArrangeQuestion_catQuestion_Icon', classification_question, 4),
    ('tvEditTestProfilesFromEditorCommand_catTestEditorCommand_Icon16', edit_profiles, 24),
    ('tvRunTestFromEditorCommand_catTestEditorCommand_Icon16', run_test, 24),
    ('tvExportTestToExeFromEditorCommand_catTestEditorCommand_Icon16', export_exe, 24),
    ('tvExportTestToHtmlFromEditorCommand_catTestEditorCommand_Icon16', export_html, 24),
    ('tvExportTestToGiftFromEditorCommand_catTestEditorCommand_Icon16', export_gift, 24),
    ('tvExportTestToMoodleFromEditorCommand_catTestEditorCommand_Icon16', export_moodle, 24),
    ('tvPrintTestFromEditorCommand_catTestEditorCommand_Icon16', print_test, 24),
    ('tvTestProfileCollection_catStoredObject_Icon16', profile_collection, 24),
    ('tvArcTest_catStoredObject_Icon16', archived_work, 24),
    ('tvTest_catStoredObject_Icon16', test_sheet, 24),
    ('StoredQuestion_catStoredObject_Icon16', stored_question, 24),
    ('Dir_catStoredObject_Icon16', folder, 24),
    # The same commands offered in the navigator look the same there.
    ('tvEditTestProfilesCommand_catNavigatorCommand_Icon16', edit_profiles, 24),
    ('tvRunTestCommand_catNavigatorCommand_Icon16', run_test, 24),
    ('tvExportTestToExeCommand_catNavigatorCommand_Icon16', export_exe, 24),
    ('tvViewArchivedProfileCommand_catNavigatorCommand_Icon16', view_archived_profile, 24),
]


def bmp(canvas, bits):
    """A complete BMP file: file header, BITMAPINFOHEADER, palette, rows bottom-up."""
    assert canvas.px[0][0] == '.', 'the top-left pixel must be background'
    rows = []
    for y in reversed(range(SIZE)):
        if bits == 4:
            indexes = [VGA.index(COLOURS[c]) for c in canvas.px[y]]
            row = bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, SIZE, 2))
        else:
            row = b''.join(bytes((b, g, r)) for r, g, b in (COLOURS[c] for c in canvas.px[y]))
        row += b'\0' * (-len(row) % 4)
        rows.append(row)
    pixels = b''.join(rows)
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in VGA) if bits == 4 else b''
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, bits, 0, len(pixels), 2835, 2835,
                       16 if bits == 4 else 0, 0)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def png(width, height, rgb_rows):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rgb_rows)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def preview(canvases, path, scale=8, gap=4):
    """Every icon enlarged side by side, background shown light grey."""
    cols = 5
    cell = SIZE * scale + gap
    lines = (len(canvases) + cols - 1) // cols
    width, height = cols * cell + gap, lines * cell + gap
    image = [[(255, 255, 255)] * width for _ in range(height)]
    for n, canvas in enumerate(canvases):
        ox, oy = gap + (n % cols) * cell, gap + (n // cols) * cell
        for y in range(SIZE * scale):
            for x in range(SIZE * scale):
                c = canvas.px[y // scale][x // scale]
                image[oy + y][ox + x] = (215, 215, 215) if c == '.' else COLOURS[c]
    with open(path, 'wb') as f:
        f.write(png(width, height, image))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--preview', help='also write an enlarged contact sheet (PNG)')
    args = parser.parse_args()
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'classinfo')
    canvases = []
    for name, draw, bits in ICONS:
        canvas = draw()
        canvases.append(canvas)
        with open(os.path.join(out, name + '.bmp'), 'wb') as f:
            f.write(bmp(canvas, bits))
    if args.preview:
        preview(canvases, args.preview)


if __name__ == '__main__':
    main()
