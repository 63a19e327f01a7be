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
    t += 0.6   # the window and its figures fade in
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
# The game shuffles a quiz's choices each time it opens; run with --quiz-seed QUIZ_SEED, the orders are the
# same in every build, and these scripts tap where the right choice stands.
QUIZ_SEED = 1
class MT19937:
    """std::mt19937 as the game seeds it (one 32-bit seed)."""
    def __init__(self, seed):
        self.mt = [seed & 0xffffffff]
        for i in range(1, 624):
            self.mt.append((1812433253 * (self.mt[-1] ^ (self.mt[-1] >> 30)) + i) & 0xffffffff)
        self.i = 624
    def __call__(self):
        if self.i >= 624:
            for k in range(624):
                y = (self.mt[k] & 0x80000000) | (self.mt[(k + 1) % 624] & 0x7fffffff)
                self.mt[k] = self.mt[(k + 397) % 624] ^ (y >> 1) ^ (0x9908b0df if y & 1 else 0)
            self.i = 0
        y = self.mt[self.i]; self.i += 1
        y ^= y >> 11; y ^= (y << 7) & 0x9d2c5680; y ^= (y << 15) & 0xefc60000; y ^= y >> 18
        return y
shuffler = MT19937(QUIZ_SEED)
def shown_order(count):
    """The order the quiz window shows a quiz's choices in: its own walk over the seeded generator."""
    order = list(range(count))
    for i in range(count, 1, -1):
        j = shuffler() % i
        order[i - 1], order[j] = order[j], order[i - 1]
    return order
assert MT19937(5489)() == 3499211612   # the first draw the C++ standard gives for the default seed
def quiz(lines, answer, choices=4):
    """A quiz's lines read by taps, then the button its right choice shows on."""
    global t
    t += 1.0   # the quiz window opens
    for i in range(lines - 1): r("QuizDialog/Panel/Board", 0.9)
    r(f"QuizDialog/Panel/Choices/Choice{shown_order(choices).index(answer)}", 1.0)
    t += 3.5   # the mark, then the next quiz or the window's close
def ui(b, dt=0.6): r(f"UI/{b}Button", dt)

def opening(head):
    global t
    t = 3.0; steps.append(f"- {{at: {t}, tap: /SceneTitle/Canvas/TouchScreen}}")
    expect("shown", "/SystemRoot/GeneralRoot/DialogYesNo/Panel", 0.2)
    tap("/SystemRoot/GeneralRoot/DialogYesNo/Panel/Yes", 0.3)
    t = 9.2
    for i in range(OPENING_TAPS): r("TalkDialog/Panel/Board", 0.8)
def start_chapter(cid, page_taps=0, wait=7.5):
    global t
    t += wait; tap("/SceneHome/Canvas/Panel/Select", 0.0)
    for i in range(page_taps): tap("/SceneHome/Canvas/DialogChapter/Panel/Next", 0.8)
    tap(f"/SceneHome/Canvas/DialogChapter/Panel/Viewport/Content/{cid}", 1.0)
    tap("/SceneHome/Canvas/DialogStart/Panel/Yes", 1.5)

def chapter1():
    global t
    t += 6.5
    expect("shown", f"{R}/Views/Wall1", 0.0)
    talk(7); close()   # the letter's close-up opens after the first talk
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
    mess(2, 1.6); take("Views/MusicBoxView/Drawer/KeySpot"); r("Views/MusicBoxView/Drawer/Note"); talk(5); ui("Back")
    note("the door panel: the candles' rings")
    ui("Right"); ui("Right"); r("Views/Wall1/Panel")
    # The gauges wrap round: the last two are set downwards (4 is one press down, 2 three), which keeps the
    # taps off the top edge, where the shell's ログ button lies over a room shrunk under the banner (480 x 270).
    for g, n, way in ((1, 3, "Up"), (2, 1, "Up"), (3, 1, "Down"), (4, 3, "Down")):
        for i in range(n): r(f"Views/DoorPanelView/Gauges/Gauge{g}/{way}", 0.25)
    mess(1, 1.0); ui("Back")
    note("the door")
    walk_out("BrassKey", "Views/Wall1/Door", "Views/Wall1/DoorOpen")

def arrive(intro_taps, what):
    """The room's first wall after the start fade, its look round, and a note of what comes first."""
    global t
    t += 6.5
    expect("shown", f"{R}/Views/Wall1", 0.0)
    talk(intro_taps)
    note(what, 0.2)

def walk_out(key, door, shown):
    """The key on the way out, the door seen open, the last talk."""
    item(key); r(door)
    expect("shown", f"{R}/{shown}", 1.0)
    talk(3, 1.0)

# Set to stop a chapter halfway (the mid-play scripts): its name and the point.
midway = None
def chapter2():
    global t
    arrive(5, "the study: the paper knife and the envelope")
    r("Views/Wall1/DeskTop"); take("Views/DeskView/KnifeSpot")
    item("PaperKnife"); r("Views/DeskView/Envelope"); mess(1, 1.0)
    r("Views/DeskView/LetterSpot", 0.8); talk(3, 1.2); close(); ui("Back")
    note("the drawer's wheels: SNOW")
    r("Views/Wall1/Drawer")
    for k, (b, n) in enumerate((("Down", 8), ("Up", 13), ("Up", 14), ("Down", 4))):
        for i in range(n): r(f"Views/DrawerView/Wheels/W{k + 1}/{b}", 0.2)
    mess(1, 1.8); take("Views/DrawerView/Open/KeySpot"); take("Views/DrawerView/Open/MatchSpot"); ui("Back")
    if midway == "chapter2": return
    note("the globe, the photograph")
    ui("Left"); ui("Left"); r("Views/Wall3/Globe"); item("SmallKey"); r("Views/GlobeView/Lock"); mess(1, 1.0)
    take("Views/GlobeView/Open/PhotoSpot"); ui("Back")
    note("the portrait: Shiori's two questions, then its wheels: 1968")
    r("Views/Wall3/Portrait"); r("Views/PortraitView/Painting"); talk(2, 1.0); quiz(2, 1); quiz(2, 2)
    for k, (b, n) in enumerate((("Up", 1), ("Down", 1), ("Down", 4), ("Down", 2))):
        for i in range(n): r(f"Views/PortraitView/Wheels/W{k + 1}/{b}", 0.2)
    mess(1, 1.8); take("Views/PortraitView/Open/KeySpot"); ui("Back")
    note("the grate: the candle and the plate")
    ui("Right"); r("Views/Wall4/Fireplace"); item("IronKey"); r("Views/FireplaceView/Grate"); mess(1, 1.0)
    take("Views/FireplaceView/Box/CandleSpot"); r("Views/FireplaceView/Box/Plate"); mess(2); ui("Back")
    note("the bookcase's password")
    ui("Right"); ui("Right"); r("Views/Wall2/Plate"); r("Views/LockView/Field")
    steps.append(f'- {{at: {at(0.5)}, text: "かざはな"}}')
    t += 1.0; mess(1, 1.2)
    note("the stair: the lamp, the tower key, the door")
    r("Views/Wall2/Way", 0.8); item("Candle"); r("Views/StairView/Post"); t += 0.8; item("Matches"); r("Views/StairView/Post")
    t += 1.5; mess(2, 1.2)
    take("Views/StairView/KeySpot")
    walk_out("TowerKey", "Views/StairView/TowerDoor", "Views/StairView/DoorOpen")

def chapter3():
    global t
    arrive(3, "the tower: Haru's watch and scrap")
    ui("Left"); r("Views/Wall4/Haru"); r("Views/HaruView/Doll"); talk(3, 1.0); quiz(2, 3); quiz(2, 0)
    take("Views/HaruView/WatchSpot"); take("Views/HaruView/ScrapSpot"); ui("Back")
    note("the cloth, the face's glass and its nine pieces")
    ui("Right"); r("Views/Wall1/Rail"); take("Views/RailView/ClothSpot"); ui("Back")
    ui("Right"); r("Views/Wall2/Face"); item("Cloth"); r("Views/FaceView/Glass"); mess(1, 1.0)
    if midway == "chapter3": return
    slots = [5, 8, 3, 7, 1, 0, 2, 6, 4]
    for k in range(9):
        j = slots.index(k)
        if j != k:
            r(f"Views/FaceView/Pieces/S{k}", 0.5); r(f"Views/FaceView/Pieces/S{j}", 0.4)
            slots[k], slots[j] = slots[j], slots[k]
            t += 0.4
    mess(2, 1.5); take("Views/FaceView/Niche/PinSpot"); ui("Back")
    note("the works: the pin, the weights, the winder")
    ui("Right"); r("Views/Wall3/Gears"); item("Pin"); r("Views/GearView/Hole"); mess(2, 1.0)
    for n in ("WeightLarge", "WeightMiddle", "WeightSmall"): take(f"Views/GearView/Cupboard/{n}Spot")
    ui("Back"); r("Views/Wall3/Hooks")
    for n in ("Large", "Middle", "Small"):
        item(f"Weight{n}"); r(f"Views/HookView/Hook{n}"); t += 1.0
    mess(1, 1.2); ui("Back")
    r("Views/Wall3/Winder"); take("Views/WinderView/Open/HandleSpot"); item("Handle"); r("Views/WinderView/Socket"); mess(2, 1.0); ui("Back")
    note("the time: 0340")
    ui("Left"); r("Views/Wall2/TimeBox")
    for k, n in ((2, 3), (3, 4)):
        for i in range(n): r(f"Views/WheelView/Wheels/W{k}/Up", 0.2)
    mess(1, 1.8); ui("Back")
    note("the bells: the song")
    ui("Left"); r("Views/Wall1/Bells")
    for k in (5, 3, 4, 2, 1, 3): r(f"Views/BellView/Strikers/B{k}", 0.3)
    t += 2.5; talk(2, 1.0)

def episode(lead, taps, art, wait):
    """A story episode that plays by itself on the way home: its talk read through, then home's artwork."""
    global t
    t += lead
    for i in range(taps): r("TalkDialog/Panel/Board", 0.8)
    expect("shown", f"/SceneHome/Canvas/Panel/Art/{art}Cleared", wait)

def ending():
    episode(10.0, ENDING_TAPS, "Ending", 20.0)
    expect("shown", "/SceneHome/Canvas/Panel/Art/Chapter3Cleared")

OPENING_TAPS, BONUS_TAPS, ENDING_TAPS = 5, 10, 14
CH2_PAGES = int(os.environ.get("CH2_PAGES", "0"))
def bonus_and_home():
    episode(9.0, BONUS_TAPS, "Chapter1", 8.0)
    expect("hidden", "/SceneHome/Canvas/Panel/Art/Chapter1")
def midplay(n, view):
    """The end of a mid-play script: the wall or close-up it stopped on, a moment for the room's save."""
    expect("shown", f"{R}/Views/{view}", 0.6)
    expect("shown", f"{R}/Views/{view}", 1.5)
    write(sys.argv[1] + f"/midplay/chapter{n}.yaml",
          f"# From a first start to the middle of chapter {n}, left where the room has just saved: the data\n"
          f"# folder then holds chapter {n} in progress (the store the update check reads). Play with\n"
          f"# --headless --offline --quiz-seed 1 --data-dir DIR.\n")
def write(name, head):
    """One script, one run of the game: the quiz orders start again from the seed in the next."""
    global shuffler
    os.makedirs(os.path.dirname(name), exist_ok=True)
    with open(name, "w") as f:
        f.write(head + "\n".join(steps) + "\n")
    steps.clear()
    shuffler = MT19937(QUIZ_SEED)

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

opening(True); start_chapter("Vesk.Chapter1"); chapter1(); chapter1_rest(); bonus_and_home()
start_chapter("Vesk.Chapter2", CH2_PAGES, wait=0.5); chapter2()
expect("shown", "/SceneHome/Canvas/Panel/Art/Chapter2Cleared", 9.0)
write(sys.argv[1] + "/chapters/chapter2.yaml",
      "# From a first start to the second chapter cleared: the opening, the workshop and the interlude as in\n"
      "# chapter1.yaml, then the study's whole chain to the tower door, and home with its cleared artwork.\n"
      "# Play with --quiz-seed 1: the quizzes' choices stand where the script taps.\n")
t = 3.0; steps.append(f"- {{at: {t}, tap: /SceneTitle/Canvas/TouchScreen}}")
t = 6.5; start_chapter("Vesk.Chapter2", CH2_PAGES, wait=0.5); chapter2()
expect("shown", "/SceneHome/Canvas/Panel/Art/Chapter2Cleared", 9.0)
write(sys.argv[1] + "/walkthrough/third-run.yaml",
      "# The third start: the second chapter from the chapter list, its whole chain to the tower door, home\n"
      "# with its cleared artwork.\n")

opening(True); start_chapter("Vesk.Chapter1"); chapter1(); chapter1_rest(); bonus_and_home()
start_chapter("Vesk.Chapter2", CH2_PAGES, wait=0.5); chapter2()
start_chapter("Vesk.Chapter3", 0, wait=9.5); chapter3(); ending()
write(sys.argv[1] + "/chapters/chapter3.yaml",
      "# From a first start to the third chapter and the ending: the opening, the workshop, the interlude and the\n"
      "# study as in chapter2.yaml, then the tower's whole chain to the bells, the ending that plays by itself,\n"
      "# and home with the chapter's and the ending's cleared artwork. Play with --quiz-seed 1 (the quizzes'\n"
      "# choices stand where the script taps).\n")
t = 3.0; steps.append(f"- {{at: {t}, tap: /SceneTitle/Canvas/TouchScreen}}")
t = 6.5; start_chapter("Vesk.Chapter3", 0, wait=0.5); chapter3(); ending()
write(sys.argv[1] + "/walkthrough/fourth-run.yaml",
      "# The fourth start: the third chapter from the chapter list, its whole chain to the bells, the ending that\n"
      "# plays by itself, home with the ending's artwork. Play with --quiz-seed 1 (the quizzes' choices stand\n"
      "# where the script taps).\n")

# The mid-play stores: each chapter stopped halfway, its room saved.
opening(True); start_chapter("Vesk.Chapter1"); chapter1(); midplay(1, "Wall4")
opening(True); start_chapter("Vesk.Chapter1"); chapter1(); chapter1_rest(); bonus_and_home()
midway = "chapter2"; start_chapter("Vesk.Chapter2", CH2_PAGES, wait=0.5); chapter2(); midplay(2, "Wall1")
opening(True); start_chapter("Vesk.Chapter1"); chapter1(); chapter1_rest(); bonus_and_home()
midway = None; start_chapter("Vesk.Chapter2", CH2_PAGES, wait=0.5); chapter2()
midway = "chapter3"; start_chapter("Vesk.Chapter3", 0, wait=9.5); chapter3(); midplay(3, "FaceView")
