#pragma once
#include <string>
#include <vector>

#include "frame/Singleton.h"

namespace game {

// One chapter of the catalogue, as the content authors wrote it.
struct EscapeInfo {
    std::string escapeID;
    std::string title;
    std::string detail;
    std::string resoucePath;
    std::string bonusID;
    std::vector<std::string> showConditions;
    std::vector<std::string> playConditions;
    std::vector<std::string> saveDataConditions;
    // False for a chapter the home screen does not list (the developer's test room).
    bool listed = true;

    void Fields(engine::FieldVisitor& _v) {
        _v("escapeID", escapeID,
           engine::FieldHint{}.Note(
               "the chapter's identifier: its rooms' EscSystem escapeID; unique, no commas"));
        _v("title", title, engine::FieldHint{}.Note("the chapter's name at home (\n breaks the line)"));
        _v("detail", detail, engine::FieldHint{}.Note("a line about the chapter, shown when it is picked"));
        _v("resoucePath", resoucePath,
           engine::FieldHint{}.Note("the room file the escape scene plays (Rooms/X.yaml)"));
        _v("bonusID", bonusID,
           engine::FieldHint{}.Note("a chapter played by itself once this one is cleared; empty for none"));
        _v("showConditions", showConditions,
           engine::FieldHint{}.Note("chapters that must all be cleared before this one is listed"));
        _v("playConditions", playConditions,
           engine::FieldHint{}.Note("chapters that must all be cleared before this one can be played"));
        _v("saveDataConditions", saveDataConditions,
           engine::FieldHint{}.Note(
               "stored flags (EscActionPlayerData) that must all be 1 before it can be played"));
        _v("listed", listed,
           engine::FieldHint{}.Note(
               "false keeps it off the home screen's chapter list (test rooms, samples)"));
    }
};

// The chapter catalogue, in the authors' order (authored content, see content/Catalogue/).
class GameData : public Singleton<GameData> {
  public:
    static constexpr const char* Description =
        "The chapter catalogue, in the order the home screen lists it.";
    static constexpr const char* ClassName = "GameData";

    std::vector<EscapeInfo> chapters;

    static const std::vector<EscapeInfo>& Escapes();
    // The entry of that identifier; none when there is none, or (an error of the catalogue) more than one.
    static const EscapeInfo* GetEscapeInfo(const std::string& _escapeID);

    // What makes a catalogue unplayable or its progress unstorable, one text per mistake: an escapeID
    // given twice or holding a comma (the cleared list is stored comma-separated), and a
    // bonusID or show or play condition naming a chapter the catalogue lacks.
    static std::vector<std::string> CheckCatalogue(const std::vector<EscapeInfo>& _chapters);
    // The same for every catalogue in a built tree (for the content checker).
    static std::vector<std::string> CheckCatalogues(const engine::SceneObject& _root);

    void Fields(engine::FieldVisitor& _v) override {
        _v("chapters", chapters,
           engine::FieldHint{}.Note("the chapters in the order the home screen lists them"));
    }
};

} // namespace game
