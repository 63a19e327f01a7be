/*
 * Holds what a talk script is written in: a character with its name, figures and face icons, and
 * one script entry whose mode decides which of its other members count. Both types hand their
 * members by name to a FieldVisitor, which can read or replace them. EscTalkDialog plays the
 * entries in order and uses the indices in an entry to pick a figure or icon from the character.
 * The upper end of those indices is not checked here, so whoever uses an entry must check them
 * against the character's lists.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/Graphics.h"

namespace game {

class EscCharacter : public engine::Component {
  public:
    static constexpr const char* Description =
        "A character of a room: the name shown over its lines, its standing figures and its face icons.";
    std::string charaName;
    std::vector<engine::Ref<engine::ui::Image>> charaFigure;
    std::vector<engine::Ref<engine::ui::Image>> charaIcon;

    void Fields(engine::FieldVisitor& _v) override {
        _v("charaName", charaName, engine::FieldHint{}.Note("the speaker's name shown in the talk window"));
        _v("charaFigure", charaFigure,
           engine::FieldHint{}.Note("the standing figures, chosen by an entry's figureIndex"));
        _v("charaIcon", charaIcon, engine::FieldHint{}.Note("the face icons, chosen by an entry's face"));
    }
};

// One step of a talk script.
struct EscTalkData {
    enum class Mode : int32_t {
        SetChara = 0,
        Talk = 1,
        Still = 2,
        Fade = 3,
        Wait = 4,
        MoveChara = 5,
        PlayBGM = 6,
        StopBGM = 7,
        PlaySE = 8,
        TalkEnd = 99,
    };
    // The value doubles as the index into charaIcon, so Sad4 takes the icon at index 3. Inserting
    // a face in the middle would shift the later ones to other icons.
    enum class FaceEmotion : int32_t { Normal1, Happy2, Angry3, Sad4, Shame5 };

    Mode mode = Mode::Talk;
    engine::Ref<EscCharacter> chara;
    engine::Ref<engine::SceneObject> pos;
    // Also picks the figure that a MoveChara entry moves, not just the one SetChara shows or
    // hides.
    int32_t figureIndex = 0;
    FaceEmotion face = FaceEmotion::Normal1;
    std::vector<std::string> messages;
    engine::Ref<engine::SceneObject> still;
    bool display = false;
    float time = 0.3f;
    engine::Color color = engine::Color::Black();
    std::string fileName;

    int32_t iconIndex() const { return int32_t(face); }

    // Content names the modes in order; TalkEnd stands after PlaySE though its value is 99.
    enum class ModeName : int32_t {
        SetChara,
        Talk,
        Still,
        Fade,
        Wait,
        MoveChara,
        PlayBGM,
        StopBGM,
        PlaySE,
        TalkEnd
    };
    void Fields(engine::FieldVisitor& _v) {
        // ModeName has no gap, so TalkEnd is mapped by hand: 99 becomes 9 here, while PlaySE is 8
        // in both enums and is simply cast.
        auto name = mode == Mode::TalkEnd ? ModeName::TalkEnd : ModeName(mode);
        _v("mode", name,
           engine::FieldHint{}.Note("what the entry does: SetChara, Talk, Still, Fade, Wait, MoveChara, "
                                    "PlayBGM, StopBGM, PlaySE, TalkEnd (leaves Skip)"));
        // The visitor may have changed name, so mode is taken back from it. A plain cast would
        // turn TalkEnd into 9, which is no Mode.
        mode = name == ModeName::TalkEnd ? Mode::TalkEnd : Mode(name);
        _v("chara", chara,
           engine::FieldHint{}.Note(
               "who speaks (Talk), or whose figure is shown, hidden or moved (SetChara, MoveChara)"));
        _v("pos", pos,
           engine::FieldHint{}.Note(
               "a marker whose horizontal place a figure is put at (SetChara) or moved to (MoveChara)"));
        _v("figureIndex", figureIndex,
           engine::FieldHint::AtLeast(0).Note("which of chara's charaFigure is shown (SetChara)"));
        _v("face", face, engine::FieldHint{}.Note("the face icon shown beside the lines (Talk)"));
        _v("messages", messages, engine::FieldHint{}.Note("the lines of a Talk, one per advance"));
        _v("still", still, engine::FieldHint{}.Note("the picture of a Still entry"));
        _v("display", display,
           engine::FieldHint{}.Note("SetChara and Still: show (true) or hide (false); Fade: fade out to "
                                    "color (true) or back in (false)"));
        _v("time", time,
           engine::FieldHint::AtLeast(0).Note(
               "seconds: of a Fade, a Wait or a MoveChara; PlayBGM's fade-in, StopBGM's fade-out"));
        _v("color", color, engine::FieldHint{}.Note("the colour of a Fade"));
        _v("fileName", fileName, engine::FieldHint{}.Note("the music (PlayBGM) or effect (PlaySE) to play"));
    }
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscTalkData::ModeName, "SetChara", "Talk", "Still", "Fade", "Wait", "MoveChara",
                  "PlayBGM", "StopBGM", "PlaySE", "TalkEnd");
ESCAPE_ENUM_NAMES(game::EscTalkData::FaceEmotion, "Normal1", "Happy2", "Angry3", "Sad4", "Shame5");
