// What authors get wrong, each with the exact line the checker prints for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// One row of kMistakes, filled by position, so the fields must stay in this order. A row is a
// whole little content folder: what one file needs from another, such as the room file a catalogue
// names, has to be in the same row, or its absence is reported as well.
struct Mistake {
    // Shown only when the comparison fails, to tell which row it was, since all rows share one
    // test.
    const char* what;
    // The key is a relative path and the value the file's full text. The map sorts by path, so the
    // order in which a row lists its files has no effect on the order they are written in. A path
    // given twice in one row would leave just one of its texts.
    std::map<std::string, std::string> files; // below the content folder
    // Compared character by character. A mistake in the YAML text itself carries line and column
    // (Scenes/A.yaml:3:1), one in the content carries the line and the object's component
    // (Scenes/R.yaml:11: Knob.EscArticle). Advice would follow with "advice: " before it; no row
    // expects any, so a row that draws advice fails.
    std::vector<std::string> lines;           // what the check of the whole folder prints, in order
};

// A content folder of its own for one case, removed at the end.
class Folder {
  public:
    // Writes all files at once, so the folder is complete before a TestWorld is given its path.
    // With an empty map nothing is created: Root() then names a folder that does not exist, and
    // the destructor finds nothing to remove.
    explicit Folder(const std::map<std::string, std::string>& _files) {
        // Shared by all Folder objects of the process and raised before use, so the first name
        // ends in -1. The rows run one after the other, so a plain int is enough.
        static int n = 0;
        // The process id keeps two test programs running at the same time out of each other's
        // folders, and the counter does the same for the rows within one. The third folder of
        // process 4711 is escape-mistakes-4711-3. The name does not matter to the expected lines,
        // whose paths start below the root.
        root_ = fs::temp_directory_path() /
                ("escape-mistakes-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        for (auto& [path, text] : _files) {
            // An ofstream makes no folders, so the parent has to exist first. For
            // Rooms/One.savekeys this makes the root and Rooms; for Rooms/One.yaml it then finds
            // both and changes nothing. The path must be relative: an absolute one would replace
            // root_ in the / operator, and the file would land outside the folder.
            fs::create_directories((root_ / path).parent_path());
            // Binary mode writes the bytes unchanged, which counts where a row is about exact
            // characters, such as a tab or the three UTF-8 bytes of U+3000. The stream is a
            // temporary, so it is flushed and closed at the end of this statement, before the
            // checker reads the file.
            std::ofstream(root_ / path, std::ios::binary) << text;
        }
    }
    // Removes the root with everything below it, not just the files written by the constructor, so
    // whatever else was put there during the row goes too.
    ~Folder() {
        // With an error code, remove_all reports a failure through ec instead of throwing; an
        // exception leaving a destructor would end the whole test program. ec is not looked at: a
        // folder that cannot be removed stays behind and does not change the row's result.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The test gives this path both to the TestWorld and to Check, so the two work on the same
    // files. The returned string is a copy and can outlive the Folder, but the files it leads to
    // do not.
    std::string Root() const { return root_.string(); }

  private:
    // The object owns what lies at this path. A copy would hold the same path, and the first of
    // the two to be destroyed would take the files from the other, so the test keeps one named
    // Folder per row.
    fs::path root_;
};

// A room template whose start view is a slot for the including file.
const char* kShell = "object:\n"
                     "  name: Room\n"
                     "  components:\n"
                     "    - type: EscSystem\n"
                     "  children:\n"
                     "    - name: Views\n";

// A catalogue of two chapters, one of them kept off the home screen.
const char* kCatalogue = "object:\n"
                         "  name: GameData\n"
                         "  components:\n"
                         "    - type: GameData\n"
                         "      chapters:\n"
                         "        - {escapeID: One, resoucePath: Rooms/One.yaml}\n"
                         "        - {escapeID: Test, resoucePath: Rooms/One.yaml, listed: false}\n";

// The first scene, which holds the catalogue.
const char* kInitialize = "objects:\n  - template: Catalogue/Chapters.yaml\n";

// A chapter select with the entries given ("Id" or "Id!" for one left out of the items).
std::string Home(const std::vector<std::string>& _entries) {
    // With no entries, children has to be an explicit empty list, since a bare "children:" reads
    // as null in YAML. The list may stand on the line after its key because it is indented
    // further. items needs no such case: its brackets are written below in any event.
    std::string items, children = _entries.empty() ? "      []\n" : "";
    for (auto id : _entries) {
        // An id needs at least one character, because back() on an empty string is undefined.
        // "One" gives left = false; "One!" gives left = true and, once the mark is cut off, the id
        // One. The loop takes a copy of each id for this, as _entries is const.
        bool left = id.back() == '!';
        if (left) id.pop_back();
        // The path starts at the object named Select below, so the two names must change together.
        // The last item keeps its comma too: {"One", "Onee"} gives ["Select/One", "Select/Onee",
        // ], which YAML accepts in a bracketed list.
        if (!left) items += "\"Select/" + id + "\", ";
        // Written for a marked entry as well, so "One!" makes an object that exists and is missing
        // from items only. That is why its row expects two lines: one for the chapter the items
        // lack, one for the entry never shown. Each entry takes exactly one line of the file.
        children += "      - {name: " + id +
                    ", components: [{type: DialogSelectChapterItem, escapeID: " + id + "}]}\n";
    }
    return "objects:\n  - name: Select\n    components:\n      - type: DialogSelectChapter\n        items: "
           "[" +
           items + "]\n    children:\n" + children;
}

// A room on the whole screen with a start view, and the objects given after it.
std::string RoomWith(const std::string& _children) {
    return "objects:\n"
           "  - name: Room\n"
           "    rect: stretch\n"
           "    components: [{type: EscSystem, onStartView: \"#v\"}]\n"
           "    children:\n"
           "    - name: V\n"
           "      rect: stretch\n"
           "      components: [{type: EscActionView, id: v}]\n" +
           _children;
}

// Some rows also hold objects that must stay unreported, which pins a limit from its other side.
// Badge is 120 high but scaled by 1.1 to 132, and Door is exactly 122. Ten full-width characters
// at fontSize 60 are 600 units long, so two lines in a box 300 wide, 144 units high: a box 80 high
// is reported, one 144 high is not. The rows with full-width spaces split their literals after
// \x80, because a hex escape would otherwise run on into the "a" and "c" of active.
const Mistake kMistakes[] = {
    {"a tab in the indentation",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n\tcomponents: []\n"}},
     {"Scenes/A.yaml:3:1: a tab character: indent with spaces"}},
    {"a tab before a list entry",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n    components:\n\t- type: Image\n"}},
     {"Scenes/A.yaml:4:1: a tab character: indent with spaces"}},
    {"a full-width space before a key",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n    \xE3\x80\x80"
                        "active: false\n"}},
     {"Scenes/A.yaml:3:5: a full-width space (U+3000) in the indentation: indent with ordinary spaces"}},
    {"full-width spaces as the whole indentation",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n\xE3\x80\x80\xE3\x80\x80"
                        "active: false\n"}},
     {"Scenes/A.yaml:3:1: a full-width space (U+3000) in the indentation: indent with ordinary spaces"}},
    {"a key indented less than its siblings",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n  components: []\n"}},
     {"Scenes/A.yaml:3:3: not readable YAML: this line does not line up with the lines above (keys of one "
      "map start in the same column) (the YAML reader says: end of map not found)"}},
    {"a key indented more than its siblings",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n      components: []\n"}},
     {"Scenes/A.yaml:3:17: not readable YAML: a key where none can start: indented more than the key above "
      "it, or a text holding \": \" (put the text in quotes) (the YAML reader says: illegal map value)"}},
    {"a list entry out of line",
     {{"Scenes/A.yaml", "objects:\n  - name: A\n   components: []\n"}},
     {"Scenes/A.yaml:3:4: not readable YAML: this line does not line up with the lines above (entries of "
      "one list start in the same column) (the YAML reader says: end of sequence not found)"}},
    {"a template's slot left empty is reported where the template is included",
     {{"Templates/Shell.yaml", kShell},
      {"Scenes/Room.yaml", "# a room\nobjects:\n  - template: Templates/Shell.yaml\n    name: MyRoom\n"}},
     {"Scenes/Room.yaml:3: MyRoom.EscSystem.onStartView: a room needs the view it shows first (onStartView: "
      "\"#view\")"}},
    {"a catalogue chapter without its room file",
     {{"Catalogue/Chapters.yaml", kCatalogue}},
     {"Catalogue/Chapters.yaml:5: GameData.GameData.chapters: chapter [One]: its room file [Rooms/One.yaml] "
      "is "
      "not in the content folder",
      "Catalogue/Chapters.yaml:5: GameData.GameData.chapters: chapter [Test]: its room file [Rooms/One.yaml] "
      "is not in the content folder"}},
    {"a catalogue chapter the home screen does not list",
     {{"Catalogue/Chapters.yaml", kCatalogue},
      {"Scenes/Initialize.yaml", kInitialize},
      {"Rooms/One.yaml", "object: {name: One}\n"},
      {"Scenes/Home.yaml", Home({})}},
     {"Scenes/Home.yaml:5: Select.DialogSelectChapter.items: the catalogue's chapter [One] has no entry "
      "here: "
      "the home screen never lists it (add an entry, or listed: false in the catalogue)"}},
    {"a home entry the catalogue lacks",
     {{"Catalogue/Chapters.yaml", kCatalogue},
      {"Scenes/Initialize.yaml", kInitialize},
      {"Rooms/One.yaml", "object: {name: One}\n"},
      {"Scenes/Home.yaml", Home({"One", "Onee"})}},
     {"Scenes/Home.yaml:8: Onee.DialogSelectChapterItem.escapeID: no chapter named [Onee] (did you mean "
      "[One]?)"}},
    {"a home entry left out of the chapter select's items",
     {{"Catalogue/Chapters.yaml", kCatalogue},
      {"Scenes/Initialize.yaml", kInitialize},
      {"Rooms/One.yaml", "object: {name: One}\n"},
      {"Scenes/Home.yaml", Home({"One!"})}},
     {"Scenes/Home.yaml:5: Select.DialogSelectChapter.items: the catalogue's chapter [One] has no entry "
      "here: "
      "the home screen never lists it (add an entry, or listed: false in the catalogue)",
      "Scenes/Home.yaml:7: One.DialogSelectChapterItem: this chapter entry is not in the chapter select's "
      "items: it is never shown"}},
    {"a chapter room without a fade-in",
     {{"Rooms/One.yaml", "object:\n  name: One\n  components:\n    - {type: EscSystem, onStartView: \"#v\"}\n"
                         "  children:\n    - {name: V, components: [{type: EscActionView, id: v}]}\n"},
      {"Rooms/One.savekeys", "# nothing of this room is saved\n"}},
     {"Rooms/One.yaml:4: One.EscSystem.autoFadeIn: a chapter room needs autoFadeIn: true, or the screen "
      "stays "
      "black when it starts"}},
    {"a swap slot without its button, a piece without its picture, answers that rearrange nothing",
     {{"Scenes/Swap.yaml",
       "objects:\n"
       "  - name: Swap\n"
       "    components:\n"
       "      - type: EscGimmickSwap\n"
       "        items:\n"
       "          - {answer: 0, initial: 2, button: \"Swap/B\", images: [\"Swap/P0\", \"Swap/P1\"]}\n"
       "          - {answer: 1, initial: 1, images: [\"Swap/P0\", \"Swap/P1\"]}\n"
       "    children: [{name: B, components: [{type: Button}]}, {name: P0}, {name: P1}]\n"}},
     {"Scenes/Swap.yaml:5: Swap.EscGimmickSwap.items: items[0].initial 2 has no picture: the slot has 2 "
      "images (pieces 0 to 1)",
      "Scenes/Swap.yaml:5: Swap.EscGimmickSwap.items: items[1] has no button: every slot needs one to be "
      "tapped",
      "Scenes/Swap.yaml:5: Swap.EscGimmickSwap.items: the answers are not the initial pieces rearranged: "
      "swapping can never solve it"}},
    {"a wheel answer that is not a character of its type",
     {{"Scenes/Wheel.yaml", "objects:\n"
                            "  - name: Lock\n"
                            "    components:\n"
                            "      - {type: EscGimmickLetter, letterType: Alphabet, letters: [{answer: "
                            "\"q\", initial: \"A\"}]}\n"}},
     {"Scenes/Wheel.yaml:4: Lock.EscGimmickLetter.letters: letters[0].answer [q] is not one character the "
      "wheel turns through (a capital A to Z)"}},
    {"a text lock's answer longer than its field takes",
     {{"Scenes/Free.yaml",
       "objects:\n"
       "  - name: Free\n"
       "    components:\n"
       "      - {type: InputField, characterLimit: 2}\n"
       "      - {type: EscGimmickLetterFree, answer: \"かぎあな\", inputLetter: \"Free\"}\n"}},
     {"Scenes/Free.yaml:5: Free.EscGimmickLetterFree.answer: the answer is 4 characters (UTF-16 units), "
      "longer than the field takes (characterLimit 2): it can never be typed"}},
    {"a plain hint, done from the start, under the levelled hint window",
     {{"Scenes/Hint.yaml", "objects:\n"
                           "  - name: Hints\n"
                           "    components:\n"
                           "      - {type: EscHintAdDialog, hintsRoot: \"Hints\"}\n"
                           "    children:\n"
                           "      - name: Plain\n"
                           "        components: [{type: EscHint, message: \"どこかに鍵がある。\"}]\n"}},
     {"Scenes/Hint.yaml:7: Plain.EscHint.gimmicks: this hint counts as done from the start (no gimmick and "
      "no EscActionOnce set), so it is never shown: name the gimmicks or one-time actions that finish its "
      "puzzle",
      "Scenes/Hint.yaml:7: Plain.EscHint: a plain EscHint below a levelled dialog's hints is never shown: "
      "make it an EscHintAd with its levels in messages"}},
    {"a hint button that opens nothing",
     {{"Scenes/Button.yaml", "objects:\n"
                             "  - name: Room\n"
                             "    components:\n"
                             "      - {type: EscSystem, onStartView: \"#v\", hintButton: \"#hint\"}\n"
                             "    children:\n"
                             "      - {name: V, components: [{type: EscActionView, id: v}]}\n"
                             "      - {name: Hint, components: [{type: Button, id: hint}]}\n"}},
     {"Scenes/Button.yaml:4: Room.EscSystem.hintButton: the hint button opens nothing: bind its onClick to a "
      "hint dialog's Open (the room shell does), or put the button away ({active: false})"}},
    {"a touch area of size 0",
     {{"Scenes/R.yaml",
       RoomWith("    - name: Knob\n"
                "      rect: {size: [120, 0]}\n"
                "      components: [{type: NullImage}, {type: EscArticle, action: \"#v\"}]\n")}},
     {"Scenes/R.yaml:11: Knob.EscArticle: this touch area has no size (120 x 0): no tap can reach it"}},
    {"an article that does nothing",
     {{"Scenes/R.yaml", RoomWith("    - name: Window\n"
                                 "      rect: {size: [130, 130]}\n"
                                 "      components: [{type: NullImage}, {type: EscArticle}]\n")}},
     {"Scenes/R.yaml:11: Window.EscArticle: this article has a touch area and no action: a tap on it only "
      "ever says the room's default line; give it an action, or name the line on purpose (action: "
      "\"InertLine\")"}},
    {"touch areas too small for a finger on a phone (the short side counts; 122 units is 7 mm)",
     {{"Scenes/R.yaml", RoomWith("    - name: Knob\n"
                                 "      rect: {size: [100, 400]}\n"
                                 "      components: [{type: NullImage}, {type: EscArticle, action: \"#v\"}]\n"
                                 "    - name: Badge\n"
                                 "      rect: {size: [200, 120]}\n"
                                 "      scale: [1, 1.1]\n"
                                 "      components: [{type: NullImage}, {type: Button}]\n"
                                 "    - name: Tile\n"
                                 "      rect: {size: [200, 200]}\n"
                                 "      scale: [0.6, 0.6]\n"
                                 "      components: [{type: NullImage}, {type: Button}]\n"
                                 "    - name: Door\n"
                                 "      rect: {size: [122, 122]}\n"
                                 "      components: [{type: NullImage}, {type: Button}]\n")}},
     {"Scenes/R.yaml:11: Knob.EscArticle: this touch area is 5.7 mm on its short side on a phone "
      "(2436 x "
      "1125 at 458 dpi): a finger needs 7.0 mm (122 units of the 1920 x 1080 screen)",
      "Scenes/R.yaml:19: Tile.Button: this touch area is 6.9 mm on its short side on a phone (2436 x "
      "1125 at "
      "458 dpi): a finger needs 7.0 mm (122 units of the 1920 x 1080 screen)"}},
    {"texts too small to read on a phone, at their own size and scaled down (55 is the smallest)",
     {{"Scenes/R.yaml", RoomWith("    - name: Label\n"
                                 "      rect: {size: [600, 100]}\n"
                                 "      components: [{type: Text, text: \"棚\", fontSize: 40}]\n"
                                 "    - name: Small\n"
                                 "      rect: {size: [600, 100]}\n"
                                 "      scale: [0.5, 0.5]\n"
                                 "      components: [{type: Text, fontSize: 60}]\n"
                                 "    - name: Sign\n"
                                 "      rect: {size: [600, 100]}\n"
                                 "      components: [{type: Text, text: \"出口\", fontSize: 55}]\n")}},
     {"Scenes/R.yaml:11: Label.Text.fontSize: this text's capitals are 1.6 mm high on a phone (2436 "
      "x 1125 at "
      "458 dpi): reading needs 2.2 mm (fontSize 55 or more)",
      "Scenes/R.yaml:15: Small.Text.fontSize: this text's capitals are 1.2 mm high on a phone (2436 "
      "x 1125 at "
      "458 dpi): reading needs 2.2 mm (fontSize 109 or more)"}},
    {"a text too long for its box, and one that does not wrap",
     {{"Scenes/R.yaml",
       RoomWith("    - name: Note\n"
                "      rect: {size: [300, 80]}\n"
                "      components: [{type: Text, text: \"あいうえおかきくけこ\", fontSize: 60}]\n"
                "    - name: Plate\n"
                "      rect: {size: [300, 100]}\n"
                "      components: [{type: Text, text: \"EXIT ONLY\", fontSize: 80, wrap: "
                "false}]\n"
                "    - name: Fits\n"
                "      rect: {size: [300, 144]}\n"
                "      components: [{type: Text, text: \"あいうえおかきくけこ\", fontSize: 60}]\n"
                "    - name: Fitted\n"
                "      rect: {size: [300, 80]}\n"
                "      components:\n"
                "        - {type: Text, text: \"あいうえおかきくけこ\", fontSize: 60}\n"
                "        - {type: ContentSizeFitter, verticalFit: PreferredSize}\n")}},
     {"Scenes/R.yaml:11: Note.Text.text: this text takes 2 lines (144 units high) in a box 300 x 80: what "
      "does "
      "not fit is cut off; make the box higher, the text shorter or its fontSize smaller",
      "Scenes/R.yaml:14: Plate.Text.text: this text is 360 units wide in a box 300 wide and does not wrap "
      "(wrap: false): its end is cut off"}},
    {"a room whose chapter the catalogue lacks",
     {{"Catalogue/Chapters.yaml", kCatalogue},
      {"Scenes/Initialize.yaml", kInitialize},
      {"Rooms/One.yaml", "object: {name: One}\n"},
      {"Scenes/R.yaml", "objects:\n"
                        "  - name: Room\n"
                        "    components: [{type: EscSystem, escapeID: Tset, onStartView: \"#v\"}]\n"
                        "    children: [{name: V, components: [{type: EscActionView, id: v}]}]\n"}},
     {"Scenes/R.yaml:3: Room.EscSystem.escapeID: no chapter named [Tset] (did you mean [Test]?)"}},
    {"a button outside the screen",
     {{"Scenes/R.yaml", RoomWith("    - name: Next\n"
                                 "      rect: {size: [100, 100], center: [1100, 0]}\n"
                                 "      components: [{type: NullImage}, {type: Button}]\n")}},
     {"Scenes/R.yaml:11: Next.Button: this touch area lies outside the 1920 x 1080 screen (from 2010, 490 to "
      "2110, 590): no tap can reach it"}},
    {"a view no button or action leads to",
     {{"Scenes/R.yaml", RoomWith("    - name: Attic\n"
                                 "      rect: stretch\n"
                                 "      components: [{type: EscActionView}]\n")}},
     {"Scenes/R.yaml:11: Attic.EscActionView: no button, action or view leads to this view: a player never "
      "sees it"}},
    {"a lock that wants an item nothing gives",
     {{"Scenes/R.yaml", RoomWith("    - name: Key\n"
                                 "      components: [{type: EscItem, id: key}]\n"
                                 "    - name: Chest\n"
                                 "      components:\n"
                                 "        - {type: NullImage}\n"
                                 "        - {type: EscGimmickUseItem, answerItems: [{item: \"#key\"}]}\n")}},
     {"Scenes/R.yaml:10: Key.EscItem.itemPic: an item needs its close-up picture (a RawImage below the item "
      "dialog's picsRoot)",
      "Scenes/R.yaml:14: Chest.EscGimmickUseItem.answerItems: answerItems[0] wants the item [Key] that "
      "nothing "
      "in the room gives (no EscGimmickGetItem has it as getItem): the lock can never be solved"}},
    {"quizzes that cannot be answered, or not shown as written",
     {{"Scenes/Quiz.yaml",
       "objects:\n"
       "  - name: Window\n"
       "    components: [{type: EscQuizDialog, buttons: [\"Window/A\", \"Window/B\"]}]\n"
       "    children: [{name: A, components: [{type: Button}]}, {name: B, components: [{type: Button}]}]\n"
       "  - name: Aoi\n"
       "    components: [{type: EscCharacter, id: aoi, charaName: \"アオイ\", charaFigure: [\"#fig\"]}]\n"
       "    children: [{name: Fig, components: [{type: Image, id: fig}]}]\n"
       "  - name: Broken\n"
       "    components: [{type: EscActionQuiz, choice: [\"甲\", \"乙\"], answer: 2}]\n"
       "  - name: Far\n"
       "    components:\n"
       "      - {type: EscActionQuiz, questioner: \"#aoi\", figureIndexQ: 1, respondent: \"#aoi\", "
       "figureIndexR: 3, question: [\"どれ？\"], choice: [\"甲\", \"乙\", \"丙\"]}\n"}},
     {"Scenes/Quiz.yaml:9: Broken.EscActionQuiz.questioner: a quiz needs its questioner: without one it is "
      "passed by",
      "Scenes/Quiz.yaml:9: Broken.EscActionQuiz.question: a quiz needs its question lines: without them it "
      "is passed by",
      "Scenes/Quiz.yaml:9: Broken.EscActionQuiz.answer: answer 2 is not among the 2 choices (0 to 1): the "
      "quiz is passed by",
      "Scenes/Quiz.yaml:12: Far.EscActionQuiz.figureIndexQ: the questioner's figure 1 is beyond [アオイ]'s 1 "
      "figure: none is shown",
      "Scenes/Quiz.yaml:12: Far.EscActionQuiz.figureIndexR: the respondent's figure 3 is beyond [アオイ]'s 1 "
      "figure: none is shown",
      "Scenes/Quiz.yaml:12: Far.EscActionQuiz.choice: 3 choices, more than the quiz window's 2 buttons: the "
      "rest are never shown"}},
    {"talk figures without their figure, marker or character, and two runs before the first message",
     {{"Scenes/Talk.yaml",
       "objects:\n"
       "  - name: Aoi\n"
       "    components: [{type: EscCharacter, id: aoi, charaName: \"アオイ\", charaFigure: [\"#fig\"]}]\n"
       "    children: [{name: Fig, components: [{type: Image, id: fig}]}, {name: Left}]\n"
       "  - name: Talk\n"
       "    components:\n"
       "      - type: EscActionTalk\n"
       "        talks:\n"
       "          - {mode: SetChara, chara: \"#aoi\", display: true, pos: \"Aoi/Left\"}\n"
       "          - {mode: Wait, time: 0.5}\n"
       "          - {mode: SetChara, chara: \"#aoi\", figureIndex: 2, display: true, pos: \"Aoi/Left\"}\n"
       "          - {mode: SetChara, chara: \"#aoi\", display: true}\n"
       "          - {mode: Talk, chara: \"#aoi\", messages: [\"こんにちは\"]}\n"
       "          - {mode: MoveChara, pos: \"Aoi/Left\"}\n"
       "          - {mode: MoveChara, chara: \"#aoi\"}\n"}},
     {"Scenes/Talk.yaml:8: Talk.EscActionTalk.talks: talks[2]: a second run of SetChara entries before the "
      "first message: its figures come in with the window, together with the first run's (what stands "
      "between the runs shows nothing yet): put them in one run",
      "Scenes/Talk.yaml:8: Talk.EscActionTalk.talks: talks[2].figureIndex: figure 2 is beyond [アオイ]'s 1 "
      "figure: nothing is shown",
      "Scenes/Talk.yaml:8: Talk.EscActionTalk.talks: talks[3]: a shown figure needs pos, the marker it "
      "stands at: it is passed by",
      "Scenes/Talk.yaml:8: Talk.EscActionTalk.talks: talks[5]: MoveChara needs chara, whose figure moves: "
      "it is passed by",
      "Scenes/Talk.yaml:8: Talk.EscActionTalk.talks: talks[6]: MoveChara needs pos, the marker it moves "
      "to: it is passed by"}},
    {"a talk log's common section and key talk beyond its lists",
     {{"Scenes/Log.yaml", "objects:\n"
                          "  - name: Talk\n"
                          "    components: [{type: EscActionTalk, id: t, talks: [{messages: [\"一\"]}]}]\n"
                          "  - name: Log\n"
                          "    components:\n"
                          "      - type: EscTalkLog\n"
                          "        commonIdx: 1\n"
                          "        logData:\n"
                          "          - {title: \"一\", talkLogs: [\"#t\"], keyIndex: 1}\n"}},
     {"Scenes/Log.yaml:7: Log.EscTalkLog.commonIdx: commonIdx 1 is not a section (the log has 1; -1 for "
      "none): no section is the common one",
      "Scenes/Log.yaml:8: Log.EscTalkLog.logData: logData[0].keyIndex 1 is not a talk of the section (it "
      "has 1; -1 for any): it opens with any talk read"}},
    {"a broken template gives no knock-on errors in the files that include it",
     {{"Templates/Shell.yaml", "object:\n  name: Shell\n  components:\n\t- type: EscSystem\n"},
      {"Scenes/A.yaml",
       "objects:\n"
       "  - template: Templates/Shell.yaml\n"
       "    name: MyRoom\n"
       "    overrides: {\"\": {EscSystem: {onStartView: \"#v\"}}}\n"
       "  - name: B\n"
       "    components: [{type: Button, onClick: [\"MyRoom.EndEscape\"]}, {type: EscArticle}]\n"}},
     {"Templates/Shell.yaml:4:1: a tab character: indent with spaces"}},
};

// A row passes only if its folder draws the expected lines and nothing else, so a new rule in the
// checker can fail rows written for other mistakes. The last row depends on this: its scene binds
// a button to MyRoom.EndEscape and has an article without an action, yet only the tab in the
// template may be reported.
TEST(CheckMistakes, EachMistakeGivesOneLineAtItsPlace) {
    for (auto& m : kMistakes) {
        // Declared before tw, and so destroyed after it: the files stay in place for as long as
        // the world that was given their path exists.
        Folder folder(m.files);
        // Built once the folder is filled, and anew for each row, as each has a root of its own.
        test::TestWorld tw(folder.Root());
        std::vector<std::string> lines;
        // Takes the whole folder, since some mistakes show only between files, such as a catalogue
        // chapter without an entry in Scenes/Home.yaml. The results are not sorted here, so a row
        // must list its lines in the order Check gives them.
        for (auto& e : tw.content().Check(folder.Root()))
            lines.push_back(e.Text());
        // Added behind the check's lines and marked, so advice cannot pass for an error with the
        // same text. Without this loop, advice drawn by these files would go unnoticed.
        for (auto& e : tw.content().Advice())
            lines.push_back("advice: " + e.Text());
        // Number, order and text are compared at once: a missing, extra or swapped line fails the
        // row. EXPECT_EQ, unlike ASSERT_EQ, lets the loop go on, so one run shows each failing
        // row.
        EXPECT_EQ(lines, m.lines) << m.what;
    }
}

} // namespace
