/*
 * Lets the player choose the battle's keys and writes bound keys out as text. Pressing a row's
 * button starts a wait, held both in waitingFor_ and in the shared KeyMap::capturing flag; Update
 * then polls the keys each frame until an unreserved one goes down. The new key is stored in
 * KeyMap and Show redraws the labels from there, so the buttons keep no binding of their own.
 * keyButtons must be filled before Start, which attaches the click handlers to what it finds
 * there.
 */
#include "settings/key_map_panel.h"

#include <cctype>
#include <string>

#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/input/input_journal.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "profile/translated_text.h"

namespace ww {
namespace {

constexpr Vec2 kPanelSize{900, 760};
constexpr float kFirstRow = 130, kRowStep = 56;

}  // namespace

// The index into this array is also cast to KeyAction, so both orders must change together. With
// fewer than kActions entries the rest would be null pointers, with no compile error.
const std::array<const char*, KeyMap::kActions> kKeyActionTexts = {
    "keyback",   "keypause", "keyconfirm",  "keyspeed1",   "keyspeed2",
    "keyspeed3", "keybuild", "keynextspot", "keynextwave", "keyhelp"};

namespace {

void Translate(Text* label, const char* key) {
    label->gameObject()->AddComponent<TranslatedText>()->param = key;
}

}  // namespace

std::string KeyLabel(Key key) {
    std::string name(KeyName(key));
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void KeyHelpLine::Refresh() {
    if (auto* label = GetComponent<Text>())
        label->text =
            KeyLabel(KeyMap::KeyFor(action)) + ": " + LanguageManager::GetText(descriptionKey);
}

void KeyMapPanel::Start() {
    for (int i = 0; i < KeyMap::kActions; ++i)
        if (Button* button = keyButtons[std::size_t(i)].get())
            button->onClick.AddListener([this, i] { WaitForKey(i); });
    Show();
}

// Pressing another row during a wait just moves it: waitingFor_ is overwritten and Show puts the
// earlier row's key name back.
void KeyMapPanel::WaitForKey(int action) {
    waitingFor_ = action;
    KeyMap::capturing = true;
    Show();
}

// Also reached through OnDisable, so closing the panel in mid-wait does not leave the shared
// capturing flag set.
void KeyMapPanel::StopWaiting() {
    waitingFor_ = -1;
    KeyMap::capturing = false;
}

void KeyMapPanel::Update() {
    if (!waiting()) return;
    // When two keys go down in the same frame, the lower-numbered one wins.
    for (int k = 1; k < int(Key::Count); ++k) {
        const Key key = Key(k);
        if (!Input::GetKeyDown(key) || KeyMap::Reserved(key)) continue;
        KeyMap::Set(KeyAction(waitingFor_), key);
        KeyMap::capturedInFrame = static_cast<long long>(Time::frameCount);
        // Must come before Show, or the row would still display the prompt instead of its new key.
        StopWaiting();
        Show();
        return;
    }
}

void KeyMapPanel::Show() {
    for (int i = 0; i < KeyMap::kActions; ++i) {
        Button* button = keyButtons[std::size_t(i)].get();
        // OnEnable calls Show too, and the array is filled only after the component has been
        // added, so empty entries are skipped.
        if (!button || !button->label()) continue;
        button->label()->text = i == waitingFor_ ? LanguageManager::GetText("pressakey")
                                                 : KeyLabel(KeyMap::KeyFor(KeyAction(i)));
    }
}

GameObject* BuildKeyMapPanel(GameObject* canvas, GameObject* settingsPanel, Vec2 openAt) {
    GameObject* panel =
        UI::CreatePlaced<Image>("Keys", canvas, {0.5f, 0.5f}, kPanelSize)->gameObject();
    panel->GetComponent<Image>()->sprite = "panel";
    Translate(UI::CreatePlaced<Text>("Keys title", panel, {0.5f, 0}, {600, 56}, {0, 60}), "keys");
    auto* keeper = panel->AddComponent<KeyMapPanel>();
    for (int i = 0; i < KeyMap::kActions; ++i) {
        // Action 9 lands at 130 + 56 * 9 = 634, above the two bottom buttons, which sit at 760 -
        // 60 = 700.
        const Vec2 row{0, kFirstRow + kRowStep * float(i)};
        Translate(UI::CreatePlaced<Text>("Key label " + std::to_string(i), panel, {0.5f, 0},
                                         {420, 48}, row + Vec2{-190, 0}),
                  kKeyActionTexts[std::size_t(i)]);
        Button* button = UI::CreateButton("Key " + std::to_string(i), panel, "");
        button->GetComponent<RectLayout>()->Place({0.5f, 0}, {260, 48}, row + Vec2{200, 0});
        keeper->keyButtons[std::size_t(i)] = button;
    }
    Button* reset = UI::CreateButton("Keys reset", panel, "");
    reset->GetComponent<RectLayout>()->Place({0.5f, 1}, {300, 64}, {-170, -60});
    Translate(reset->label(), "resetkeys");
    Ref<KeyMapPanel> shown(keeper);
    // A reset does not end a wait: waitingFor_ is untouched, so that row keeps its prompt.
    reset->onClick.AddListener([shown] {
        KeyMap::ResetToDefaults();
        if (shown) shown->Show();
    });
    Button* close = UI::CreateButton("Keys close", panel, "");
    close->GetComponent<RectLayout>()->Place({0.5f, 1}, {300, 64}, {170, -60});
    Translate(close->label(), "close");
    Ref<GameObject> self(panel);
    close->onClick.AddListener([self] {
        if (self) self->SetActive(false);
    });
    panel->SetActive(false);

    Button* open = UI::CreateButton("Keys open", settingsPanel, "");
    open->GetComponent<RectLayout>()->Place({0.5f, 0}, {300, 64}, openAt);
    Translate(open->label(), "keys");
    open->onClick.AddListener([self] {
        if (self) self->SetActive(true);
    });
    return panel;
}

}  // namespace ww
