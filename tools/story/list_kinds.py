#!/usr/bin/env python3
"""Lists the kinds of actions, puzzles and story pieces each room uses, and which of the game's kinds no room
uses: tools/story/list_kinds.py [content/Rooms/Chapter1.yaml ...] (the three chapters by default).
Exits 1 when a kind is used by none of the rooms given."""
import os
import sys

import yaml

ACTIONS = {
    "EscActionView": "view", "EscActionMess": "message", "EscActionItemDialog": "item dialog",
    "EscActionTalk": "talk", "EscActionQuiz": "quiz", "EscActionSequence": "sequence",
    "EscActionBranch": "branch", "EscActionOnce": "once", "EscActionExecute": "execute",
    "EscActionTimer": "timer", "EscActionDisp": "display", "EscActionResetToggle": "toggle reset",
    "EscActionSave": "save", "EscActionEndEscape": "end", "EscActionPlayerData": "player data",
    "EscActionFade": "fade", "EscActionColor": "colour", "EscActionScale": "scale",
    "EscActionScroll": "scroll", "EscActionShake": "shake", "EscActionPlayBGM": "music",
    "EscActionPlaySE": "effect", "EscActionVibrate": "vibration",
}
GIMMICKS = [
    "item pick-up", "item use", "item slots", "dials as toggles", "dials as indicators", "button sequence",
    "wheels of digits", "wheels of letters", "free-text lock", "sliding pieces",
]
STORY = [
    "article (action)", "article (branch)", "toggle ring", "talk with figures", "talk with a still",
    "quiz with music", "chained quiz", "log section locked by a key talk", "common log section",
    "hints in three levels",
]


def components(node):
    """Every component of the file: a map with a type, wherever it stands."""
    if isinstance(node, dict):
        if isinstance(node.get("type"), str):
            yield node
        for value in node.values():
            yield from components(value)
    elif isinstance(node, list):
        for value in node:
            yield from components(value)


def gimmick_kind(c):
    t = c["type"]
    if t == "EscGimmickGetItem":
        return "item pick-up"
    if t == "EscGimmickUseItem":
        return "item use"
    if t == "EscGimmickToggleItem":
        return "item slots"
    if t == "EscGimmickSwitch":
        return "dials as indicators" if c.get("switchType") == "Indicator" else "dials as toggles"
    if t == "EscGimmickSignal":
        return "button sequence"
    if t == "EscGimmickLetter":
        return "wheels of letters" if c.get("letterType") == "Alphabet" else "wheels of digits"
    if t == "EscGimmickLetterFree":
        return "free-text lock"
    if t == "EscGimmickSwap":
        return "sliding pieces"
    return None


def has_ring(toggles):
    """A ring: following nextToggle from some toggle comes back to it."""
    for start in toggles:
        seen, at = set(), start
        while at in toggles and at not in seen:
            seen.add(at)
            at = toggles[at]
            if at == start:
                return True
    return False


def overrides_of(node, kind):
    """The fields a room's overrides set on a component of the shell: {"Path": {Kind: {...}}}."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key == kind and isinstance(value, dict):
                yield value
            else:
                yield from overrides_of(value, kind)
    elif isinstance(node, list):
        for value in node:
            yield from overrides_of(value, kind)


def kinds_of(room, quiz_window):
    comps = list(components(room))
    ids = {c["id"]: c for c in comps if isinstance(c.get("id"), str)}
    used = {}

    def add(kind, count=1):
        used[kind] = used.get(kind, 0) + count

    toggles = {}
    for c in comps:
        t = c["type"]
        if t in ACTIONS:
            add(ACTIONS[t])
        g = gimmick_kind(c)
        if g:
            add(g)
        if t == "EscArticle":
            add("article (branch)" if c.get("mode") == "Branch" else "article (action)")
        if t == "EscToggle" and isinstance(c.get("id"), str):
            toggles[c["id"]] = str(c.get("nextToggle", "")).lstrip("#")
        if t == "EscActionTalk":
            modes = [e.get("mode") for e in c.get("talks", []) if isinstance(e, dict)]
            if "SetChara" in modes:
                add("talk with figures")
            if "Still" in modes:
                add("talk with a still")
        if t == "EscActionQuiz":
            post = ids.get(str(c.get("postAction", "")).lstrip("#"))
            if post and post.get("type") == "EscActionQuiz":
                add("chained quiz")
        if t == "EscTalkLog":
            if int(c.get("commonIdx", -1)) >= 0:
                add("common log section")
            for section in c.get("logData", []):
                if int(section.get("keyIndex", -1)) >= 0:
                    add("log section locked by a key talk")
        if t == "EscHintAd" and len(c.get("messages", [])) >= 3:
            add("hints in three levels")
    if any(c["type"] == "EscActionQuiz" for c in comps):
        music = quiz_window.get("quizBGM", "")
        for fields in overrides_of(room, "EscQuizDialog"):
            music = fields.get("quizBGM", music)
        if music:
            add("quiz with music")
    if has_ring(toggles):
        add("toggle ring")
    return used


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    content = os.path.join(here, "..", "..", "content")
    rooms = argv[1:] or [os.path.join(content, "Rooms", f"Chapter{n}.yaml") for n in (1, 2, 3)]
    with open(os.path.join(content, "Templates", "QuizDialog.yaml"), encoding="utf-8") as f:
        quiz_window = next(c for c in components(yaml.safe_load(f)) if c["type"] == "EscQuizDialog")
    per_room = {}
    for path in rooms:
        with open(path, encoding="utf-8") as f:
            per_room[os.path.basename(path)] = kinds_of(yaml.safe_load(f), quiz_window)
    names = list(per_room)
    every = [("actions", sorted(set(ACTIONS.values()), key=list(ACTIONS.values()).index)), ("puzzles", GIMMICKS),
             ("story", STORY)]
    width = max(len(k) for _, group in every for k in group)
    missing = []
    print(" " * (width + 2) + "  ".join(f"{n[:-5]:>9}" for n in names))
    for title, group in every:
        print(f"-- {title}")
        for kind in group:
            counts = [per_room[n].get(kind, 0) for n in names]
            if not any(counts):
                missing.append(kind)
            print(f"{kind:<{width}}  " + "  ".join(f"{c if c else '-':>9}" for c in counts))
    if missing:
        print("used by none of the rooms: " + ", ".join(missing))
        return 1
    print("every kind is used")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
