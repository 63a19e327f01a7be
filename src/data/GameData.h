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
        _v("escapeID", escapeID);
        _v("title", title);
        _v("detail", detail);
        _v("resoucePath", resoucePath);
        _v("bonusID", bonusID);
        _v("showConditions", showConditions);
        _v("playConditions", playConditions);
        _v("saveDataConditions", saveDataConditions);
        _v("listed", listed);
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

    void Fields(engine::FieldVisitor& _v) override { _v("chapters", chapters); }
};

} // namespace game
