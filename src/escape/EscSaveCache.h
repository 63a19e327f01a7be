#pragma once
// Placeholder until the escape state cache lands: every call does nothing while no cache exists,
// which is always, for now.

namespace game {

class EscObject;

class EscSaveCache {
public:
    static void AutoSave(EscObject* _obj) { (void)_obj; }
    static void AutoSave() {}
    static void StartAction() {}
    static void EndAction() {}
    static void StartGimmick() {}
    static void EndGimmick() {}
};

} // namespace game
