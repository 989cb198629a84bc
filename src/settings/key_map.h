#pragma once
// The keys the player may choose for the battle's actions. Each remappable
// action has one key; choosing a key another action holds swaps the two, so
// no key ever does two things. The fixed extras stay as they are (Shift+Tab
// and the up and down arrows for the build spots, F1 for the help, the
// camera's A, D and left/right arrows, the controller's buttons).
//
// Saved under "keymap" as plain text: the keys' journal names in the order
// of KeyAction, each followed by ":" ("escape:space:return:1:2:3:b:tab:f:h:").
// A missing, unknown or doubled name gives that action its default key.
#include <array>
#include <string>

#include "platform/input/input.h"

namespace ww {

enum class KeyAction {
    Back,
    Pause,
    Confirm,
    Speed1,
    Speed2,
    Speed3,
    BuildMode,
    NextLocation,
    NextWave,
    Help,
    Count
};

class KeyMap {
public:
    static constexpr const char* prefsKey = "keymap";
    static constexpr int kActions = int(KeyAction::Count);

    static Key KeyFor(KeyAction action) { return keys_[std::size_t(action)]; }
    static Key DefaultKey(KeyAction action);
    // Gives `action` the key (swapping with the action that held it) and saves.
    static void Set(KeyAction action, Key key);
    // Every action back to its default key, saved.
    static void ResetToDefaults();
    static void Load();
    // A run starts with the defaults until Load.
    static void Reset();
    // Keys no action may take: the camera's, the fixed extras' and Shift.
    static bool Reserved(Key key);

    static std::string Encode();
    static std::array<Key, kActions> Decode(const std::string& text);

    // While the panel waits for the key to give an action, and in the frame
    // it takes it, the battle's keys do nothing (the key pressed is the
    // player's choice, not a command).
    static inline bool capturing = false;
    static inline long long capturedInFrame = -1;
    static bool Busy();

private:
    static void Save();
    static std::array<Key, kActions> keys_;
};

}  // namespace ww
