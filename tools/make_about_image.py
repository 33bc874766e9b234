#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program picture of the about window (56 x 64 pixels, PNG with
transparency) into resources/png/TAVOSHELL_ABOUT_IMAGE.png: a test sheet with
three answer boxes, two of them ticked, and a pencil.

    tools/make_about_image.py [--scale N]

The picture is drawn from polygons with 4 x 4 samples per pixel; --scale also
writes an enlarged copy beside it (..._xN.png) for looking at.
"""
import argparse
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 56, 64
SAMPLES = 4


def rounded_rect(x0, y0, x1, y1, r, steps=6):
    points = []
    for cx, cy, start in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0),
                          (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def stroke(points, width):
    """A polyline as one polygon per segment, with round-ish joins."""
    polys = []
    half = width / 2
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * half, dx / length * half
        ex, ey = dx / length * half * 0.6, dy / length * half * 0.6
        polys.append([(ax + nx - ex, ay + ny - ey), (bx + nx + ex, by + ny + ey),
                      (bx - nx + ex, by - ny + ey), (ax - nx - ex, ay - ny - ey)])
    return polys


def inside(poly, x, y):
    result = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def shapes():
    paper = (255, 255, 255, 255)
    edge = (110, 120, 140, 255)
    box = (70, 90, 140, 255)
    line = (180, 188, 204, 255)
    tick = (30, 150, 60, 255)
    items = []
    # The sheet with its folded corner, drawn as an outline under the paper.
    sheet = [(4, 3), (36, 3), (46, 13), (46, 60), (4, 60)]
    outline = [(3, 2), (36.4, 2), (47, 12.6), (47, 61), (3, 61)]
    items.append((outline, edge))
    items.append((sheet, paper))
    items.append(([(36, 3), (36, 13), (46, 13)], (220, 226, 236, 255)))
    items += [(p, edge) for p in stroke([(36, 3), (36, 13), (46, 13)], 1.0)]
    # Three answers: a box and a line of text each.
    for i, y in enumerate((18, 31, 44)):
        items.append((rounded_rect(9, y, 17, y + 8, 1.5), box))
        items.append((rounded_rect(10.2, y + 1.2, 15.8, y + 6.8, 0.8), paper))
        items.append((rounded_rect(21, y + 2.5, 40 - 6 * (i == 1), y + 5.5, 1.5), line))
        if i != 1:
            items += [(p, tick) for p in stroke([(10, y + 3.5), (13, y + 7), (19.5, y - 2)], 2.6)]
    # The pencil across the lower right corner.
    angle = math.radians(-55)
    ux, uy = math.cos(angle), math.sin(angle)
    vx, vy = -uy, ux
    tipx, tipy = 33.5, 57.5

    def at(s, t):
        return (tipx + ux * s + vx * t, tipy + uy * s + vy * t)

    items.append(([at(0, 0), at(6, -3), at(6, 3)], (235, 200, 150, 255)))
    items.append(([at(0, 0), at(2.2, -1.1), at(2.2, 1.1)], (40, 40, 40, 255)))
    items.append(([at(6, -3), at(26, -3), at(26, 3), at(6, 3)], (245, 190, 40, 255)))
    items.append(([at(6, -0.6), at(26, -0.6), at(26, 0.6), at(6, 0.6)], (215, 150, 20, 255)))
    items.append(([at(26, -3), at(29, -3), at(29, 3), at(26, 3)], (170, 170, 180, 255)))
    items.append(([at(29, -3), at(32, -3), at(32, 3), at(29, 3)], (230, 120, 140, 255)))
    return items


def render():
    items = shapes()
    pixels = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = (0, 0, 0, 0)
                    for poly, c in items:
                        if inside(poly, x, y):
                            colour = c
                    a = colour[3] / 255
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [round(acc[k] / acc[3]) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append((*rgb, round(alpha * 255)))
        pixels.append(row)
    return pixels


def write_png(path, pixels, scale=1):
    height = len(pixels) * scale
    width = len(pixels[0]) * scale
    raw = bytearray()
    for row in pixels:
        line = bytearray([0])
        for p in row:
            line += bytes(p) * scale
        for _ in range(scale):
            raw += line

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--scale', type=int, default=0)
    args = parser.parse_args()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    target = os.path.join(root, 'resources', 'png', 'TAVOSHELL_ABOUT_IMAGE.png')
    pixels = render()
    write_png(target, pixels)
    if args.scale > 1:
        write_png(target.replace('.png', '_x%d.png' % args.scale), pixels, args.scale)


if __name__ == '__main__':
    main()
