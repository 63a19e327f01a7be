#!/usr/bin/env python3
"""Writes the scripted plays of the shipped story (tests/fixtures/chapters/ and tests/fixtures/walkthrough/) from
one list of steps, with the waits each window needs: tools/story/write_walkthroughs.py tests/fixtures"""
import os
import sys
R = "/SceneEscape/Canvas/Root/Room"
steps = []
t = 0.0
def at(dt):
    global t
    t = round(t + dt, 2)
    return t
def tap(path, dt=0.6):
    steps.append(f"- {{at: {at(dt)}, tap: {path}}}")
def expect(kind, what, dt=0.0):
    steps.append(f"- {{at: {at(dt)}, expect: {{{kind}: {what}}}}}")
def note(text, dt=0.0):
    steps.append(f'- {{at: {at(dt)}, log: "{text}"}}')
def r(p, dt=0.6): tap(f"{R}/{p}", dt)
def talk(n, dt=0.8):
    global t
    for i in range(n): r("TalkDialog/Panel/Board", dt)
    t += 1.0   # the window closes
def mess(n, dt=0.8):
    global t
    for i in range(n): r("MessDialog/Bezel", dt)
    t += 0.8   # the window fades out
def item(n): r(f"ItemLayer/ItemBar/Row/{n}", 0.5)
def close():
    global t
    r("ItemDialog/Panel/Close", 1.0)
    t += 0.4
def take(p): r(p, 0.6); close()
def ui(b, dt=0.6): r(f"UI/{b}Button", dt)

def opening(head):
    global t
    t = 3.0; steps.append(f"- {{at: {t}, tap: /SceneTitle/Canvas/TouchScreen}}")
    expect("shown", "/SystemRoot/GeneralRoot/DialogYesNo/Panel", 0.2)
    tap("/SystemRoot/GeneralRoot/DialogYesNo/Panel/Yes", 0.3)
    t = 9.2
    for i in range(OPENING_TAPS): r("TalkDialog/Panel/Board", 0.8)
def start_chapter(cid, page_taps=0):
    global t
    t += 7.5; tap("/SceneHome/Canvas/Panel/Select", 0.0)
    for i in range(page_taps): tap("/SceneHome/Canvas/DialogChapter/Panel/Next", 0.8)
    tap(f"/SceneHome/Canvas/DialogChapter/Panel/Viewport/Content/{cid}", 1.0)
    tap("/SceneHome/Canvas/DialogStart/Panel/Yes", 1.5)

def chapter1():
    global t
    t += 6.5
    expect("shown", f"{R}/Views/Wall1", 0.0)
    talk(7)
    note("the workshop: the screwdriver on the bench", 0.2)
    ui("Right"); r("Views/Wall2/Bench"); take("Views/BenchView/DriverSpot")
    r("Views/BenchView/LampGear"); ui("Back")
    note("the window, the oil can")
    ui("Left"); ui("Left"); r("Views/Wall4/Window"); item("Screwdriver"); r("Views/WindowView/Board"); mess(1, 1.0)
    take("Views/WindowView/OilSpot"); ui("Back")

def chapter1_rest():
    global t
    note("the cabinet: the magnifier and the large gear")
    ui("Left"); r("Views/Wall3/Cabinet"); item("OilCan"); r("Views/CabinetClosedView/Doors"); mess(1, 1.0)
    take("Views/CabinetOpenView/LensSpot"); take("Views/CabinetOpenView/GearSpot"); ui("Back")
    note("the letter's small print")
    item("Letter"); item("Letter"); item("Lens"); r("ItemDialog/Panel/Pics/Letter/SmallPrint"); talk(3, 1.0); close()
    note("the safe: 7 2 5")
    ui("Left"); r("Views/Wall2/Safe")
    for d, n in ((1, 7), (2, 2), (3, 5)):
        for i in range(n): r(f"Views/SafeView/Dials/Dial{d}/Up", 0.25)
    mess(1, 1.0); take("Views/SafeView/Open/GearSpot"); ui("Back")
    note("the clock's axles")
    ui("Left"); r("Views/Wall1/ClockFace"); item("GearLarge"); r("Views/ClockView/AxleLarge"); t += 1.0; item("GearSmall"); r("Views/ClockView/AxleSmall")
    t += 1.6; mess(2, 1.2); ui("Back", 0.8)
    r("Views/Wall1/Pendulum"); take("Views/PendulumView/KeySpot"); ui("Back")
    note("the music box: the score's six notes")
    ui("Left"); ui("Left"); r("Views/Wall3/MusicBox"); item("WindKey"); r("Views/MusicBoxView/Hole"); mess(2, 1.0)
    for k in (5, 3, 4, 2, 1, 3): r(f"Views/MusicBoxView/Open/Keys/Key{k}", 0.3)
    mess(2, 1.6); take("Views/MusicBoxView/Drawer/KeySpot"); r("Views/MusicBoxView/Drawer/Note"); talk(4); ui("Back")
    note("the door panel: the candles' rings")
    ui("Right"); ui("Right"); r("Views/Wall1/Panel")
    for g, n in ((1, 3), (2, 1), (3, 4), (4, 2)):
        for i in range(n): r(f"Views/DoorPanelView/Gauges/Gauge{g}/Up", 0.25)
    mess(1, 1.0); ui("Back")
    note("the door")
    item("BrassKey"); r("Views/Wall1/Door")
    expect("shown", f"{R}/Views/Wall1/DoorOpen", 1.0)
    talk(3, 1.0)

OPENING_TAPS, BONUS_TAPS = 5, 10
def bonus_and_home():
    global t
    t += 9.0
    for i in range(BONUS_TAPS): r("TalkDialog/Panel/Board", 0.8)
    expect("shown", "/SceneHome/Canvas/Panel/Art/Chapter1Cleared", 8.0)
    expect("hidden", "/SceneHome/Canvas/Panel/Art/Chapter1")
def write(name, head):
    os.makedirs(os.path.dirname(name), exist_ok=True)
    with open(name, "w") as f:
        f.write(head + "\n".join(steps) + "\n")
    steps.clear()

opening(True); start_chapter("Vesk.Chapter1"); chapter1(); chapter1_rest(); bonus_and_home()
write(sys.argv[1] + "/chapters/chapter1.yaml",
      "# From a first start to the first chapter cleared: the title and its offline question, the opening,\n"
      "# home, the workshop's whole chain to the door, the interlude that plays by itself, and home again\n"
      "# with the chapter's cleared artwork.\n")
opening(True); start_chapter("Vesk.Chapter1"); chapter1()
expect("shown", f"{R}/Views/Wall4", 0.6)
expect("log", '"play bgm :M_BGM0 :04-Workshop"')
write(sys.argv[1] + "/walkthrough/first-run.yaml",
      "# First start, offline: the title and its offline question, the opening, home, the first chapter\n"
      "# started, its first look round, the screwdriver and the oil can; left on the window's wall (saved\n"
      "# there, with its music).\n")
t = 3.0; steps.append(f"- {{at: {t}, tap: /SceneTitle/Canvas/TouchScreen}}")
t = 8.0; tap("/SceneHome/Canvas/Panel/Continue", 0.0); tap("/SceneHome/Canvas/DialogStart/Panel/Yes", 1.5)
expect("shown", f"{R}/Views/Wall4", 5.5)
chapter1_rest(); bonus_and_home()
expect("log", '"talk open [SceneEscape/Canvas/Root/Room/Story/BonusTalk]"')
write(sys.argv[1] + "/walkthrough/second-run.yaml",
      "# The next start: continue resumes the first chapter on the window's wall; the rest of its chain to\n"
      "# the door, the interlude that plays by itself, home with the cleared artwork.\n")
