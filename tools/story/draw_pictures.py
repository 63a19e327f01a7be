#!/usr/bin/env python3
"""Draws the story's pictures (the workshop, the cast's faces, the stills, the home artwork) in the house style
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
    + "".join(R(560 + i * 220, 260, 140, 520, "#2a1c12", 8, 12) for i in range(4)))
svg("Chapter1/segment.svg", R(6, 6, 108, 96, CANDLE, 6, 10), 120, 108)

svg("Chapter1/letter_large.svg", R(60, 40, 600, 640, "#f4efe2", 10, 6) + L(120, 610, 600, 610, 3, "#9a8a70"), 720, 720)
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
