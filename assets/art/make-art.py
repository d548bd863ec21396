#!/usr/bin/env python3
"""Writes the SVG art of the Sorvan asset library into this folder.

The drawings use only what the client's SVG rasterizer draws: paths, basic
shapes, strokes and linear/radial gradients (no text, filters, masks or clip
paths). Captions are text fields of the catalogue, not part of the art.

Run it again after changing a drawing: python3 make-art.py
"""

import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

NAVY = "#214484"
DEEP = "#124070"
DARK = "#0b2a52"
ACCENT = "#ff3300"
ACCENT_L = "#ff6a33"
PALE = "#eef3fa"
LINE = "#dbe3ef"
MID = "#3d6fc4"


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def user_space(defs, w, h):
    """Gradients in canvas units: the rasterizer misplaces bounding-box ones.

    A gradient written with fractions (0..1) is stretched over the canvas;
    one made with a box= already carries its own coordinates."""
    def lin_fix(m):
        attrs = dict(re.findall(r'(\w+)="([^"]*)"', m.group(1)))
        return ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" '
                'x2="%s" y2="%s">' % (attrs["id"], f(float(attrs["x1"]) * w),
                                      f(float(attrs["y1"]) * h), f(float(attrs["x2"]) * w),
                                      f(float(attrs["y2"]) * h)))

    def rad_fix(m):
        attrs = dict(re.findall(r'(\w+)="([^"]*)"', m.group(1)))
        return ('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">' %
                (attrs["id"], f(float(attrs["cx"]) * w), f(float(attrs["cy"]) * h),
                 f(float(attrs["r"]) * max(w, h))))

    defs = re.sub(r'<linearGradient ((?:(?!gradientUnits)[^>])*)>', lin_fix, defs)
    return re.sub(r'<radialGradient ((?:(?!gradientUnits)[^>])*)>', rad_fix, defs)


def svg(w, h, body, defs=""):
    defs = user_space(defs, w, h)
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" '
            'viewBox="0 0 %s %s">%s%s</svg>\n' % (f(w), f(h), f(w), f(h), d, body))


def write(name, text):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1, box=None):
    """A linear gradient; with box=(x, y, w, h) the fractions are of that box."""
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' %
                (f(o), c, f(a)) for o, c, a in stops)
    units = ""
    if box:
        bx, by, bw, bh = box
        x1, y1, x2, y2 = bx + x1 * bw, by + y1 * bh, bx + x2 * bw, by + y2 * bh
        units = 'gradientUnits="userSpaceOnUse" '
    return ('<linearGradient id="%s" %sx1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' %
            (id_, units, f(x1), f(y1), f(x2), f(y2), s))


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, absolute=False):
    """A radial gradient; absolute=True takes canvas coordinates."""
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' %
                (f(o), c, f(a)) for o, c, a in stops)
    units = 'gradientUnits="userSpaceOnUse" ' if absolute else ""
    return ('<radialGradient id="%s" %scx="%s" cy="%s" r="%s">%s</radialGradient>' %
            (id_, units, f(cx), f(cy), f(r), s))


def rect(x, y, w, h, fill, rx=0, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, extra)


def circle(cx, cy, r, fill, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>' % (f(cx), f(cy), f(r), fill, extra)


def poly(points, fill, extra=""):
    return '<polygon points="%s" fill="%s" %s/>' % (
        " ".join("%s,%s" % (f(x), f(y)) for x, y in points), fill, extra)


def path(d, fill, extra=""):
    return '<path d="%s" fill="%s" %s/>' % (d, fill, extra)


def star_points(cx, cy, r, inner=0.42, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def ball(cx, cy, r, skin="#ffffff", ink=NAVY, outline=None):
    """A classic football: a central patch, five rim patches and seams."""
    out = []
    if outline:
        out.append(circle(cx, cy, r + r * 0.08, outline))
    out.append(circle(cx, cy, r, skin))
    pent = [(cx + 0.36 * r * math.cos(math.radians(-90 + 72 * k)),
             cy + 0.36 * r * math.sin(math.radians(-90 + 72 * k))) for k in range(5)]
    sw = max(0.8, r * 0.06)
    for k in range(5):
        a = math.radians(-90 + 72 * k)
        x1, y1 = pent[k]
        out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"/>' % (
            f(x1), f(y1), f(cx + 0.78 * r * math.cos(a)), f(cy + 0.78 * r * math.sin(a)),
            ink, f(sw)))
        b = math.radians(-90 + 72 * k + 36)
        p1 = (cx + r * math.cos(b - 0.36), cy + r * math.sin(b - 0.36))
        p2 = (cx + r * math.cos(b + 0.36), cy + r * math.sin(b + 0.36))
        q1 = (cx + 0.8 * r * math.cos(b - 0.28), cy + 0.8 * r * math.sin(b - 0.28))
        q2 = (cx + 0.8 * r * math.cos(b + 0.28), cy + 0.8 * r * math.sin(b + 0.28))
        out.append(path("M%s,%s A%s,%s 0 0 1 %s,%s L%s,%s L%s,%s Z" % (
            f(p1[0]), f(p1[1]), f(r), f(r), f(p2[0]), f(p2[1]), f(q2[0]), f(q2[1]),
            f(q1[0]), f(q1[1])), ink))
    out.append(poly(pent, ink))
    return "".join(out)


# ---------------------------------------------------------------- club crests

def shape_points(kind, s):
    """Convex outline of a crest in an s x s square."""
    if kind == "circle":
        return [(s / 2 + s * 0.47 * math.cos(2 * math.pi * i / 64),
                 s / 2 + s * 0.47 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
    if kind == "shield":
        pts = [(s * 0.1, s * 0.06), (s * 0.9, s * 0.06)]
        for i in range(17):
            t = i / 16
            # right side: straight, then a curve into the point at the bottom
            x = s * (0.9 - 0.4 * t ** 1.8)
            y = s * (0.06 + 0.45 * min(1, t * 2.2) + 0.45 * t ** 1.2 * (1 if t > 0 else 0))
            pts.append((x, min(y, s * 0.96)))
        right = pts[2:]
        left = [(s - x, y) for x, y in reversed(right)]
        return pts[:2] + right + left[1:]
    if kind == "hexagon":
        return [(s / 2 + s * 0.48 * math.cos(math.radians(90 + 60 * i)),
                 s / 2 + s * 0.48 * math.sin(math.radians(90 + 60 * i))) for i in range(6)]
    if kind == "octagon":
        return [(s / 2 + s * 0.49 * math.cos(math.radians(22.5 + 45 * i)),
                 s / 2 + s * 0.49 * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    if kind == "rounded":
        pts = []
        r = s * 0.16
        m = s * 0.05
        corners = [(s - m - r, m + r, -90), (s - m - r, s - m - r, 0),
                   (m + r, s - m - r, 90), (m + r, m + r, 180)]
        for cx, cy, a0 in corners:
            for i in range(7):
                a = math.radians(a0 + 15 * i)
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return pts
    raise ValueError(kind)


def scaled(points, k, s):
    c = s / 2
    return [(c + (x - c) * k, c + (y - c) * k) for x, y in points]


def clip(subject, clipper):
    """Sutherland-Hodgman: a polygon clipped by a convex polygon."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def cross(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        if abs(den) < 1e-12:
            return q
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    # clipper must be clockwise in screen space (y down) for inside() above
    area = sum(clipper[i][0] * clipper[(i + 1) % len(clipper)][1] -
               clipper[(i + 1) % len(clipper)][0] * clipper[i][1] for i in range(len(clipper)))
    if area < 0:
        clipper = list(reversed(clipper))
    out = subject
    for i in range(len(clipper)):
        a, b = clipper[i], clipper[(i + 1) % len(clipper)]
        inp, out = out, []
        if not inp:
            break
        prev = inp[-1]
        for cur in inp:
            if inside(cur, a, b):
                if not inside(prev, a, b):
                    out.append(cross(prev, cur, a, b))
                out.append(cur)
            elif inside(prev, a, b):
                out.append(cross(prev, cur, a, b))
            prev = cur
    return out


def pattern_polys(kind, s, colors):
    """Convex pieces of a field pattern, each with its colour."""
    a, b = colors[0], colors[1]
    R = lambda x, y, w, h: [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    if kind == "plain":
        return [(R(0, 0, s, s), a)]
    if kind == "vstripes":
        n = 7
        return [(R(i * s / n, 0, s / n + 0.3, s), a if i % 2 == 0 else b) for i in range(n)]
    if kind == "wide":
        n = 5
        return [(R(i * s / n, 0, s / n + 0.3, s), a if i % 2 == 0 else b) for i in range(n)]
    if kind == "hoops":
        n = 7
        return [(R(0, i * s / n, s, s / n + 0.3), a if i % 2 == 0 else b) for i in range(n)]
    if kind == "halves":
        return [(R(0, 0, s / 2, s), a), (R(s / 2, 0, s / 2, s), b)]
    if kind == "quarters":
        h = s / 2
        return [(R(0, 0, h, h), a), (R(h, 0, h, h), b), (R(0, h, h, h), b), (R(h, h, h, h), a)]
    if kind == "sash":
        w = s * 0.2
        return [(R(0, 0, s, s), a), ([(0, s * 0.15), (w, 0), (s, s * 0.85), (s - w, s)], b)]
    if kind == "band":
        return [(R(0, 0, s, s), a), (R(0, s * 0.38, s, s * 0.24), b)]
    if kind == "chief":
        return [(R(0, 0, s, s), a), (R(0, 0, s, s * 0.34), b)]
    if kind == "cross":
        return [(R(0, 0, s, s), a), (R(s * 0.41, 0, s * 0.18, s), b), (R(0, s * 0.41, s, s * 0.18), b)]
    if kind == "chevron":
        t = s * 0.16
        return [(R(0, 0, s, s), a),
                ([(0, s * 0.38), (s / 2, s * 0.78), (s / 2, s * 0.78 + t), (0, s * 0.38 + t)], b),
                ([(s / 2, s * 0.78), (s, s * 0.38), (s, s * 0.38 + t), (s / 2, s * 0.78 + t)], b)]
    raise ValueError(kind)


def emblem(kind, s, color, ink):
    c = s / 2
    if kind == "none":
        return ""
    if kind == "star":
        return poly(star_points(c, c * 1.02, s * 0.2), color,
                    'stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (ink, f(s * 0.02)))
    if kind == "ball":
        return ball(c, c * 1.02, s * 0.17, "#ffffff", "#1b1b1b", outline=ink)
    if kind == "bolt":
        pts = [(0.56, 0.26), (0.38, 0.53), (0.5, 0.53), (0.43, 0.76), (0.63, 0.46), (0.51, 0.46),
               (0.6, 0.26)]
        return poly([(x * s, y * s) for x, y in pts], color,
                    'stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (ink, f(s * 0.015)))
    if kind == "ring":
        return (circle(c, c, s * 0.2, "none",
                       'stroke="%s" stroke-width="%s"' % (ink, f(s * 0.1))) +
                circle(c, c, s * 0.2, "none", 'stroke="%s" stroke-width="%s"' % (color, f(s * 0.06))))
    if kind == "stars3":
        return "".join(poly(star_points(c + dx * s, c + dy * s, s * 0.1), color,
                            'stroke="%s" stroke-width="%s"' % (ink, f(s * 0.012)))
                       for dx, dy in ((-0.17, 0.04), (0, -0.06), (0.17, 0.04)))
    if kind == "sun":
        rays = "".join(poly([(c + s * 0.28 * math.cos(math.radians(a)),
                              c + s * 0.28 * math.sin(math.radians(a))),
                             (c + s * 0.14 * math.cos(math.radians(a + 14)),
                              c + s * 0.14 * math.sin(math.radians(a + 14))),
                             (c + s * 0.14 * math.cos(math.radians(a - 14)),
                              c + s * 0.14 * math.sin(math.radians(a - 14)))], color)
                       for a in range(0, 360, 45))
        return rays + circle(c, c, s * 0.14, color, 'stroke="%s" stroke-width="%s"' % (ink, f(s * 0.02)))
    if kind == "tower":
        u = s / 100
        pts = [(34, 74), (34, 40), (30, 40), (30, 28), (37, 28), (37, 33), (44, 33), (44, 28),
               (56, 28), (56, 33), (63, 33), (63, 28), (70, 28), (70, 40), (66, 40), (66, 74)]
        door = rect(45 * u, 56 * u, 10 * u, 18 * u, ink, 5 * u)
        return poly([(x * u, y * u) for x, y in pts], color,
                    'stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (ink, f(s * 0.015))) + door
    if kind == "wave":
        u = s / 100
        d = "".join("M%s,%s q%s,%s %s,0 t%s,0 t%s,0 " % (
            f(26 * u), f(y * u), f(8 * u), f(-8 * u), f(16 * u), f(16 * u), f(16 * u))
            for y in (42, 54, 66))
        return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' %
                (d, color, f(5 * u)))
    raise ValueError(kind)


CRESTS = {
    1: ("shield", "#0d1b33", ("vstripes", ("#d7191f", "#ffffff")), "star", "#ffc400"),
    2: ("circle", "#0f3a8c", ("plain", ("#1f63c8", "#ffffff")), "ball", "#ffffff"),
    3: ("shield", "#0b4a24", ("halves", ("#ffcc00", "#0a8a3a")), "star", "#ffffff"),
    4: ("hexagon", "#1a1a1a", ("sash", ("#ff7a00", "#14284b")), "ball", "#ffffff"),
    5: ("circle", "#0a1830", ("hoops", ("#14284b", "#d62b2b")), "star", "#ffffff"),
    6: ("shield", "#14507a", ("hoops", ("#5ab4e5", "#ffffff")), "wave", "#0c3760"),
    7: ("rounded", "#0b5a2a", ("chevron", ("#1e9e4a", "#ffffff")), "tower", "#ffffff"),
    8: ("shield", "#111111", ("wide", ("#1b1b1b", "#ffffff")), "ring", "#e8b400"),
    9: ("circle", "#5c0c18", ("sash", ("#a3162a", "#f2c230")), "ball", "#ffffff"),
    10: ("octagon", "#074a4b", ("cross", ("#0f8b8d", "#ffffff")), "star", "#ffd84d"),
    11: ("shield", "#2e1248", ("chief", ("#5b2a86", "#ffffff")), "bolt", "#ffc933"),
    12: ("circle", "#7d0d0d", ("band", ("#e02424", "#ffffff")), "stars3", "#ffd000"),
    13: ("hexagon", "#111111", ("quarters", ("#e6b400", "#1b1b1b")), "ball", "#ffffff"),
    14: ("shield", "#173a7a", ("sash", ("#ffffff", "#1f4ea8")), "star", "#e4202a"),
    15: ("rounded", "#071a3d", ("hoops", ("#0e2a5c", "#6cb4ee")), "sun", "#ffc400"),
    16: ("circle", "#064d25", ("halves", ("#0b7a3b", "#ffffff")), "bolt", "#e4202a"),
    17: ("shield", "#4a0f18", ("vstripes", ("#7a1f2b", "#7cc3f0")), "ball", "#ffffff"),
    18: ("octagon", "#ff7a00", ("plain", ("#222222", "#ff7a00")), "sun", "#ff7a00"),
    20: ("shield", "#0a3550", ("chevron", ("#00a0c6", "#0e2a5c")), "star", "#ffffff"),
}


def crest(number):
    shape, rim, (pat, colors), emb, emb_color = CRESTS[number]
    s = 100.0
    outer = shape_points(shape, s)
    inner = scaled(outer, 0.86, s)
    body = [poly(outer, rim)]
    body.append(poly(scaled(outer, 0.93, s), "#ffffff", 'fill-opacity="0.9"'))
    for piece, color in pattern_polys(pat, s, colors):
        clipped = clip(piece, inner)
        if len(clipped) >= 3:
            body.append(poly(clipped, color))
    # a soft light from the top left
    body.append(poly(inner, "url(#shine)"))
    body.append(emblem(emb, s, emb_color, rim))
    defs = lin("shine", [(0, "#ffffff", 0.28), (0.55, "#ffffff", 0), (1, "#000000", 0.12)],
               0, 0, 0.6, 1)
    return svg(s, s, "".join(body), defs)


# ---------------------------------------------------------------- event icons

def card(x, y, w, h, top, bottom, rot=0):
    return ('<g transform="rotate(%s %s %s)">' % (f(rot), f(x + w / 2), f(y + h / 2)) +
            rect(x, y, w, h, "url(#c%s)" % top.strip("#"), 2.2,
                 'stroke="#00000033" stroke-width="0.8"') + "</g>"), lin(
        "c" + top.strip("#"), [(0, top, 1), (1, bottom, 1)])


def clock(color, dark):
    body = (circle(17.5, 17, 14.5, "url(#g)", 'stroke="%s" stroke-width="2"' % dark) +
            circle(17.5, 17, 11, "#ffffff", 'fill-opacity="0.92"') +
            '<path d="M17.5,9 V17 L23,20" fill="none" stroke="%s" stroke-width="2.6" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % dark +
            circle(17.5, 17, 1.8, dark))
    return svg(35, 34, body, lin("g", [(0, color, 1), (1, dark, 1)]))


def events():
    yel, yd = card(9.5, 4, 16, 26, "#ffe14d", "#f5b800", 8)
    write("events/yellow-card.svg", svg(35, 34, yel, yd))
    red, rd = card(9.5, 4, 16, 26, "#ff4a3d", "#c8140b", 8)
    write("events/red-card.svg", svg(35, 34, red, rd))
    y2, y2d = card(5, 5, 15, 24, "#ffe14d", "#f5b800", -10)
    r2, r2d = card(14, 4, 15, 24, "#ff4a3d", "#c8140b", 10)
    write("events/second-yellow.svg", svg(35, 34, y2 + r2, y2d + r2d))
    write("events/goal.svg", svg(35, 34, ball(17.5, 17, 14, "#ffffff", "#1b1b1b", outline="#1b1b1b")))
    up = poly([(11, 4), (19, 13), (14, 13), (14, 29), (8, 29), (8, 13), (3, 13)], "url(#u)")
    down = poly([(24, 30), (16, 21), (21, 21), (21, 5), (27, 5), (27, 21), (32, 21)], "url(#d)")
    write("events/substitution.svg",
          svg(35, 34, up + down, lin("u", [(0, "#3ccf6a", 1), (1, "#159a3f", 1)]) +
              lin("d", [(0, "#ff5a4a", 1), (1, "#c8140b", 1)])))
    write("events/clock-green.svg", clock("#34c46a", "#127a38"))
    write("events/clock-red.svg", clock("#ff5a4a", "#a8120a"))
    info = (circle(17.5, 17, 15, "url(#i)") +
            circle(17.5, 9.5, 2.6, "#ffffff") + rect(15.2, 14, 4.6, 13, "#ffffff", 1.6) +
            rect(13, 14, 5, 2.6, "#ffffff", 1) + rect(13, 24.6, 9, 2.6, "#ffffff", 1))
    write("events/info.svg", svg(35, 34, info, lin("i", [(0, "#4c86e0", 1), (1, NAVY, 1)])))


# ---------------------------------------------------------------- the shell

def banner_logo():
    w, h = 130, 232
    body = [
        path("M4,0 H126 V196 L65,230 L4,196 Z", "url(#b)"),
        path("M10,0 H120 V192 L65,222 L10,192 Z", "none",
             'stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"'),
        circle(65, 96, 47, "#ffffff", 'fill-opacity="0.12"'),
        ball(65, 96, 38, "#ffffff", NAVY),
        path("M10,158 L65,182 L120,158 L120,170 L65,194 L10,170 Z", ACCENT),
    ]
    body += [poly(star_points(x, 30, 6), "#ffffff") for x in (43, 65, 87)]
    defs = lin("b", [(0, "#2b5cad", 1), (1, DARK, 1)])
    return svg(w, h, "".join(body), defs)


def badge_logo():
    body = (circle(55.5, 56.5, 54, "#ffffff") +
            circle(55.5, 56.5, 50, "url(#b)") +
            circle(55.5, 56.5, 44, "none", 'stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"') +
            ball(55.5, 52, 27, "#ffffff", NAVY) +
            path("M25,84 L55.5,96 L86,84 L86,92 L55.5,104 L25,92 Z", ACCENT))
    return svg(111, 113, body, lin("b", [(0, "#2b5cad", 1), (1, DARK, 1)]))


def background():
    w, h = 682, 992
    defs = (lin("sky", [(0, "#1f4f96", 1), (0.5, "#163f7a", 1), (1, "#0a2447", 1)]) +
            rad("glow", [(0, "#7ea3d8", 0.85), (0.45, "#5a82c0", 0.5), (1, "#2b5cad", 0)],
                320, 520, 430, absolute=True) +
            lin("head", [(0, "#ffffff", 1), (1, "#eef2f8", 1)]) +
            lin("shade", [(0, "#000000", 0.28), (1, "#000000", 0)], box=(0, 115, w, 22)))
    lines = 'stroke="#ffffff" stroke-opacity="0.08" stroke-width="3" fill="none"'
    body = [
        rect(0, 0, w, h, "url(#sky)"),
        rect(0, 0, w, h, "url(#glow)"),
        # a pitch seen from above, very faint
        rect(40, 150, 560, 900, "none", 0, lines),
        '<line x1="40" y1="560" x2="600" y2="560" %s/>' % lines,
        circle(320, 560, 95, "none", lines),
        rect(170, 150, 300, 140, "none", 0, lines),
        rect(170, 830, 300, 140, "none", 0, lines),
        rect(0, 115, w, 22, "url(#shade)"),
        path("M0,0 H%d V110 H0 Z" % w, "url(#head)"),
        rect(0, 110, w, 5, ACCENT),
    ]
    return svg(w, h, "".join(body), defs)


def adver():
    defs = lin("p", [(0, "#ffffff", 1), (1, "#e6edf7", 1)])
    body = (path("M-20,6 H392 A54,54 0 0 1 392,114 H-20 Z", "#000000", 'fill-opacity="0.18"') +
            path("M-20,0 H392 A54,54 0 0 1 392,108 H-20 Z", "url(#p)") +
            rect(-20, 0, 412, 4, ACCENT) +
            path("M130,22 V86", "none", 'stroke="%s" stroke-opacity="0.15" stroke-width="2"' % NAVY))
    return svg(450, 121, body, defs)


def back_button():
    defs = lin("b", [(0, "#ff6a33", 1), (1, "#e02d00", 1)])
    body = (circle(24, 25, 22.5, "#000000", 'fill-opacity="0.2"') +
            circle(24, 23.5, 22.5, "#ffffff") + circle(24, 23.5, 19.5, "url(#b)") +
            '<path d="M27,13 L17,23.5 L27,34" fill="none" stroke="#ffffff" stroke-width="5" '
            'stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(48, 48, body, defs)


def update_panel():
    w, h = 509.4, 271.3
    defs = (lin("hd", [(0, "#2b5cad", 1), (1, DEEP, 1)], box=(0, 0, w, 64)) +
            lin("bd", [(0, "#ffffff", 1), (1, "#f1f5fb", 1)]))
    body = (rect(4, 8, w - 8, h - 8, "#000000", 24, 'fill-opacity="0.3"') +
            rect(0, 0, w, h - 6, "url(#bd)", 24) +
            path("M24,0 H%s A24,24 0 0 1 %s,24 V64 H0 V24 A24,24 0 0 1 24,0 Z" % (f(w - 24), f(w)),
                 "url(#hd)") +
            rect(0, 64, w, 4, ACCENT))
    return svg(w, h, body, defs)


def update_button():
    w, h = 246.7, 64.8
    defs = lin("b", [(0, "#ff6a33", 1), (1, "#e02d00", 1)]) + lin(
        "s", [(0, "#ffffff", 0.35), (1, "#ffffff", 0)])
    body = (rect(0, 4, w, h - 4, "#a82200", 30) + rect(0, 0, w, h - 4, "url(#b)", 30) +
            rect(8, 3, w - 16, (h - 4) / 2, "url(#s)", 24))
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- menus

def menu_card(icon_svg, icon_defs=""):
    w, h = 221, 173
    defs = (lin("top", [(0, "#ffffff", 1), (1, "#e9eff8", 1)]) +
            lin("cap", [(0, "#2b5cad", 1), (1, DEEP, 1)], box=(0, 110, w, 63)) + icon_defs)
    body = (rect(3, 6, w - 6, h - 6, "#000000", 22, 'fill-opacity="0.28"') +
            rect(0, 0, w, h - 4, "url(#top)", 22) +
            path("M0,110 H%s V%s A22,22 0 0 1 %s,%s H22 A22,22 0 0 1 0,%s Z" % (
                f(w), f(h - 26), f(w - 22), f(h - 4), f(h - 26)), "url(#cap)") +
            rect(0, 108, w, 3, ACCENT) + icon_svg)
    return svg(w, h, body, defs)


def menus():
    s = 'stroke="%s" stroke-width="5" stroke-linecap="round" stroke-linejoin="round" fill="none"' % NAVY
    # live results: a ball with motion lines and a live dot
    live = (ball(122, 56, 36, "#ffffff", NAVY, outline=NAVY) +
            '<path d="M56,40 H76 M48,56 H72 M56,72 H76" %s/>' % s +
            circle(168, 24, 9, ACCENT))
    # clubs: two shields
    sh = lambda dx, c: path("M%s,18 H%s V60 Q%s,88 %s,98 Q%s,88 %s,60 Z" % (
        f(dx), f(dx + 56), f(dx + 56), f(dx + 28), f(dx), f(dx)), c,
        'stroke="#ffffff" stroke-width="3"')
    clubs = (sh(62, "#9fb6da") + sh(102, NAVY) +
             poly(star_points(130, 54, 14), ACCENT))
    # league table: rows with positions
    table = rect(48, 16, 125, 86, "#ffffff", 10, 'stroke="%s" stroke-width="4"' % NAVY)
    for i, y in enumerate((30, 50, 70)):
        table += circle(150, y + 6, 7, ACCENT if i == 0 else NAVY)
        table += rect(64, y + 2, 70, 8, "#9fb6da" if i else NAVY, 4)
    table += rect(64, 88, 94, 6, "#c9d6ea", 3)
    # news: a folded paper with a picture and lines
    news = (rect(52, 14, 118, 90, "#ffffff", 8, 'stroke="%s" stroke-width="4"' % NAVY) +
            rect(64, 26, 40, 32, ACCENT, 4) +
            "".join(rect(112, y, 46, 6, NAVY if y == 28 else "#9fb6da", 3) for y in (28, 40, 52)) +
            "".join(rect(64, y, 94, 6, "#9fb6da", 3) for y in (68, 80, 92)))
    # photos: a camera
    photos = (rect(46, 32, 130, 72, NAVY, 14) + rect(88, 20, 46, 18, NAVY, 6) +
              circle(111, 68, 27, "#ffffff") + circle(111, 68, 20, "#9fb6da") +
              circle(111, 68, 12, DEEP) + circle(104, 61, 4, "#ffffff") +
              rect(150, 42, 14, 8, ACCENT, 3))
    # about: an information sign
    about = (circle(110.5, 58, 42, NAVY) + circle(110.5, 58, 36, "none",
                                                  'stroke="#ffffff" stroke-opacity="0.3" stroke-width="2"') +
             circle(110.5, 37, 7, "#ffffff") + rect(103, 50, 15, 34, "#ffffff", 4) +
             rect(97, 50, 12, 7, "#ffffff", 2) + rect(97, 79, 27, 7, "#ffffff", 2) +
             circle(146, 24, 8, ACCENT))
    for name, icon in (("live", live), ("clubs", clubs), ("table", table), ("news", news),
                       ("photos", photos), ("about", about)):
        write("menu/%s.svg" % name, menu_card(icon))

    w, h = 755, 80.1
    defs = lin("bar", [(0, "#ffffff", 1), (1, "#e8eef7", 1)], box=(0, 0, w, 72)) + lin(
        "sh", [(0, "#000000", 0.25), (1, "#000000", 0)], box=(0, 72, w, 8.1))
    write("menu/linebar.svg", svg(w, h, rect(0, 72, w, 8.1, "url(#sh)") +
                                  rect(0, 0, w, 72, "url(#bar)") + rect(0, 69, w, 3, NAVY), defs))
    defs = lin("l", [(0, "#2b5cad", 1), (1, "#163f7a", 1)])
    write("menu/highlight.svg", svg(89.45, 48.5, rect(0, 0, 89.45, 48.5, "url(#l)", 12) +
                                    rect(20, 43.5, 49.45, 5, ACCENT, 2.5), defs))


# ---------------------------------------------------------------- cells

def card_bg(w, h, top=3, bottom=3, r=16, extra="", fill="url(#card)"):
    defs = lin("card", [(0, "#ffffff", 1), (1, "#f6f8fc", 1)])
    body = (rect(1, top + 2, w - 2, h - top - bottom, "#0a1f40", r, 'fill-opacity="0.22"') +
            rect(0, top, w, h - top - bottom, fill, r) + extra)
    return body, defs


def cells():
    b, d = card_bg(500, 180, extra=rect(14, 146, 360, 1.5, LINE) +
                   rect(0, 3, 6, 174, ACCENT, 3, 'fill-opacity="0"'))
    write("cells/news.svg", svg(500, 180, b, d))
    write("cells/photo-frame.svg", svg(113, 113, rect(0, 0, 113, 113, "#dfe6f1", 10) +
                                        rect(0.5, 0.5, 112, 112, "none", 10,
                                             'stroke="#c3d0e4" stroke-width="1"')))
    gloss = lin("g", [(0, "#ffffff", 1), (0.5, "#ffffff", 0.25), (1, "#ffffff", 0)])
    write("cells/photo-gloss.svg", svg(113, 113,
                                       rect(2, 2, 109, 109, "none", 10,
                                            'stroke="#ffffff" stroke-width="4"') +
                                       rect(3, 3, 107, 50, "url(#g)", 8), gloss))
    b, d = card_bg(500, 120.15, r=14)
    write("cells/photo.svg", svg(500, 120.15, b, d))

    b, d = card_bg(500, 180, top=2, bottom=2, extra=(
        path("M16,2 H484 A16,16 0 0 1 500,18 V34 H0 V18 A16,16 0 0 1 16,2 Z", PALE) +
        rect(0, 34, 500, 1.5, LINE) +
        circle(83.4, 95.8, 31, PALE) + circle(412.9, 95.8, 31, PALE) +
        rect(218, 102, 64, 1.5, LINE)))
    write("cells/live.svg", svg(500, 180, b, d))
    defs = lin("p", [(0, "#2b5cad", 1), (1, DEEP, 1)])
    write("cells/score-plate.svg", svg(105.9, 29.1, rect(0, 0, 105.9, 29.1, "url(#p)", 8), defs))

    b, d = card_bg(500, 80, top=2, bottom=2, r=10, extra=(
        path("M428,2 H490 A10,10 0 0 1 500,12 V68 A10,10 0 0 1 490,78 H428 Z", PALE) +
        rect(428, 2, 2, 76, LINE)))
    write("cells/report.svg", svg(500, 80, b, d))

    b, d = card_bg(500, 175, top=4, bottom=4, r=18, extra=(
        rect(5.8, 23.5, 128, 128, PALE, 18) + rect(150, 116, 330, 2, LINE) +
        rect(290, 116, 50, 2, ACCENT)))
    write("cells/group.svg", svg(500, 175, b, d))

    b, d = card_bg(500, 80, top=3, bottom=3, r=12, extra=circle(463.4, 40, 30, PALE))
    write("cells/club-row.svg", svg(500, 80, b, d))
    write("cells/arrow.svg", svg(31.5, 31.5, circle(15.75, 15.75, 15.75, PALE) +
                                 '<path d="M18.5,8.5 L11,15.75 L18.5,23" fill="none" stroke="%s" '
                                 'stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>'
                                 % NAVY))

    row = (rect(0, 0, 500, 101, "#ffffff") + rect(0, 99.5, 500, 1.5, LINE) +
           circle(473.8, 50, 24, "#fff0eb") + rect(1.5, 24, 62.6, 52, "#fff4ef", 12) +
           rect(66, 56, 380, 32, "#f5f8fc", 8))
    write("cells/table-row.svg", svg(500, 101, row))

    b, d = card_bg(500, 180, top=2, bottom=2, r=18, extra=(
        rect(182, 25, 134, 42, "url(#p)", 12) + rect(229, 64, 40, 3, ACCENT, 1.5) +
        circle(93.7, 95, 46, PALE) + circle(402.7, 95, 46, PALE) +
        rect(150, 138, 200, 1.5, LINE)))
    write("cells/scoreboard.svg", svg(500, 180, b, d + lin("p", [(0, "#2b5cad", 1), (1, DEEP, 1)],
                                                               box=(182, 25, 134, 42))))

    b, d = card_bg(500, 600, top=0, bottom=0, r=16)
    write("cells/panel.svg", svg(500, 600, b, d))

    hd = lin("hd", [(0, "#2b5cad", 1), (1, DEEP, 1)], box=(0, 0, 500, 100.4))
    body = (rect(1, 4, 498, 596.4, "#0a1f40", 16, 'fill-opacity="0.22"') +
            rect(0, 0, 500, 600.4, "#ffffff", 16) +
            path("M16,0 H484 A16,16 0 0 1 500,16 V100.4 H0 V16 A16,16 0 0 1 16,0 Z", "url(#hd)") +
            rect(12, 51, 476, 1.5, "#ffffff", 0, 'fill-opacity="0.18"') +
            rect(0, 97.4, 500, 3, ACCENT))
    write("cells/chart-head.svg", svg(500, 600.4, body, hd))

    defs = lin("t", [(0, "#ffffff", 1), (1, "#f1f5fb", 1)])
    band = lin("hd", [(0, "#2b5cad", 1), (1, DEEP, 1)], box=(0, 106, 500, 52))
    body = (rect(1, 4, 498, 63, "#0a1f40", 16, 'fill-opacity="0.25"') +
            rect(0, 0, 500, 63, "url(#t)", 16) + rect(0, 0, 500, 63, "none", 16,
                                                       'stroke="#c9d6ea" stroke-width="1"') +
            rect(10, 18, 4, 27, ACCENT, 2) + rect(486, 18, 4, 27, ACCENT, 2))
    write("cells/titlebar.svg", svg(500, 65, body, defs))

    body = (rect(1, 4, 498, 600.1, "#0a1f40", 16, 'fill-opacity="0.22"') +
            rect(0, 0, 500, 604.1, "#ffffff", 16) +
            path("M16,0 H270 V106 H0 V16 A16,16 0 0 1 16,0 Z", "url(#pale)") +
            ball(136, 53, 30, "#ffffff", "#c9d6ea", outline="#dbe3ef") +
            rect(0, 106, 500, 52, "url(#hd)") + rect(0, 155, 500, 3, ACCENT) +
            rect(4.8, 555.5, 490.4, 1.5, LINE) +
            path("M0,557 H500 V588.1 A16,16 0 0 1 484,604.1 H16 A16,16 0 0 1 0,588.1 Z", PALE))
    write("cells/article.svg", svg(500, 604.1, body,
                                   band + lin("pale", [(0, "#f4f7fc", 1), (1, "#e4ebf6", 1)], 0, 0, 1, 1)))

    body = (rect(1, 4, 498, 596, "#0a1f40", 16, 'fill-opacity="0.22"') +
            path("M16,0 H484 A16,16 0 0 1 500,16 V86 H0 V16 A16,16 0 0 1 16,0 Z", "url(#hd)") +
            rect(0, 83, 500, 3, ACCENT) +
            path("M0,90.35 H500 V584 A16,16 0 0 1 484,600 H16 A16,16 0 0 1 0,584 Z", "#ffffff"))
    write("cells/club.svg", svg(500, 600, body,
                                lin("hd", [(0, "#2b5cad", 1), (1, DEEP, 1)], box=(0, 0, 500, 86))))


# ---------------------------------------------------------------- holders, widgets, viewer

def small_things():
    shield = path("M14,10 H34 V24 Q34,34 24,39 Q14,34 14,24 Z", "none",
                  'stroke="#b3c2d9" stroke-width="3" stroke-linejoin="round"')
    write("holders/placeholder.svg", svg(48, 48, rect(0, 0, 48, 48, "#e3e9f2", 10) + shield))
    write("holders/white-square.svg", svg(80, 80, rect(0, 0, 80, 80, "#ffffff")))
    pic = lambda ox, oy, c: (circle(ox + 68, oy + 38, 10, c) +
                             poly([(ox + 22, oy + 82), (ox + 46, oy + 50), (ox + 62, oy + 70),
                                   (ox + 72, oy + 60), (ox + 90, oy + 82)], c))
    write("holders/photo-110.svg", svg(110, 110, rect(0, 0, 110, 110, "#e3e9f2", 8) +
                                       pic(0, 5, "#c3d0e4")))
    write("holders/photo-220.svg", svg(220, 110, rect(0, 0, 220, 110, "url(#p)", 10) +
                                       pic(55, 5, "#ffffff' fill-opacity='0.12"),
                                       lin("p", [(0, "#2b5cad", 1), (1, DEEP, 1)], 0, 0, 1, 1)))

    write("spinner/bar.svg", svg(14, 40, rect(0, 0, 14, 40, "url(#b)", 7),
                                 lin("b", [(0, "#6d97dc", 0.75), (1, MID, 0.55)])))
    write("spinner/bar-hot.svg", svg(14, 64, rect(0, 0, 14, 64, "url(#b)", 7),
                                     lin("b", [(0, ACCENT_L, 1), (1, ACCENT, 1)])))

    write("widgets/dot.svg", svg(10, 10, circle(5, 5, 5, "#ffffff")))
    write("widgets/dot-current.svg", svg(10, 10, circle(5, 5, 5, "#3333CC")))

    write("viewer/close.svg", svg(48, 48, circle(24, 24, 23, "#ffffff", 'fill-opacity="0.16"') +
                                  circle(24, 24, 23, "none",
                                         'stroke="#ffffff" stroke-opacity="0.6" stroke-width="2"') +
                                  '<path d="M16,16 L32,32 M32,16 L16,32" stroke="#ffffff" '
                                  'stroke-width="4" stroke-linecap="round"/>'))
    write("viewer/arrow.svg", svg(60, 60, circle(30, 30, 26, "#ffffff", 'fill-opacity="0.16"') +
                                  circle(30, 30, 26, "none",
                                         'stroke="#ffffff" stroke-opacity="0.6" stroke-width="2"') +
                                  '<path d="M18,35 L30,23 L42,35" fill="none" stroke="#ffffff" '
                                  'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'))
    # A photo that could not be loaded: a picture frame torn by a red slash.
    write("viewer/photo-failed.svg",
          svg(96, 96, rect(6, 14, 84, 68, "#ffffff", 8, 'fill-opacity="0.12"') +
              rect(6, 14, 84, 68, "none", 8,
                   'stroke="#ffffff" stroke-opacity="0.8" stroke-width="4"') +
              circle(66, 34, 7, "#ffffff", 'fill-opacity="0.7"') +
              poly([(14, 74), (36, 46), (50, 62), (60, 52), (82, 74)], "#ffffff",
                   'fill-opacity="0.7"') +
              '<path d="M18,88 L78,8" stroke="#ff3300" stroke-width="7" '
              'stroke-linecap="round"/>'))


def splashes():
    defs = (lin("sky", [(0, "#2b5cad", 1), (0.6, "#163f7a", 1), (1, DARK, 1)]) +
            rad("glow", [(0, "#7fa3dc", 0.6), (1, "#2b5cad", 0)], 320, 400, 420, absolute=True))
    lines = 'stroke="#ffffff" stroke-opacity="0.07" stroke-width="3" fill="none"'
    body = (rect(0, 0, 640, 960, "url(#sky)") + rect(0, 0, 640, 960, "url(#glow)") +
            circle(320, 400, 150, "none", lines) + '<line x1="0" y1="400" x2="640" y2="400" %s/>' % lines +
            circle(320, 400, 118, "#ffffff", 'fill-opacity="0.1"') +
            ball(320, 400, 96, "#ffffff", NAVY) +
            path("M200,540 L320,575 L440,540 L440,556 L320,591 L200,556 Z", ACCENT) +
            "".join(poly(star_points(x, 250, 12), "#ffffff") for x in (272, 320, 368)))
    write("splash/sorvan-farsi.svg", svg(640, 960, body, defs))

    defs = lin("bg", [(0, "#ffffff", 1), (1, "#e4ebf5", 1)]) + lin(
        "w", [(0, ACCENT_L, 1), (1, ACCENT, 1)]) + lin("n", [(0, "#2b5cad", 1), (1, DEEP, 1)])
    body = (rect(0, 0, 640, 960, "url(#bg)") +
            circle(285, 420, 90, "url(#n)") + circle(375, 420, 90, "url(#w)", 'fill-opacity="0.9"') +
            path("M240,430 Q300,330 400,360 Q340,380 330,440 Q300,410 240,430 Z", "#ffffff") +
            rect(220, 700, 200, 4, NAVY, 2))
    write("splash/software.svg", svg(640, 960, body, defs))

    defs = lin("card", [(0, "#ffffff", 1), (1, "#f3f6fb", 1)]) + lin(
        "hd", [(0, "#2b5cad", 1), (1, DEEP, 1)])
    body = (rect(18, 232, 604, 620, "#0a1f40", 24, 'fill-opacity="0.25"') +
            rect(16, 225, 608, 620, "url(#card)", 24) +
            circle(320, 310, 62, "url(#hd)") + ball(320, 310, 48, "#ffffff", NAVY) +
            path("M262,360 L320,378 L378,360 L378,370 L320,388 L262,370 Z", ACCENT) +
            rect(40, 810, 560, 1.5, LINE))
    write("about/about.svg", svg(640, 960, body, defs))


def main():
    for n in CRESTS:
        write("crests/club%02d.svg" % n, crest(n))
    events()
    write("stage/background.svg", background())
    write("stage/logo1.svg", banner_logo())
    write("stage/logo2.svg", badge_logo())
    write("stage/adver.svg", adver())
    write("stage/back.svg", back_button())
    write("stage/update-panel.svg", update_panel())
    write("stage/update-button.svg", update_button())
    menus()
    cells()
    small_things()
    splashes()


if __name__ == "__main__":
    main()
