/*
 * Holds one key for each action in a static array indexed by KeyAction and saves it as a list of
 * key names. Set and ResetToDefaults change the array and save at once; Load replaces it with the
 * decoded text or the defaults. Set swaps and Decode repairs, so that no two actions share a key.
 */
#include "settings/key_map.h"

#include "platform/engine/time.h"
#include "platform/input/input_journal.h"
#include "platform/services/key_value_store.h"
#include "settings/saved_fields.h"

namespace ww {
namespace {

// In the order of KeyAction. The keys must differ from each other, because Decode falls back on
// this table to remove duplicates.
constexpr std::array<Key, KeyMap::kActions> kDefaults = {
    Key::Escape, Key::Space, Key::Return, Key::Alpha1, Key::Alpha2,
    Key::Alpha3, Key::B,     Key::Tab,    Key::F,      Key::H};

// An unknown name gives Key::None, which Reserved refuses, so Decode keeps that action's default.
Key KeyNamed(const std::string& name) {
    for (int k = 1; k < int(Key::Count); ++k)
        if (KeyName(Key(k)) == name) return Key(k);
    return Key::None;
}

}  // namespace

std::array<Key, KeyMap::kActions> KeyMap::keys_ = kDefaults;

Key KeyMap::DefaultKey(KeyAction action) {
    return kDefaults[std::size_t(action)];
}

bool KeyMap::Reserved(Key key) {
    switch (key) {
        case Key::None:
        case Key::A:
        case Key::D:
        case Key::LeftArrow:
        case Key::RightArrow:
        case Key::UpArrow:
        case Key::DownArrow:
        case Key::F1:
        case Key::F3:
        case Key::F4:
        case Key::LeftShift:
        case Key::RightShift:
        case Key::Count:
            return true;
        default:
            return false;
    }
}

// With the default keys, giving Confirm the Space key hands Return to Pause. A reserved key
// changes nothing and saves nothing.
void KeyMap::Set(KeyAction action, Key key) {
    if (action >= KeyAction::Count || Reserved(key)) return;
    Key& mine = keys_[std::size_t(action)];
    for (Key& other : keys_)
        if (other == key) other = mine;  // the action that held it takes this one's old key
    // Must follow the loop, which still needs this action's old key.
    mine = key;
    Save();
}

bool KeyMap::Busy() {
    return capturing || capturedInFrame == static_cast<long long>(Time::frameCount);
}

void KeyMap::ResetToDefaults() {
    keys_ = kDefaults;
    Save();
}

// Unlike ResetToDefaults, leaves the saved keys alone and also ends a capture.
void KeyMap::Reset() {
    keys_ = kDefaults;
    capturing = false;
    capturedInFrame = -1;
}

void KeyMap::Load() {
    KeyValueStore& store = Services::store();
    keys_ = store.HasKey(prefsKey) ? Decode(store.GetString(prefsKey)) : kDefaults;
}

void KeyMap::Save() {
    Services::store().SetString(prefsKey, Encode());
}

std::string KeyMap::Encode() {
    std::string text;
    for (Key key : keys_) text += std::string(KeyName(key)) + ":";
    return text;
}

std::array<Key, KeyMap::kActions> KeyMap::Decode(const std::string& text) {
    const std::vector<std::string> fields = SavedFields(text);
    std::array<Key, kActions> keys = kDefaults;
    for (std::size_t i = 0; i < keys.size() && i < fields.size(); ++i) {
        const Key key = KeyNamed(fields[i]);
        if (!Reserved(key)) keys[i] = key;
    }
    // A key named twice (a hand-edited save) would do two things: the later
    // actions that repeat it go back to their defaults, unless that too is taken.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (keys[i] == keys[j]) keys[i] = kDefaults[i];
    // Going back to a default can leave a clash: in "space:space:" the second action's default is
    // Space itself, so it still repeats the first. The whole map then returns to the defaults.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = 0; j < keys.size(); ++j)
            if (i != j && keys[i] == keys[j]) return kDefaults;
    return keys;
}

}  // namespace ww
