#!/usr/bin/env python3
"""Draws the story's pictures (the three rooms, the cast's faces, the stills, the home and title artwork) in the house style
of docs/story.md: flat shapes and a warm dark outline. The SVG files are committed; run this again only to change
one: tools/story/draw_pictures.py content/Images"""
import math, os, sys
OUT = sys.argv[1]
INK = "#2b2018"
WAL, WAL2 = "#6b4a2f", "#8a6a45"
PL, PL2 = "#d9ccb4", "#bfae8e"
BR, BR2 = "#c9a45c", "#e3c47a"
TEAL, NIGHT, CANDLE, RED = "#3f7f7a", "#1b2433", "#f2d27a", "#b5533c"

def svg(name, body, w=1920, h=1080, defs=""):
    os.makedirs(os.path.dirname(os.path.join(OUT, name)), exist_ok=True)
    with open(os.path.join(OUT, name), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write('<defs>' + STD_DEFS + defs + '</defs>\n')
        f.write(body)
        f.write('</svg>\n')

STD_DEFS = (
    '<linearGradient id="plaster" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#cfc0a4"/><stop offset="1" stop-color="#e2d6c0"/></linearGradient>'
    '<linearGradient id="wood" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8a6a45"/><stop offset="1" stop-color="#6b4a2f"/></linearGradient>'
    '<linearGradient id="brass" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#e3c47a"/><stop offset="1" stop-color="#a9843e"/></linearGradient>'
    '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff3c4" stop-opacity="0.9"/><stop offset="1" stop-color="#fff3c4" stop-opacity="0"/></radialGradient>'
    '<linearGradient id="night" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1b2433"/><stop offset="1" stop-color="#3a4a66"/></linearGradient>'
)

def R(x, y, w, h, fill, sw=6, rx=0, stroke=INK, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>\n'
def C(cx, cy, r, fill, sw=6, stroke=INK, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>\n'
def L(x1, y1, x2, y2, sw=6, stroke=INK, cap="round"):
    return f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{sw}" stroke-linecap="{cap}"/>\n'
def P(d, fill, sw=6, stroke=INK, extra=""):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" {extra}/>\n'
def E(cx, cy, rx, ry, fill, sw=6, stroke=INK, extra=""):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>\n'

def room_wall():
    s = '<rect width="1920" height="1080" fill="url(#plaster)"/>\n'
    for x in range(0, 1920, 240):
        s += L(x, 0, x, 700, 2, "#c4b497", "butt")
    s += R(-10, 700, 1940, 200, "url(#wood)", 6)
    for x in range(60, 1920, 300):
        s += R(x, 730, 240, 140, "none", 4, 6, "#5a3d25")
    s += R(-10, 900, 1940, 190, "#4a3322", 6)
    for x in range(0, 1920, 160):
        s += L(x, 905, x + 60, 1080, 3, "#3a2818", "butt")
    return s

def clock_face(cx, cy, r, hour, minute, ticks=True, face="#f4efe2", sw=6):
    s = C(cx, cy, r, face, sw)
    if ticks:
        for i in range(12):
            a = math.radians(i * 30)
            x1, y1 = cx + math.sin(a) * r * 0.82, cy - math.cos(a) * r * 0.82
            x2, y2 = cx + math.sin(a) * r * 0.95, cy - math.cos(a) * r * 0.95
            s += L(round(x1, 1), round(y1, 1), round(x2, 1), round(y2, 1), max(2, r // 18) if i % 3 else max(3, r // 10))
    ha = math.radians((hour % 12) * 30 + minute * 0.5)
    ma = math.radians(minute * 6)
    s += L(cx, cy, round(cx + math.sin(ha) * r * 0.5, 1), round(cy - math.cos(ha) * r * 0.5, 1), max(4, r // 9))
    s += L(cx, cy, round(cx + math.sin(ma) * r * 0.78, 1), round(cy - math.cos(ma) * r * 0.78, 1), max(3, r // 16))
    s += C(cx, cy, max(4, r // 14), INK, 0)
    return s

def gear(cx, cy, r, teeth, fill, sw=6, hole=True):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.8
        a1, a2 = a - math.pi / teeth * 0.45, a + math.pi / teeth * 0.45
        pts.append((cx + math.cos(a1) * rr, cy + math.sin(a1) * rr))
        pts.append((cx + math.cos(a2) * rr, cy + math.sin(a2) * rr))
    d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts) + " Z"
    s = P(d, fill, sw)
    if hole:
        s += C(cx, cy, r * 0.22, "#5a3d25", sw)
    return s

# ---------------------------------------------------------------- items (square, 256)
def item(name, body):
    svg("Chapter1/" + name, body, 256, 256)

item("screwdriver.svg", P("M40,200 L70,230 L150,150 L120,120 Z", RED, 8) + P("M135,135 L215,55 L225,65 L145,145 Z", "#b8b8b8", 8) + L(90, 180, 110, 200, 5, "#7a3526"))
item("oilcan.svg", P("M60,120 L170,120 L180,220 L50,220 Z", TEAL, 8) + P("M110,120 L115,85 L140,85 L145,120 Z", BR, 8) + P("M170,150 L235,70 L243,78 L182,170 Z", BR, 7) + P("M60,140 Q20,150 30,190 Q40,205 55,200", "none", 8))
item("lens.svg", C(110, 110, 70, "#cfe6ee", 10) + C(110, 110, 52, "none", 3, "#ffffff") + P("M160,160 L225,225 L240,210 L175,145 Z", WAL, 8) + P("M80,85 Q95,70 115,68", "none", 6, "#ffffff"))
item("gear_large.svg", gear(128, 128, 108, 12, BR, 8))
item("gear_small.svg", gear(128, 128, 70, 8, "#b7c3c6", 8))
item("windkey.svg", P("M128,40 C70,40 60,120 128,120 C196,120 186,40 128,40 Z M128,62 C100,62 100,98 128,98 C156,98 156,62 128,62 Z", BR, 8, extra='fill-rule="evenodd"') + R(116, 118, 24, 100, BR2, 8) + R(100, 196, 56, 26, BR, 7))
item("brasskey.svg", C(70, 128, 44, BR, 10) + C(70, 128, 16, "#5a3d25", 6) + R(112, 116, 120, 24, BR2, 8) + R(190, 138, 16, 34, BR2, 7) + R(214, 138, 16, 24, BR2, 7))
item("letter.svg", P("M40,60 L216,60 L216,196 L40,196 Z", "#f4efe2", 8) + P("M40,60 L128,140 L216,60", "none", 7) + C(128, 150, 18, RED, 6))

# ---------------------------------------------------------------- walls
def tall_clock(x, y, running=False):
    s = R(x, y, 240, 720, "url(#wood)", 6, 10)
    s += P(f"M{x-20},{y+20} L{x+120},{y-50} L{x+260},{y+20} Z", WAL, 6)
    s += clock_face(x + 120, y + 130, 92, 3, 40)
    s += R(x + 50, y + 260, 140, 330, "#3a2818", 6, 8)
    s += L(x + 120, y + 270, x + 120, y + 500, 5, BR)
    s += C(x + 120, y + 520, 34, "url(#brass)", 6)
    s += R(x - 10, y + 690, 260, 40, WAL, 6)
    return s

def door(open_=False):
    s = R(740, 210, 440, 700, WAL, 8, 4)                       # frame
    if open_:
        s += R(770, 240, 380, 670, "url(#night)", 6)
        s += P("M770,240 L640,190 L640,960 L770,910 Z", "url(#wood)", 6)   # the door swung in
        s += C(668, 580, 14, BR, 5)
        s += E(960, 880, 160, 22, "#f2d27a", 0, extra='opacity="0.35"')
    else:
        s += R(770, 240, 380, 670, "url(#wood)", 6)
        s += R(810, 280, 300, 260, "none", 5, 6, "#5a3d25")
        s += R(810, 580, 300, 290, "none", 5, 6, "#5a3d25")
        s += C(1110, 600, 18, BR, 6)
        s += R(1098, 630, 24, 50, BR, 5, 4) + R(1106, 645, 8, 20, INK, 0)
    return s

def door_panel():
    s = R(1240, 460, 180, 240, "#3a2818", 6, 10)
    for i in range(4):
        s += R(1262 + i * 40, 490, 26, 180, "#5a3d25", 4, 4)
    return s

svg("Chapter1/wall1.svg", room_wall() + tall_clock(300, 170) + door() + door_panel()
    + R(1560, 380, 200, 140, "#efe6d2", 5, 4) + L(1590, 420, 1730, 420, 4, "#9a8a70") + L(1590, 450, 1700, 450, 4, "#9a8a70") + L(1590, 480, 1720, 480, 4, "#9a8a70"))
svg("Chapter1/wall1_open.svg", room_wall() + tall_clock(300, 170) + door(True) + door_panel()
    + R(1560, 380, 200, 140, "#efe6d2", 5, 4) + L(1590, 420, 1730, 420, 4, "#9a8a70") + L(1590, 450, 1700, 450, 4, "#9a8a70") + L(1590, 480, 1720, 480, 4, "#9a8a70"))

def bench():
    s = R(300, 540, 1320, 60, "url(#wood)", 6, 6)
    s += R(340, 600, 50, 300, WAL, 6) + R(1530, 600, 50, 300, WAL, 6)
    s += R(1100, 620, 340, 270, "#55606a", 6, 10)           # the safe under the bench
    s += C(1270, 755, 56, "#8a949c", 6) + C(1270, 755, 16, INK, 0)
    s += R(1400, 700, 20, 110, BR, 5, 4)
    # tools lying on the bench
    s += R(440, 505, 220, 40, "#b8b8b8", 5, 4) + R(720, 500, 60, 46, RED, 5, 8) + L(800, 525, 990, 500, 10, "#9aa3a8")
    s += P("M1020,540 L1060,470 L1090,470 L1100,540 Z", TEAL, 5)   # the lamp's base
    s += L(1075, 470, 1000, 360, 10) + P("M950,330 L1050,330 L1030,380 L970,380 Z", TEAL, 6)
    return s

svg("Chapter1/wall2.svg", room_wall() + bench()
    + R(360, 150, 520, 300, "#a88b62", 6, 6) + R(400, 190, 180, 120, "#f4efe2", 4) + R(620, 200, 200, 150, "#f4efe2", 4) + R(430, 330, 150, 90, "#f4efe2", 4)
    + gear(490, 250, 40, 10, "none", 3) + clock_face(720, 275, 56, 10, 10, sw=3) + L(450, 370, 550, 370, 3, "#9a8a70"))

def small_clocks(scale=1.0, ox=0, oy=0):
    s = ""
    times = [(7, 15), (2, 40), (5, 55)]
    colors = [RED, TEAL, BR]
    for i, (h, m) in enumerate(times):
        cx = ox + (i - 1) * 160 * scale
        s += R(cx - 65 * scale, oy - 70 * scale, 130 * scale, 140 * scale, colors[i], 6, 18 * scale)
        s += clock_face(cx, oy - 5 * scale, 50 * scale, h, m)
    return s

svg("Chapter1/wall3.svg", room_wall()
    + R(320, 340, 520, 26, WAL2, 6) + small_clocks(1.0, 580, 270)
    + R(1100, 260, 420, 640, "url(#wood)", 6, 8) + L(1310, 280, 1310, 880, 6)
    + R(1094, 330, 16, 60, "#8a5a3a", 4) + R(1094, 760, 16, 60, "#8a5a3a", 4) + C(1285, 560, 12, BR, 5) + C(1335, 560, 12, BR, 5)
    + R(360, 690, 420, 30, WAL2, 6) + R(390, 720, 30, 180, WAL, 6) + R(720, 720, 30, 180, WAL, 6)
    + R(430, 590, 280, 100, "#7a4a5e", 6, 8) + P("M430,600 L570,560 L710,600", "none", 6) + C(570, 640, 14, BR, 5))

svg("Chapter1/wall4.svg", room_wall()
    + R(760, 140, 400, 460, "#4a3322", 8, 6) + R(790, 170, 340, 400, "url(#night)", 6)
    + R(790, 170, 340, 400, "#8a6a45", 6) + C(820, 200, 8, "#cfcfcf", 3) + C(1100, 200, 8, "#cfcfcf", 3) + C(820, 540, 8, "#cfcfcf", 3) + C(1100, 540, 8, "#cfcfcf", 3)
    + L(790, 300, 1130, 300, 4, "#5a3d25") + L(790, 440, 1130, 440, 4, "#5a3d25")
    + R(260, 190, 360, 260, BR, 8, 4) + R(285, 215, 310, 210, "#f4efe2", 4)
    + "".join(L(305, 260 + i * 30, 575, 260 + i * 30, 3, "#6a5a4a") for i in range(5))
    + R(1230, 560, 500, 40, WAL2, 6) + R(1270, 600, 420, 300, "#5a3d25", 6) + R(1330, 660, 300, 240, "#1b1410", 6)
    + "".join(R(1300 + i * 110, 555 - hgt, 40, hgt, "#f4efe2", 5, 6) + P(f"M{1320 + i * 110},{540 - hgt} q-10,-20 0,-34 q10,14 0,34 Z", CANDLE, 3) for i, hgt in enumerate([90, 40, 120, 65])))

# The window of wall 4 once its panel is off: the night and the moon, as its close-up shows them.
svg("Chapter1/wall4_window_open.svg", R(3, 3, 334, 394, "url(#night)", 6) + C(250, 90, 26, "#f4efe2", 0, extra='opacity="0.8"'),
    340, 400)

# ---------------------------------------------------------------- close-ups
def closeup_bg(fill="#3a2818"):
    return f'<rect width="1920" height="1080" fill="{fill}"/>\n'

svg("Chapter1/bench.svg", closeup_bg("#5a3d25") + R(100, 240, 1720, 760, "url(#wood)", 8, 12)
    + "".join(L(140, 300 + i * 90, 1780, 300 + i * 90, 3, "#5a3d25") for i in range(8))
    + R(240, 600, 360, 220, "#f4efe2", 5) + R(780, 600, 360, 220, "#f4efe2", 5) + R(1320, 600, 360, 220, "#f4efe2", 5)
    + gear(420, 710, 70, 10, "none", 4) + clock_face(960, 710, 80, 5, 0, sw=4) + R(1400, 640, 200, 140, "none", 4)
    + R(260, 380, 300, 60, "#b8b8b8", 6, 6) + R(1500, 360, 140, 100, RED, 6, 16))
svg("Chapter1/lamp_head.svg", P("M40,20 L216,20 L180,120 L76,120 Z", TEAL, 8) + C(128, 125, 26, CANDLE, 6), 256, 160)
svg("Chapter1/lamp_off.svg", P("M40,20 L216,20 L180,120 L76,120 Z", "#2f5f5b", 8) + C(128, 125, 26, "#8a8068", 6), 256, 160)
svg("Chapter1/light.svg", P("M160,0 L240,0 L400,600 L0,600 Z", "#fff3c4", 0, extra='opacity="0.35"'), 400, 600)

svg("Chapter1/window.svg", closeup_bg() + R(460, 80, 1000, 860, "#4a3322", 10, 8) + R(520, 140, 880, 620, "url(#night)", 6)
    + C(1220, 300, 50, "#f4efe2", 0, extra='opacity="0.8"') + R(440, 760, 1040, 80, WAL2, 8, 6))
svg("Chapter1/window_panel.svg", R(10, 10, 860, 600, "url(#wood)", 8, 4) + L(10, 210, 870, 210, 5, "#5a3d25") + L(10, 410, 870, 410, 5, "#5a3d25")
    + "".join(C(x, y, 18, "#cfcfcf", 5) + L(x - 10, y, x + 10, y, 4) for x in (60, 820) for y in (60, 560)), 880, 620)

svg("Chapter1/cabinet_closed.svg", closeup_bg("#5a3d25") + R(460, 60, 1000, 940, "url(#wood)", 8, 10) + L(960, 80, 960, 980, 8)
    + R(440, 180, 40, 120, "#8a5a3a", 6, 4) + R(440, 760, 40, 120, "#8a5a3a", 6, 4)
    + C(455, 200, 8, "#b5533c", 0) + C(462, 260, 6, "#b5533c", 0) + C(455, 800, 8, "#b5533c", 0)
    + C(920, 520, 20, BR, 6) + C(1000, 520, 20, BR, 6))
svg("Chapter1/cabinet_open.svg", closeup_bg("#5a3d25") + R(460, 60, 1000, 940, "#3a2818", 8, 10)
    + R(480, 420, 960, 24, WAL2, 6) + R(480, 720, 960, 24, WAL2, 6)
    + P("M460,60 L300,20 L300,1040 L460,1000 Z", "url(#wood)", 8) + P("M1460,60 L1620,20 L1620,1040 L1460,1000 Z", "url(#wood)", 8)
    + R(1150, 300, 70, 120, "#6f8f6a", 5, 10) + R(1240, 330, 60, 90, "#8f6a6a", 5, 10) + R(600, 620, 160, 100, "#a88b62", 5, 4))

svg("Chapter1/shelf.svg", closeup_bg("#d9ccb4") + R(120, 760, 1680, 60, WAL2, 8) + small_clocks(2.8, 960, 520))

def safe_front(open_=False):
    s = closeup_bg("#3a3f45") + R(360, 100, 1200, 860, "#55606a", 10, 20)
    if open_:
        s += R(420, 160, 1080, 740, "#2a2e33", 8, 12)
        s += P("M420,160 L220,120 L220,940 L420,900 Z", "#6d7882", 8)
        s += R(480, 700, 960, 20, "#444b52", 4)
    else:
        s += R(420, 160, 1080, 740, "#6d7882", 8, 12)
        for i in range(3):
            s += R(560 + i * 300, 360, 200, 240, "#f4efe2", 8, 12)
        s += R(1420, 420, 30, 220, BR, 6, 8)
    return s
svg("Chapter1/safe.svg", safe_front())
svg("Chapter1/safe_open.svg", safe_front(True))
svg("Chapter1/btn_up.svg", P("M20,100 L64,20 L108,100 Z", BR, 8), 128, 120)
svg("Chapter1/btn_down.svg", P("M20,20 L64,100 L108,20 Z", BR, 8), 128, 120)

def clock_closeup(running):
    s = closeup_bg("#5a3d25") + R(560, 20, 800, 1040, "url(#wood)", 8, 12)
    s += clock_face(960, 280, 220, 3, 40 if not running else 41)
    s += R(640, 560, 640, 420, "#3a2818", 8, 10) + R(660, 580, 600, 380, "#6d5a45", 4, 8)
    s += C(820, 760, 130, "none", 5, "#e3c47a", 'stroke-dasharray="18 12"') + C(1120, 760, 86, "none", 5, "#cfd8da", 'stroke-dasharray="14 10"')
    s += C(820, 760, 16, "#b8b8b8", 6) + C(1120, 760, 16, "#b8b8b8", 6)
    return s
svg("Chapter1/clock.svg", clock_closeup(False))
svg("Chapter1/pendulum.svg", closeup_bg("#5a3d25") + R(560, 20, 800, 1040, "url(#wood)", 8, 12) + R(660, 80, 600, 900, "#2a1c12", 8, 10)
    + L(960, 80, 960, 620, 8, BR) + C(960, 680, 90, "url(#brass)", 8) + R(1100, 300, 60, 16, "#8a8a8a", 5, 4))
svg("Chapter1/pendulum_closed.svg", closeup_bg("#5a3d25") + R(560, 20, 800, 1040, "url(#wood)", 8, 12) + R(660, 80, 600, 900, "#3a2818", 8, 10)
    + R(700, 120, 520, 820, "#6d5a45", 5, 8, extra='opacity="0.6"') + C(1180, 530, 16, BR, 6))

def music_box(open_, drawer=False):
    s = closeup_bg("#3a2818") + R(160, 820, 1600, 60, WAL2, 8)
    s += R(360, 420, 1200, 400, "#7a4a5e", 10, 16)
    for x in (420, 1460):
        s += L(x, 440, x, 800, 4, "#5a3448")
    if open_:
        s += P("M360,420 L460,140 L1460,140 L1560,420 Z", "#8d5a70", 10)
        s += R(440, 430, 1040, 260, "#f4efe2", 6, 8)
    else:
        s += P("M340,420 L960,330 L1580,420 Z", "#8d5a70", 10)
        s += C(1500, 620, 26, "#1b1410", 6)
    if drawer:
        s += R(560, 700, 800, 160, "#8d5a70", 8, 8) + R(590, 720, 740, 120, "#3a2818", 5, 4)
    else:
        s += R(560, 740, 800, 50, "none", 5, 8, "#5a3448") + C(960, 765, 12, BR, 5)
    return s
svg("Chapter1/musicbox.svg", music_box(False))
svg("Chapter1/musicbox_open.svg", music_box(True))
svg("Chapter1/musicbox_drawer.svg", music_box(True, True))

# a key of the box: a little staff with its note (1 = ド below the staff ... 5 = ソ on the second line)
NOTE_Y = {1: 200, 2: 190, 3: 180, 4: 170, 5: 160}   # in the key's own 180 x 240 picture
def note_on_staff(x, y0, n, step, r, sw):
    # lines of the staff at y0 (bottom) upward by 2 steps; ド = one step below the bottom line's lower space
    ys = [y0 - i * 2 * step for i in range(5)]
    s = "".join(L(x - 3 * r, yy, x + 3 * r, yy, max(2, sw // 2), "#6a5a4a") for yy in ys)
    ny = y0 + (3 - n) * step      # ミ (3) sits on the bottom line
    if n == 1:
        s += L(x - 1.8 * r, ny, x + 1.8 * r, ny, max(2, sw // 2), "#2b2018")
    s += E(x, ny, r * 1.2, r * 0.9, INK, 0)
    return s
for n in range(1, 6):
    svg(f"Chapter1/mkey_{n}.svg", R(8, 8, 164, 224, BR2, 8, 12) + R(20, 20, 140, 190, "#f4efe2", 4, 6) + note_on_staff(90, 164, n, 14, 13, 6), 180, 240)
svg("Chapter1/mkey_pressed.svg", R(8, 8, 164, 224, "#fff3c4", 0, 12, extra='opacity="0.45"'), 180, 240)

score_notes = [5, 3, 4, 2, 1, 3]
def score(x0, y0, step, r):
    s = ""
    for i in range(5):
        s += L(x0, y0 - i * 2 * step, x0 + 1400, y0 - i * 2 * step, 4, "#6a5a4a")
    s += L(x0, y0, x0, y0 - 8 * step, 6) + L(x0 + 1400, y0, x0 + 1400, y0 - 8 * step, 8)
    for k, n in enumerate(score_notes):
        x = x0 + 220 + k * 200
        ny = y0 + (3 - n) * step
        if n == 1:
            s += L(x - 2 * r, ny, x + 2 * r, ny, 4, INK)
        s += E(x, ny, r * 1.25, r * 0.9, INK, 0) + L(x + r * 1.15, ny, x + r * 1.15, ny - 7 * step, 5)
    return s
svg("Chapter1/score.svg", closeup_bg("#5a3d25") + R(180, 140, 1560, 800, BR, 14, 6) + R(230, 190, 1460, 700, "#f4efe2", 6) + score(260, 640, 30, 26)
    + P("M300,420 q30,-60 60,0 q30,60 60,0", "none", 6, "#6a5a4a"))

def candles():
    s = closeup_bg("#3a2818") + R(160, 760, 1600, 70, WAL2, 8) + R(200, 830, 1520, 250, "#5a3d25", 8)
    heights = [3, 1, 4, 2]
    for i, h in enumerate(heights):
        x = 330 + i * 380
        top = 760 - h * 120
        s += E(x + 50, 760, 110, 22, BR, 6)
        s += R(x, top, 100, h * 120, "#f4efe2", 6, 10)
        for k in range(1, h):
            s += L(x + 6, top + k * 120, x + 94, top + k * 120, 6, RED)
        s += C(x + 50, top - 60, 70, "url(#glow)", 0) + P(f"M{x + 50},{top - 8} q-26,-40 0,-80 q26,40 0,80 Z", CANDLE, 5)
    return s
svg("Chapter1/candles.svg", candles())

svg("Chapter1/doorpanel.svg", closeup_bg("#3a2818") + R(500, 130, 920, 820, "url(#wood)", 10, 16)
    + "".join(R(560 + i * 220, 280, 140, 480, "#2a1c12", 8, 12) for i in range(4)))
svg("Chapter1/segment.svg", R(6, 6, 108, 96, CANDLE, 6, 10), 120, 108)

svg("Chapter1/letter_large.svg", R(60, 40, 600, 640, "#f4efe2", 10, 6), 720, 720)
svg("Chapter1/small_print.svg", "".join(L(20, 14 + i * 14, 460 - (i % 2) * 80, 14 + i * 14, 3, "#9a8a70") for i in range(3)), 480, 48)
svg("Chapter1/note.svg", R(20, 20, 216, 160, "#efe6d2", 6, 4) + L(45, 70, 210, 70, 4, "#9a8a70") + L(45, 110, 190, 110, 4, "#9a8a70") + L(45, 150, 200, 150, 4, "#9a8a70"), 256, 200)
print("drawn")

# ---------------------------------------------------------------- dots for the music box
svg("Chapter1/dot.svg", C(32, 32, 24, "#5a3d25", 6), 64, 64)
svg("Chapter1/dot_lit.svg", C(32, 32, 24, CANDLE, 6), 64, 64)
svg("Chapter1/drawer.svg", R(10, 10, 800, 160, "#8d5a70", 8, 8) + R(40, 30, 740, 120, "#3a2818", 5, 4), 820, 180)

# ---------------------------------------------------------------- the cast: face icons (256 square)
SKIN = "#f1d3b5"
def eyes(kind, y=138):
    l, r = 96, 160
    if kind == 1:   # normal
        return E(l, y, 9, 13, INK, 0) + E(r, y, 9, 13, INK, 0)
    if kind == 2:   # happy: closed arcs
        return P(f"M{l-14},{y+4} Q{l},{y-14} {l+14},{y+4}", "none", 6) + P(f"M{r-14},{y+4} Q{r},{y-14} {r+14},{y+4}", "none", 6)
    if kind == 3:   # angry: brows down to the middle
        return E(l, y + 2, 9, 11, INK, 0) + E(r, y + 2, 9, 11, INK, 0) + L(l - 16, y - 24, l + 14, y - 12, 6) + L(r + 16, y - 24, r - 14, y - 12, 6)
    if kind == 4:   # sad: brows up in the middle
        return E(l, y + 4, 8, 10, INK, 0) + E(r, y + 4, 8, 10, INK, 0) + L(l - 16, y - 14, l + 14, y - 24, 6) + L(r + 16, y - 14, r - 14, y - 24, 6)
    return P(f"M{l-12},{y} L{l+12},{y}", "none", 6) + P(f"M{r-12},{y} L{r+12},{y}", "none", 6)   # shame: eyes shut
def mouth(kind, y=186):
    if kind == 2:
        return P(f"M108,{y-4} Q128,{y+22} 148,{y-4} Z", "#b5533c", 5)
    if kind == 3:
        return P(f"M110,{y+6} Q128,{y-8} 146,{y+6}", "none", 6)
    if kind == 4:
        return P(f"M112,{y+8} Q128,{y-4} 144,{y+8}", "none", 5)
    if kind == 5:
        return P(f"M116,{y} Q128,{y+6} 140,{y}", "none", 5)
    return P(f"M112,{y} Q128,{y+10} 144,{y}", "none", 5)
def blush(kind):
    if kind == 5:
        return E(80, 170, 18, 9, "#e89a8a", 0) + E(176, 170, 18, 9, "#e89a8a", 0)
    return ""

def face(cid, bg, hair_back, hair_front, extra_front="", skin=SKIN):
    for k in range(1, 6):
        body = R(0, 0, 256, 256, bg, 0, 24) + hair_back
        body += P("M60,256 Q128,200 196,256 Z", extra_front and "#7a7f8a" or "#7a7f8a", 0)
        body += E(128, 146, 74, 82, skin, 7)
        body += hair_front + eyes(k) + mouth(k) + blush(k) + extra_front
        svg(f"Cast/{cid}_face_{k}.svg", body, 256, 256)

# Ren: black hair with a cowlick, grey hood, navy scarf
face("ren", "#9fb3c8",
     P("M44,150 Q40,50 128,44 Q216,50 212,150 L200,120 Q128,96 56,120 Z", "#1e1a1a", 6),
     P("M54,122 Q70,60 128,58 Q190,60 204,122 Q170,92 150,110 Q130,86 108,108 Q84,90 54,122 Z", "#1e1a1a", 6)
     + P("M128,58 Q150,20 168,30 Q146,34 140,60 Z", "#1e1a1a", 5),
     P("M70,238 Q128,262 186,238 L186,256 L70,256 Z", "#27344a", 6))
# Aoi: short bob (brown), mustard raincoat collar
face("aoi", "#f2d27a",
     P("M36,200 Q30,56 128,46 Q226,56 220,200 L186,200 L186,120 L70,120 L70,200 Z", "#6b3f26", 6),
     P("M56,130 Q66,62 128,60 Q190,62 200,130 Q160,104 128,92 Q100,110 56,130 Z", "#6b3f26", 6),
     P("M60,256 L90,226 L128,244 L166,226 L196,256 Z", "#d9a63a", 6))
# Minato: grey hair tied back, round glasses, green waistcoat
face("minato", "#b9c9a8",
     P("M50,140 Q46,56 128,50 Q210,56 206,140 Z", "#a8a8a8", 6),
     P("M56,120 Q80,66 128,64 Q178,66 200,120 Q150,96 56,120 Z", "#a8a8a8", 6),
     C(96, 138, 24, "none", 5) + C(160, 138, 24, "none", 5) + L(120, 136, 136, 136, 5) + P("M70,256 L100,228 L128,250 L156,228 L186,256 Z", "#4f6b3a", 6))
print("faces")

# ---------------------------------------------------------------- stills of the story and the home artwork
def sky(w, h, top, bottom):
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')
def house(x, y, s, windows="#f2d27a"):
    # the house on the hill, with its clock tower; x, y the foot of the tower, s a scale
    def sc(v): return round(v * s, 1)
    b = R(x - sc(260), y - sc(220), sc(520), sc(220), "#3b2f3a", 6)
    b += P(f"M{x - sc(290)},{y - sc(220)} L{x},{y - sc(360)} L{x + sc(290)},{y - sc(220)} Z", "#2b2130", 6)
    b += R(x - sc(60), y - sc(520), sc(120), sc(300), "#3b2f3a", 6) + P(f"M{x - sc(80)},{y - sc(520)} L{x},{y - sc(620)} L{x + sc(80)},{y - sc(520)} Z", "#2b2130", 6)
    b += clock_face(x, y - sc(440), int(sc(40)), 3, 40, ticks=False, face="#f4efe2", sw=4)
    for wx in (-200, -120, 120, 200):
        b += R(x + sc(wx) - sc(22), y - sc(170), sc(44), sc(60), windows, 4)
    b += R(x - sc(34), y - sc(110), sc(68), sc(110), "#1b1410", 5)
    return b
svg("Story/house.svg", '<rect width="1920" height="1080" fill="url(#sky)"/>' + C(1500, 260, 70, "#f4d9a0", 0, extra='opacity="0.7"')
    + P("M0,820 Q600,600 960,640 Q1400,680 1920,760 L1920,1080 L0,1080 Z", "#2c2a3a", 0) + house(960, 700, 1.0)
    + "".join(P(f"M{x},{y} l30,-90 l30,90 Z", "#232030", 0) for x, y in ((200, 860), (300, 840), (1600, 820), (1700, 850), (1500, 870))),
    defs=sky(1920, 1080, "#3a3358", "#c98a6a"))
def wall_clocks(hour=3, minute=40):
    s = ""
    for i, (x, y, r) in enumerate(((300, 300, 90), (620, 250, 70), (960, 330, 120), (1300, 250, 80), (1620, 310, 95), (460, 560, 60), (1460, 560, 65))):
        s += R(x - r - 14, y - r - 14, 2 * r + 28, 2 * r + 28, (WAL, TEAL, BR, RED, WAL2, TEAL, WAL)[i], 6, 18)
        s += clock_face(x, y, r, hour, minute)
    return s
svg("Story/hall.svg", '<rect width="1920" height="1080" fill="#2e2636"/>' + R(-10, 700, 1940, 400, "#3a2818", 6) + wall_clocks()
    + R(810, 560, 300, 160, "#4a3322", 6, 6) + E(960, 1000, 500, 40, "#f2d27a", 0, extra='opacity="0.15"'))
def haru(x, y, s):
    def sc(v): return round(v * s, 1)
    b = R(x - sc(50), y - sc(120), sc(100), sc(120), "#6a8caf", 5, sc(20))
    b += C(x, y - sc(160), sc(45), "#f4efe2", 5) + E(x - sc(15), y - sc(165), sc(5), sc(7), INK, 0) + E(x + sc(15), y - sc(165), sc(5), sc(7), INK, 0)
    b += P(f"M{x - sc(40)},{y - sc(200)} Q{x},{y - sc(230)} {x + sc(40)},{y - sc(200)}", "none", 5, "#3f5f8a")
    b += R(x + sc(45), y - sc(100), sc(20), sc(40), BR, 4)
    return b
svg("Story/hall_haru.svg", '<rect width="1920" height="1080" fill="#3a3040"/>' + R(-10, 700, 1940, 400, "#4a3322", 6) + wall_clocks()
    + R(1560, 560, 220, 160, "#5a3d25", 6, 6) + haru(1670, 560, 1.2) + E(960, 1000, 500, 40, "#f2d27a", 0, extra='opacity="0.2"'))

def home_art(cleared):
    b = '<rect width="860" height="480" fill="#2b2130"/>'
    b += R(-6, 360, 872, 130, "#3a2818", 6)
    b += R(300, 90, 260, 300, "#4a3322", 8, 4)
    if cleared:
        b += R(320, 110, 220, 280, "#f6e6a8", 4) + P("M320,110 L250,90 L250,400 L320,390 Z", "#6b4a2f", 6)
        b += P("M320,390 L540,390 L640,480 L220,480 Z", "#f2d27a", 0, extra='opacity="0.45"')
    else:
        b += R(320, 110, 220, 280, "#6b4a2f", 5) + C(510, 260, 12, BR, 4)
    b += R(90, 70, 120, 320, "#6b4a2f", 6, 6) + clock_face(150, 130, 44, 3, 41 if cleared else 40, sw=4)
    b += R(640, 200, 140, 90, "#7a4a5e", 6, 6) + gear(720, 120, 40, 10, BR, 5)
    return b
svg("Home/chapter1.svg", home_art(False), 860, 480)
svg("Home/chapter1_cleared.svg", home_art(True), 860, 480)
print("stills")
# Haru: the clockwork doll, porcelain face and blue ribbon
for k in (1, 2):
    body = R(0, 0, 256, 256, "#c9d6e3", 0, 24) + P("M60,256 Q128,200 196,256 Z", "#6a8caf", 0)
    body += E(128, 140, 72, 80, "#f4efe2", 7) + C(70, 150, 6, BR, 0) + C(186, 150, 6, BR, 0)
    body += P("M60,96 Q128,40 196,96 L186,110 Q128,70 70,110 Z", "#3f5f8a", 6) + P("M150,70 l40,-30 l6,40 Z", "#6a8caf", 5)
    body += eyes(1 if k == 1 else 2) + L(116, 190, 140, 190, 5) + E(92, 172, 14, 7, "#e8b0b0", 0) + E(164, 172, 14, 7, "#e8b0b0", 0)
    svg(f"Cast/haru_face_{k}.svg", body, 256, 256)

# ---------------------------------------------------------------- chapter 2: the study
def study_wall():
    s = '<rect width="1920" height="1080" fill="#c9c2b0"/>\n'
    for x in range(0, 1920, 120):
        s += R(x + 10, 0, 100, 700, "#bfb7a3", 0)
    s += R(-10, 700, 1940, 200, "#5a3d2b", 6) + R(-10, 900, 1940, 190, "#3a2a20", 6)
    return s
def snow_window(x, y, w, h):
    s = R(x, y, w, h, "#4a3322", 8, 6) + R(x + 20, y + 20, w - 40, h - 40, "#27344a", 6)
    for i, (dx, dy) in enumerate(((0.2, 0.2), (0.5, 0.3), (0.8, 0.15), (0.3, 0.6), (0.7, 0.55), (0.15, 0.85), (0.55, 0.8), (0.85, 0.75), (0.4, 0.45))):
        s += C(round(x + 20 + dx * (w - 40)), round(y + 20 + dy * (h - 40)), 7 + i % 3 * 2, "#f4efe2", 0)
    s += L(x + w / 2, y + 20, x + w / 2, y + h - 20, 6) + L(x + 20, y + h / 2, x + w - 20, y + h / 2, 6)
    return s
def desk():
    s = R(240, 560, 840, 50, "url(#wood)", 6, 6) + R(270, 610, 780, 290, WAL, 6)
    s += R(420, 630, 480, 100, "#7a5a3a", 6, 6) + "".join(R(470 + i * 100, 655, 70, 50, "#efe6d2", 4, 4) for i in range(4))
    s += R(380, 520, 180, 40, BR, 5, 6) + P("M640,515 L800,515 L800,560 L640,560 Z", "#f4efe2", 5) + P("M640,515 L720,545 L800,515", "none", 4)
    s += P("M900,560 L930,420 L960,420 L990,560 Z", "#3f7f7a", 5) + P("M880,420 L1010,420 L980,370 L910,370 Z", CANDLE, 5)
    return s
svg("Chapter2/wall1.svg", study_wall() + snow_window(1180, 140, 420, 440) + desk())
def bookcase(opened=False):
    s = R(560, 120, 800, 780, "#4a3322", 8, 6)
    if opened:
        s += R(600, 160, 720, 740, "#120d0a", 6) + "".join(R(640 + i * 60, 860 - i * 90, 640 - i * 60, 40, "#3a2a20", 4) for i in range(8))
    else:
        for k, y in enumerate((300, 480, 660, 860)):
            s += R(580, y, 760, 24, WAL2, 5)
            for i in range(11):
                hgt = 120 + (i * 37 + k * 19) % 50
                col = (RED, TEAL, "#6a8caf", BR, "#7a4a5e", "#6f8f6a")[(i + k) % 6]
                s += R(600 + i * 64, y - hgt, 52, hgt, col, 4, 4)
    s += R(1400, 420, 150, 150, BR, 6, 10) + R(1420, 470, 110, 50, "#f4efe2", 4, 4)
    return s
svg("Chapter2/wall2.svg", study_wall() + bookcase())
svg("Chapter2/wall2_open.svg", study_wall() + bookcase(True))
def portrait(x, y, w, h):
    s = R(x, y, w, h, BR, 12, 6) + R(x + 30, y + 30, w - 60, h - 60, "#a9bcd0", 6)
    cx, cy = x + w / 2, y + h / 2 + 20
    s += P(f"M{cx - 150},{y + h - 30} Q{cx},{cy - 20} {cx + 150},{y + h - 30} Z", "#8fb0d0", 6)
    s += E(cx, cy - 60, 70, 84, SKIN, 6) + P(f"M{cx - 80},{cy - 60} Q{cx - 70},{cy - 170} {cx},{cy - 160} Q{cx + 70},{cy - 170} {cx + 80},{cy - 60} Q{cx + 60},{cy - 120} {cx},{cy - 124} Q{cx - 60},{cy - 120} {cx - 80},{cy - 60} Z", "#2b2018", 5)
    s += C(cx + 60, cy - 130, 12, "#f4efe2", 4) + C(cx + 72, cy - 118, 9, "#f4efe2", 4) + L(cx + 60, cy - 118, cx + 40, cy - 150, 4, "#6f8f6a")
    s += P(f"M{cx - 30},{cy - 64} Q{cx - 20},{cy - 72} {cx - 10},{cy - 64}", "none", 5) + P(f"M{cx + 10},{cy - 64} Q{cx + 20},{cy - 72} {cx + 30},{cy - 64}", "none", 5) + P(f"M{cx - 16},{cy - 24} Q{cx},{cy - 14} {cx + 16},{cy - 24}", "none", 5)
    return s
def globe(x, y, s_=1.0):
    s = R(x - 12, y + 120, 24, 200, WAL, 5) + E(x, y + 330, 90, 20, WAL, 5)
    s += C(x, y, 120, "#6a8caf", 6) + P(f"M{x - 80},{y - 40} q40,-50 90,-10 q20,40 -30,60 q-50,10 -60,-50 Z", "#6f8f6a", 4) + P(f"M{x + 20},{y + 30} q50,-10 60,30 q-10,40 -50,30 Z", "#6f8f6a", 4)
    s += P(f"M{x - 140},{y} A140,140 0 0 1 {x + 140},{y}", "none", 8, BR)
    return s
svg("Chapter2/wall3.svg", study_wall() + portrait(700, 120, 520, 560) + globe(430, 520))
def fireplace(x, y, open_=False):
    s = R(x, y, 500, 40, WAL2, 6) + R(x + 30, y + 40, 440, 480, "#8a7a6a", 6) + R(x + 100, y + 160, 300, 360, "#1b1410", 6)
    if open_:
        s += R(x + 120, y + 420, 260, 100, "#3a2a20", 5)
    else:
        s += "".join(L(x + 120 + i * 37, y + 260, x + 120 + i * 37, y + 520, 8, "#55606a") for i in range(8)) + L(x + 110, y + 260, x + 390, y + 260, 10, "#55606a")
    return s
def town_map(x, y, w, h):
    s = R(x, y, w, h, "#efe6d2", 6, 4) + P(f"M{x + 20},{y + h * 0.7} Q{x + w * 0.4},{y + h * 0.4} {x + w - 20},{y + h * 0.6}", "none", 10, "#9fb3c8")
    s += L(x + w * 0.2, y + 30, x + w * 0.3, y + h - 30, 5, "#9a8a70") + L(x + 30, y + h * 0.35, x + w - 30, y + h * 0.3, 5, "#9a8a70")
    s += C(x + w * 0.62, y + h * 0.36, 30, "none", 6, RED)
    return s
svg("Chapter2/wall4.svg", study_wall() + fireplace(1100, 380) + town_map(260, 160, 560, 400))

svg("Chapter2/desk.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + R(80, 260, 1760, 700, "url(#wood)", 8, 12)
    + R(300, 420, 420, 90, BR, 6, 10) + R(1480, 300, 220, 300, "#3f7f7a", 6, 8) + R(1200, 700, 420, 200, "#efe6d2", 5, 4))
svg("Chapter2/envelope.svg", P("M10,10 L470,10 L470,290 L10,290 Z", "#f4efe2", 8) + P("M10,10 L240,170 L470,10", "none", 7) + C(240, 170, 34, RED, 6), 480, 300)
svg("Chapter2/envelope_open.svg", P("M10,110 L470,110 L470,290 L10,290 Z", "#f4efe2", 8) + P("M10,110 L240,10 L470,110", "#e6dcc6", 7), 480, 300)
svg("Chapter2/drawer.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + R(260, 200, 1400, 700, "#7a5a3a", 10, 12) + "".join(R(420 + i * 300, 380, 180, 240, "#f4efe2", 8, 10) for i in range(4)))
svg("Chapter2/drawer_open.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + R(260, 200, 1400, 700, "#7a5a3a", 10, 12) + R(320, 260, 1280, 580, "#2a1c12", 8, 8))
svg("Chapter2/window.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + snow_window(360, 60, 1200, 900))
svg("Chapter2/bookcase.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + R(160, 60, 1600, 960, "#4a3322", 8, 6)
    + R(180, 520, 1560, 30, WAL2, 6) + "".join(R(220 + i * 110, 240, 90, 280, (RED, TEAL, "#6a8caf", BR, "#7a4a5e", "#6f8f6a")[i % 6], 5, 6) for i in range(13))
    + R(300, 640, 520, 320, "#efe6d2", 6, 4) + R(1100, 620, 520, 340, "#6f8f6a", 6, 8) + R(1130, 650, 460, 280, "#f4efe2", 4, 4))
svg("Chapter2/lockplate.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + R(460, 160, 1000, 760, BR, 12, 20) + R(560, 440, 800, 160, "#f4efe2", 8, 10))
svg("Chapter2/globe.svg", '<rect width="1920" height="1080" fill="#2e2636"/>' + globe(960, 460, 2.0).replace('r="120"', 'r="360"') + R(920, 480, 80, 110, "#3a2818", 6, 6) + C(960, 520, 18, BR, 4))
svg("Chapter2/globe_open.svg", '<rect width="1920" height="1080" fill="#2e2636"/>' + C(960, 460, 360, "#6a8caf", 8) + C(960, 460, 250, "#1b1410", 8))
# the painting on the left, its rail of four wheels on the right: clear of the buttons along the top and the item bar
svg("Chapter2/portrait.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + portrait(220, 130, 660, 700) + R(1040, 330, 680, 300, BR, 8, 8) + "".join(R(1100 + i * 150, 410, 120, 140, "#f4efe2", 6, 8) for i in range(4)))
svg("Chapter2/portrait_open.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + portrait(220, 130, 660, 700) + R(1040, 330, 680, 300, "#2a1c12", 8, 8))
svg("Chapter2/letter_large.svg", R(40, 20, 640, 680, "#f4efe2", 10, 6) + C(600, 620, 26, "#f4efe2", 5) + C(580, 600, 18, "#f4efe2", 5) + L(595, 620, 560, 670, 5, "#6f8f6a"), 720, 720)
svg("Chapter2/photo_large.svg", R(40, 80, 640, 560, "#f4efe2", 10, 4) + R(80, 120, 560, 420, "#9fb3c8", 6) + R(120, 180, 240, 90, "#f4efe2", 5, 6)
    + R(420, 150, 160, 300, "#6b4a2f", 5) + clock_face(500, 230, 60, 3, 40) + R(80, 440, 560, 100, "#6b6b6b", 5), 720, 720)
svg("Chapter2/fireplace.svg", '<rect width="1920" height="1080" fill="#c9c2b0"/>' + fireplace(460, 100).replace('width="500"', 'width="1000"') )
svg("Chapter2/fire_closed.svg", R(10, 10, 700, 440, "#1b1410", 6) + "".join(L(60 + i * 80, 10, 60 + i * 80, 450, 16, "#55606a") for i in range(8)) + L(10, 60, 710, 60, 20, "#55606a") + R(320, 200, 80, 110, BR, 6, 8) + R(352, 235, 16, 40, INK, 0), 720, 460)
svg("Chapter2/fire_open.svg", R(10, 10, 700, 440, "#1b1410", 6) + R(100, 260, 520, 180, "#3a2a20", 6, 6) + E(360, 260, 260, 30, "#6b6b6b", 0), 720, 460)
svg("Chapter2/map.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + town_map(260, 100, 1400, 880))
svg("Chapter2/stair.svg", '<rect width="1920" height="1080" fill="#1b1410"/>' + "".join(R(300 + i * 120, 900 - i * 100, 1320 - i * 120, 40, "#3a2a20", 5) for i in range(8)) + R(860, 60, 200, 160, "#4a3322", 6, 6) + R(880, 80, 160, 140, "#2a1c12", 5) + R(300, 500, 60, 400, "#3a2a20", 5) + R(260, 460, 140, 40, BR, 5, 6))
svg("Chapter2/stair_door.svg", R(10, 10, 300, 440, "url(#wood)", 8, 6) + C(260, 240, 16, BR, 5) + R(250, 270, 20, 40, BR, 4, 4), 320, 460)
svg("Chapter2/stair_door_open.svg", R(10, 10, 300, 440, "#f6e6a8", 8, 6), 320, 460)
svg("Chapter2/dark.svg", '<rect width="1920" height="1080" fill="#000000"/>')
svg("Chapter2/flame.svg", C(40, 40, 36, "url(#glow)", 0) + P("M40,70 q-18,-28 0,-58 q18,30 0,58 Z", CANDLE, 4), 80, 80)
svg("Chapter2/wheel.svg", R(6, 6, 168, 228, "#f4efe2", 8, 12), 180, 240)

def item2(name, body):
    svg("Chapter2/" + name, body, 256, 256)
item2("paperknife.svg", P("M40,216 L60,236 L220,60 L196,40 Z", "#cfd8da", 8) + R(30, 180, 60, 26, BR, 7, 6, extra='transform="rotate(-45 60 193)"'))
item2("yukie_letter.svg", R(50, 40, 156, 190, "#f4efe2", 8, 4) + L(80, 90, 180, 90, 5, "#9a8a70") + L(80, 130, 170, 130, 5, "#9a8a70") + L(80, 170, 160, 170, 5, "#9a8a70") + C(170, 200, 14, "#f4efe2", 4) + C(160, 190, 10, "#f4efe2", 4) + L(166, 200, 140, 230, 4, "#6f8f6a"))
item2("smallkey.svg", C(80, 128, 36, "#cfd8da", 9) + C(80, 128, 12, "#5a3d25", 5) + R(114, 118, 100, 20, "#cfd8da", 7) + R(180, 136, 14, 26, "#cfd8da", 6))
item2("matches.svg", R(50, 90, 156, 90, RED, 8, 8) + R(70, 110, 116, 50, "#f4efe2", 5, 4) + L(190, 60, 230, 30, 8, "#c9a45c") + C(232, 28, 10, RED, 4))
item2("photo.svg", R(36, 50, 184, 156, "#f4efe2", 8, 4) + R(52, 66, 152, 110, "#9fb3c8", 4) + C(128, 110, 26, "#f4efe2", 4))
item2("ironkey.svg", C(70, 128, 44, "#55606a", 10) + C(70, 128, 16, "#2a2e33", 6) + R(112, 116, 120, 24, "#6d7882", 8) + R(196, 138, 20, 40, "#6d7882", 7))
item2("candle.svg", E(128, 212, 80, 20, BR, 7) + R(98, 90, 60, 124, "#f4efe2", 7, 8) + L(128, 90, 128, 70, 5))
item2("towerkey.svg", C(64, 128, 48, BR, 10) + gear(64, 128, 30, 8, BR2, 5) + R(110, 116, 128, 24, BR2, 8) + R(200, 138, 16, 34, BR2, 7) + R(222, 138, 14, 24, BR2, 7))

# Shiori: long black hair, red coat
face("shiori", "#e3b5a8",
     P("M36,240 Q24,60 128,44 Q232,60 220,240 L190,240 L190,120 L66,120 L66,240 Z", "#1e1a1a", 6),
     P("M56,128 Q70,60 128,58 Q186,60 200,128 Q170,90 128,84 Q86,90 56,128 Z", "#1e1a1a", 6),
     P("M60,256 L96,222 L128,246 L160,222 L196,256 Z", RED, 6))
print("chapter 2")

def home_art2(cleared):
    b = '<rect width="860" height="480" fill="#c9c2b0"/>' + R(-6, 380, 872, 110, "#5a3d2b", 6)
    b += snow_window(80, 60, 260, 280) + R(420, 40, 380, 360, "#4a3322", 8, 6)
    if cleared:
        b += R(450, 70, 320, 330, "#120d0a", 6) + "".join(R(470 + i * 40, 370 - i * 50, 300 - i * 40, 24, "#f2d27a", 3) for i in range(6))
    else:
        b += "".join(R(440 + i * 46, 120 + (i % 3) * 10, 36, 150 - (i % 3) * 10, (RED, TEAL, "#6a8caf", BR, "#7a4a5e", "#6f8f6a")[i % 6], 4, 4) for i in range(8))
        b += R(430, 270, 360, 16, WAL2, 4) + "".join(R(440 + i * 46, 300, 36, 90, (TEAL, BR, RED)[i % 3], 4, 4) for i in range(8))
    return b
svg("Home/chapter2.svg", home_art2(False), 860, 480)
svg("Home/chapter2_cleared.svg", home_art2(True), 860, 480)
def title_art():
    b = '<rect width="1280" height="560" rx="24" fill="#241d2e"/>' + C(1040, 110, 60, "#f4d9a0", 0, extra='opacity="0.6"')
    b += "".join(C(x, y, 3, "#f4efe2", 0) for x, y in ((120, 60), (300, 40), (520, 90), (760, 40), (900, 130), (1180, 60), (200, 150), (660, 140)))
    b += P("M0,470 Q400,330 640,350 Q940,370 1280,430 L1280,560 L0,560 Z", "#1b1622", 0) + house(640, 400, 0.6, windows="#f2d27a")
    return b
svg("Title/title.svg", title_art(), 1280, 560)
print("home")

# ---------------------------------------------------------------- chapter 3: the clock tower
def tower_wall():
    s = '<rect width="1920" height="1080" fill="#8a8478"/>\n'
    for y in range(0, 700, 70):
        off = 0 if (y // 70) % 2 == 0 else 60
        for x in range(-60 + off, 1920, 120):
            s += R(x, y, 116, 66, "#938d80", 2, 2, "#6e695f")
    s += R(-10, 700, 1940, 400, "#4a4038", 6) + "".join(L(x, 700, x, 1080, 3, "#3a322c", "butt") for x in range(0, 1920, 140))
    return s
def bells(x, y, k=5, s_=1.0):
    b = L(x - 40, y - 60, x + 40 + (k - 1) * 180, y - 60, 10, "#3a2a20")
    for i in range(k):
        cx = x + i * 180
        r = 70 - i * 8
        b += L(cx, y - 60, cx, y - 20, 6) + P(f"M{cx - r},{y + r} Q{cx - r},{y - 20} {cx},{y - 20} Q{cx + r},{y - 20} {cx + r},{y + r} Z", BR, 6) + C(cx, y + r + 8, 10, "#5a3d25", 4)
    return b
svg("Chapter3/wall1.svg", tower_wall() + bells(560, 300) + "".join(R(160 + i * 60, 860 - i * 60, 300, 30, "#3a2a20", 5) for i in range(5)) + L(150, 880, 420, 600, 8, "#3a2a20"))
def big_face(cx, cy, r, hour=3, minute=40, pieces=False):
    s = C(cx, cy, r + 30, "#3a2a20", 8) + clock_face(cx, cy, r, hour, minute, face="#efe6d2", sw=8)
    return s
svg("Chapter3/wall2.svg", tower_wall() + big_face(960, 360, 280).replace("#efe6d2", "#cfc6b0") + R(760, 740, 400, 120, "#5a3d25", 6, 8) + "".join(R(790 + i * 90, 765, 70, 70, "#efe6d2", 4, 6) for i in range(4)))
svg("Chapter3/wall3.svg", tower_wall() + gear(700, 380, 200, 16, BR, 8) + gear(1050, 300, 130, 12, "#b7c3c6", 8) + gear(1250, 520, 110, 10, BR, 8)
    + R(1450, 160, 40, 540, "#3a2a20", 6) + "".join(L(1470, 200 + i * 160, 1470, 260 + i * 160, 5) for i in range(3)) + R(480, 640, 260, 60, "#5a3d25", 6, 6))
svg("Chapter3/wall4.svg", tower_wall() + R(660, 100, 600, 480, "#3a2a20", 10, 6) + R(690, 130, 540, 420, "url(#night)", 6)
    + "".join(R(720 + i * 70, 480 - (i % 3) * 40, 50, 70 + (i % 3) * 40, "#2b2130", 0) for i in range(7)) + R(1400, 500, 260, 200, "#5a3d25", 6, 6) + haru(1530, 500, 1.3))
# the view from the tower's window, twice a screen tall: scrolled from the stars down to the town and its station
def town_pan():
    b = '<rect width="1920" height="2160" fill="url(#sky)"/>' + C(1280, 420, 90, "#f4efe2", 0, extra='opacity="0.85"')
    b += "".join(C(80 + i * 197 % 1760, 160 + i * 113 % 1000, 4 + i % 3 * 2, "#f4efe2", 0) for i in range(40))
    b += P("M0,1300 Q480,1180 960,1220 Q1440,1260 1920,1200 L1920,2160 L0,2160 Z", "#e8eef4", 6)
    for i in range(9):
        x, w, h = 60 + i * 210, 150, 100 + (i * 37) % 90
        b += R(x, 1460 - h, w, h + 200, "#3b3448", 6) + P(f"M{x - 20},{1460 - h} L{x + w // 2},{1380 - h} L{x + w + 20},{1460 - h} Z", "#f4f6f8", 6)
        b += R(x + 45, 1520 - h, 60, 70, CANDLE if i % 2 == 0 else "#2b2130", 4)
    # the station in front: a long roof, its clock at 3:40, the lit platform; snow fields below
    b += R(560, 1560, 800, 180, "#5a3d25", 6) + P("M520,1560 L960,1460 L1400,1560 Z", "#f4f6f8", 6)
    b += clock_face(960, 1530, 46, 3, 40, ticks=False, face="#f4efe2", sw=5) + R(600, 1640, 720, 40, CANDLE, 4)
    b += P("M0,1800 Q960,1740 1920,1800 L1920,2160 L0,2160 Z", "#f4f6f8", 6)
    return b
svg("Chapter3/town_pan.svg", town_pan(), 1920, 2160, defs=sky(1920, 2160, "#101826", "#3a4a66"))
svg("Chapter3/window_frame.svg", R(20, 20, 1880, 1040, "none", 40, 12, "#3a2a20") + L(960, 20, 960, 1060, 24, "#3a2a20", "butt"))
svg("Chapter3/railing.svg", '<rect width="1920" height="1080" fill="#4a4038"/>' + R(100, 420, 1720, 60, "#3a2a20", 8, 6) + "".join(R(160 + i * 220, 480, 40, 500, "#3a2a20", 6) for i in range(8)))
svg("Chapter3/face.svg", '<rect width="1920" height="1080" fill="#3a2a20"/>' + C(960, 500, 460, "#2a1c12", 10) + R(640, 180, 640, 640, "#1b1410", 8, 8))
svg("Chapter3/dirt.svg", R(0, 0, 640, 640, "#6e695f", 0, 8, extra='opacity="0.92"') + "".join(C(80 + i * 97 % 560, 60 + i * 131 % 560, 40 + i % 3 * 20, "#5a554c", 0) for i in range(12)), 640, 640)
# the nine pieces of the face: each a 213 x 213 cut of one picture
FACE = clock_face(320, 320, 300, 3, 40, face="#efe6d2", sw=8) + C(320, 320, 316, "none", 10, BR)
for k in range(9):
    px, py = (k % 3) * 213, (k // 3) * 213
    svg(f"Chapter3/piece_{k}.svg", f'<g transform="translate({-px},{-py})">' + R(px, py, 213, 213, "#cfc6b0", 0) + FACE + '</g>' + R(2, 2, 209, 209, "none", 4), 213, 213)
svg("Chapter3/piece_select.svg", R(4, 4, 205, 205, "none", 10, 6, CANDLE), 213, 213)
svg("Chapter3/gears.svg", '<rect width="1920" height="1080" fill="#3a322c"/>' + gear(760, 460, 300, 18, BR, 10) + gear(1240, 360, 200, 14, "#b7c3c6", 10) + C(1240, 700, 40, "#1b1410", 8))
svg("Chapter3/pin.svg", R(110, 30, 36, 190, "#b7c3c6", 8, 8) + C(128, 40, 30, BR, 8), 256, 256)
svg("Chapter3/hooks.svg", '<rect width="1920" height="1080" fill="#3a322c"/>' + R(200, 230, 1520, 60, "#3a2a20", 8, 6) + "".join(P(f"M{560 + i * 400},290 L{560 + i * 400},410 Q{560 + i * 400},450 {600 + i * 400},440", "none", 10, "#b7c3c6") for i in range(3)))
for n, r_ in (("large", 110), ("middle", 85), ("small", 60)):
    svg(f"Chapter3/weight_{n}.svg", R(128 - r_ / 2, 40, r_, 180 * r_ / 110, "#55606a", 8, 10) + L(128, 40, 128, 14, 6) + C(128, 12, 10, "none", 5), 256, 256)
svg("Chapter3/cloth.svg", P("M40,80 Q128,40 216,80 L200,200 Q128,230 56,200 Z", "#d9ccb4", 8) + L(70, 120, 190, 110, 4, "#9a8a70"), 256, 256)
svg("Chapter3/handle.svg", R(40, 110, 150, 36, "#55606a", 8, 10) + R(170, 60, 36, 140, BR, 8, 14) + C(58, 128, 22, BR, 7), 256, 256)
svg("Chapter3/watch.svg", C(128, 140, 90, BR, 10) + clock_face(128, 140, 70, 3, 40, sw=5) + C(128, 40, 14, "none", 7), 256, 256)
svg("Chapter3/scrap.svg", P("M40,60 L216,50 L206,200 L50,210 Z", "#efe6d2", 8) + L(70, 100, 190, 96, 4, "#6a5a4a") + L(70, 130, 190, 126, 4, "#6a5a4a") + L(70, 160, 190, 156, 4, "#6a5a4a"), 256, 256)
svg("Chapter3/winder.svg", '<rect width="1920" height="1080" fill="#3a322c"/>' + R(560, 240, 800, 600, "#5a3d25", 10, 12) + C(960, 540, 90, "#1b1410", 8) + C(960, 540, 30, "#55606a", 6))
def small_score(x0, y0, step, r, gap):
    s = "".join(L(x0, y0 - i * 2 * step, x0 + 80 + gap * 6, y0 - i * 2 * step, 3, "#6a5a4a") for i in range(5))
    for k, n in enumerate(score_notes):
        x = x0 + 70 + k * gap
        ny = y0 + (3 - n) * step
        if n == 1:
            s += L(x - 2 * r, ny, x + 2 * r, ny, 3, INK)
        s += E(x, ny, r * 1.25, r * 0.9, INK, 0) + L(x + r * 1.15, ny, x + r * 1.15, ny - 7 * step, 4)
    return s
svg("Chapter3/scrap_large.svg", P("M30,150 L690,130 L670,590 L50,600 Z", "#efe6d2", 8) + small_score(80, 460, 20, 16, 90), 720, 720)
svg("Chapter3/haru.svg", '<rect width="1920" height="1080" fill="#4a4038"/>' + R(460, 700, 1000, 300, "#5a3d25", 8, 10) + haru(960, 700, 2.8) + R(620, 860, 680, 120, "#3a2a20", 6, 8))
svg("Chapter3/bells.svg", '<rect width="1920" height="1080" fill="#3a322c"/>' + bells(600, 360, 5) + R(300, 700, 1320, 220, "#3a2a20", 8, 10))
svg("Chapter3/bellbtn.svg", C(64, 64, 56, BR, 8) + C(64, 64, 20, "#5a3d25", 5), 128, 128)
svg("Chapter3/wheelbox.svg", '<rect width="1920" height="1080" fill="#4a4038"/>' + R(460, 200, 1000, 600, "#5a3d25", 10, 14) + "".join(R(560 + i * 220, 380, 160, 220, "#efe6d2", 6, 10) for i in range(4)))
def home_art3(cleared):
    b = '<rect width="860" height="480" fill="#2e2636"/>' + big_face(430, 250, 180, 3, 40 if cleared else 40).replace("#efe6d2", "#f6e6a8" if cleared else "#9a9488")
    if cleared:
        b += "".join(L(430 + math.cos(a) * 230, 250 + math.sin(a) * 230, 430 + math.cos(a) * 270, 250 + math.sin(a) * 270, 6, CANDLE) for a in [i * math.pi / 6 for i in range(12)])
    return b
svg("Home/chapter3.svg", home_art3(False), 860, 480)
svg("Home/chapter3_cleared.svg", home_art3(True), 860, 480)
svg("Home/ending.svg", '<rect width="860" height="480" fill="#c98a6a"/>' + P("M0,380 Q300,300 430,310 Q600,320 860,360 L860,480 L0,480 Z", "#6f8f6a", 0) + house(430, 340, 0.5, windows="#f6e6a8"), 860, 480)
svg("Story/tower_morning.svg", '<rect width="1920" height="1080" fill="#e8c9a0"/>' + C(400, 240, 110, "#fff3c4", 0) + P("M0,820 Q600,600 960,640 Q1400,680 1920,760 L1920,1080 L0,1080 Z", "#6f8f6a", 0) + house(960, 700, 1.0, windows="#f6e6a8"))
svg("Story/tower_inside.svg", tower_wall() + big_face(960, 380, 300, 3, 40).replace("#efe6d2", "#f6e6a8") + bells(560, 760, 5))
face("tokio", "#d9ccb4",
     P("M50,150 Q46,70 128,60 Q210,70 206,150 Z", "#e8e6e0", 6),
     P("M60,124 Q84,76 128,74 Q176,76 196,124 Q150,100 60,124 Z", "#e8e6e0", 6),
     P("M78,176 Q128,262 178,176 Q160,200 128,204 Q96,200 78,176 Z", "#f4f2ec", 5) + P("M60,256 L100,226 L128,250 L156,226 L196,256 Z", "#8a5a3a", 6))
face("yukie", "#a9bcd0",
     P("M44,200 Q36,60 128,50 Q220,60 212,200 L186,150 L70,150 Z", "#2b2018", 6),
     P("M58,126 Q70,62 128,60 Q186,62 198,126 Q160,96 128,92 Q96,96 58,126 Z", "#2b2018", 6),
     C(186, 80, 12, "#f4efe2", 4) + C(198, 94, 9, "#f4efe2", 4) + P("M60,256 L96,226 L128,248 L160,226 L196,256 Z", "#8fb0d0", 6))
print("chapter 3")
