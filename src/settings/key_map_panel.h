#pragma once
// The panel where the player gives the battle's actions keys of their own:
// one row per action with a button naming its key; pressing the button and
// then a key gives the action that key ("Reserved" keys are not taken and
// the panel keeps waiting). "Reset keys" brings back the defaults.
//
// Widget names: "Keys" (the panel, opened with "Keys open" in the settings),
// "Key <n>" the button of action n (KeyAction order), "Keys reset", "Keys close".
#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "settings/key_map.h"

namespace ww {

class Button;
class GameObject;

class KeyMapPanel : public Component {
public:
    std::array<Ref<Button>, KeyMap::kActions> keyButtons;

    void Start() override;
    void OnEnable() override { Show(); }
    void OnDisable() override { StopWaiting(); }
    void Update() override;

    // The button of `action` waits for the next key.
    void WaitForKey(int action);
    bool waiting() const { return waitingFor_ >= 0; }
    // Every button names its action's key.
    void Show();

private:
    void StopWaiting();
    int waitingFor_ = -1;
};

// A line of the key help naming the player's key for an action: "B: Build
// mode". It reads the key each time it is shown, so a key chosen in the
// panel shows the next time the help opens.
class KeyHelpLine : public Component {
public:
    KeyAction action = KeyAction::Back;
    std::string descriptionKey;  // the action's text in data/Lang

    void OnEnable() override { Refresh(); }
    void Refresh();
};

// The text table's name of each action, in KeyAction order ("keybuild").
extern const std::array<const char*, KeyMap::kActions> kKeyActionTexts;

// The key as the panel and the help write it: "SPACE", "B".
std::string KeyLabel(Key key);

// The hidden panel on `canvas`, and the button on `settingsPanel` that opens it.
GameObject* BuildKeyMapPanel(GameObject* canvas, GameObject* settingsPanel, Vec2 openAt);

}  // namespace ww
