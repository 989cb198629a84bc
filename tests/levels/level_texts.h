#pragma once
// A text table for the level tests: a manager that survives scene loads,
// holding exactly the texts the tests read back.
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "profile/language_manager.h"
#include "profile/language_reader.h"

namespace ww::test {

inline const char* kLevelTextsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <English>
    <text name="unlockVillage">Saved!?d?v</text>
    <text name="diamonts">diamonds</text>
    <text name="village">Village</text>
    <text name="isunlock">is free</text>
    <text name="safe">Safe</text>
    <text name="underattack">Under attack</text>
    <text name="totalwaves">Waves</text>
    <text name="totalenemeis">Enemies</text>
    <text name="victories">wins</text>
    <text name="losses">losses</text>
    <text name="airstrikes">strikes</text>
    <text name="lvl1name">Oakford</text>
    <text name="lvl3name">Millbrook</text>
  </English>
</Texts>
)";

// Creates the manager (outside any scene) and gives it the table above.
inline LanguageManager* InstallLevelTexts() {
    LogCapture quiet;  // the packaged resources may be absent in a test folder
    GameObject* object = GameObject::Create("Texts");
    DontDestroyOnLoad(object);
    auto* manager = object->AddComponent<LanguageManager>();
    manager->langReader =
        std::make_unique<LanguageReader>(TextResource{"Lang/TEST", {}, kLevelTextsXml}, "English");
    return manager;
}

}  // namespace ww::test
