/*
 * Builds the settings window and ties its widgets to the components that hold the choices. Those
 * components sit on a separate keeper object; each row builder hands its component references to
 * the widgets it works with, and the sound and quality rows also attach handlers that call back
 * into it. The references have to be in place before the components' Start, which reads them.
 * Handlers capture Refs and test them on each call instead of trusting a raw pointer.
 * AddSettingsButton then takes the finished parts and adds a button that shows the panel.
 */
#include "settings/settings_panel.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/ui.h"
#include "profile/translated_text.h"
#include "settings/accessibility_panel.h"
#include "settings/audio_settings.h"
#include "settings/key_map_panel.h"
#include "settings/vibrate_settings.h"
#include "settings/video_settings.h"

namespace ww {
namespace {

// Two columns: sound, vibration and quality on the left, accessibility on the right.
constexpr Vec2 kPanelSize{1120, 660};
// The columns' centres, in reference pixels from the panel's centre.
constexpr float kLeftColumn = -270, kRightColumn = 270;
constexpr Vec2 kLeft{0.5f, 0};
constexpr Vec2 kRowSize{420, 64};
constexpr float kFirstRow = 150, kRowStep = 90;

void Translate(Text* label, const std::string& key) {
    label->gameObject()->AddComponent<TranslatedText>()->param = key;
}

// Rows count from 0 at the top of the left column: Row(3) is {-270, 150 + 90 * 3} = {-270, 420}.
Vec2 Row(int index) {
    return {kLeftColumn, kFirstRow + kRowStep * float(index)};
}

// A button that mutes or unmutes, with the mark shown while muted.
Button* AddMuteButton(GameObject* panel, const std::string& name, const std::string& key, int row,
                      Ref<GameObject>& mark) {
    Button* button = UI::CreateButton(name, panel, "");
    button->GetComponent<RectLayout>()->Place(kLeft, kRowSize, Row(row));
    Translate(button->label(), key);
    // A child of the button, so it moves with it; the anchor puts it near the right end, at 0.92 *
    // 420 = 386 of the row's width.
    Image* cross =
        UI::CreatePlaced<Image>(name + " off", button->gameObject(), {0.92f, 0.5f}, {52, 52}, {});
    cross->sprite = "crossout";
    // Written through the reference into the caller's field (sfxXIcon or musicXIcon), which is how
    // AudioSettings gets hold of the mark.
    mark = cross->gameObject();
    return button;
}

void BuildSoundRows(GameObject* panel, AudioSettings& audio) {
    Ref<AudioSettings> settings(&audio);
    AddMuteButton(panel, "Settings sfx", "soundeffects", 0, audio.sfxXIcon)
        ->onClick.AddListener([settings] {
            if (!settings) return;
            // The change comes before Save, so that Save runs on the new state.
            settings->SwipeSFXVolume();
            settings->Save();
        });
    AddMuteButton(panel, "Settings music", "music", 1, audio.musicXIcon)
        ->onClick.AddListener([settings] {
            if (!settings) return;
            settings->SwipeMusicVolume();
            settings->Save();
        });
}

void BuildVibrationRow(GameObject* panel, VibrateSettings& vibration) {
    auto* toggle = UI::CreatePlaced<Toggle>("Settings vibration", panel, kLeft, kRowSize, Row(2));
    Text* label = UI::CreatePlaced<Text>("Settings vibration label", toggle->gameObject(),
                                         {0.45f, 0.5f}, {340, 60}, {});
    Translate(label, "vibration");
    // No listener is added here, because VibrateSettings::Start attaches its own once it has the
    // toggle; a second one would store and vibrate twice per flip.
    vibration.vibrateToggle = toggle;
}

void BuildQualityRow(GameObject* panel, VideoSettings& video) {
    Text* title = UI::CreatePlaced<Text>("Settings quality title", panel, kLeft, {420, 44}, Row(3));
    Translate(title, "graphicsquality");
    auto* slider =
        UI::CreatePlaced<Slider>("Settings quality", panel, kLeft, {420, 44}, Row(3) + Vec2{0, 52});
    // The five whole steps 0 to 4 match the five names that QualityTextKey can return.
    slider->SetRange(0, 4);
    slider->SetWholeNumbers(true);
    video.videoSettingsSlider = slider;
    // The quality row is three lines deep: title at 420, slider at 472 and this label at 520.
    video.qualityText = UI::CreatePlaced<Text>("Settings quality label", panel, kLeft, {420, 44},
                                               Row(3) + Vec2{0, 100});
    Ref<VideoSettings> settings(&video);
    slider->onValueChanged.AddListener([settings](float value) {
        if (!settings) return;
        // SetVideoQuality reads the slider itself, so the value passed in serves only the label;
        // the cast loses nothing, as the slider holds whole numbers.
        settings->SetVideoQuality(true);
        settings->SetVideoQualityText(int(value));
    });
}

}  // namespace

SettingsPanelParts BuildSettingsPanel(GameObject* canvas) {
    SettingsPanelParts parts;
    // Created apart from the panel, so hiding the panel does not deactivate the settings.
    parts.settings = GameObject::Create("Settings keeper");
    auto* audio = parts.settings->AddComponent<AudioSettings>();
    auto* vibration = parts.settings->AddComponent<VibrateSettings>();
    auto* video = parts.settings->AddComponent<VideoSettings>();

    parts.panel = UI::CreateWidgetObject("Settings", canvas);
    parts.panel->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, kPanelSize);
    parts.panel->AddComponent<Image>()->sprite = "panel";
    Text* heading =
        UI::CreatePlaced<Text>("Settings title", parts.panel, {0.5f, 0}, {600, 60}, {0, 50});
    Translate(heading, "settings");
    BuildSoundRows(parts.panel, *audio);
    BuildVibrationRow(parts.panel, *vibration);
    BuildQualityRow(parts.panel, *video);
    BuildAccessibilityColumn(parts.panel, parts.settings, kRightColumn);
    // The key panel is placed on the canvas, not inside this panel, so each is shown and hidden
    // separately; only its opening button belongs here, at 590, below the quality label.
    BuildKeyMapPanel(canvas, parts.panel, {kLeftColumn, 590});

    Button* close = UI::CreateButton("Settings close", parts.panel, "X");
    close->GetComponent<RectLayout>()->Place({0.96f, 0.06f}, {60, 60});
    Ref<GameObject> panel(parts.panel);
    close->onClick.AddListener([panel] {
        if (panel) panel->SetActive(false);
    });
    parts.panel->SetActive(false);
    return parts;
}

// Takes the parts as BuildSettingsPanel returns them: parts.settings is dereferenced straight
// away, so a default-constructed SettingsPanelParts will not do.
Button* AddSettingsButton(GameObject* parent, const SettingsPanelParts& parts, Vec2 anchor,
                          Vec2 position, Vec2 size) {
    Button* open = UI::CreateButton("Settings open", parent, "");
    open->GetComponent<RectLayout>()->Place(anchor, size, position);
    Translate(open->label(), "settings");
    Ref<GameObject> panel(parts.panel);
    Ref<VibrateSettings> vibration(parts.settings->GetComponent<VibrateSettings>());
    open->onClick.AddListener([panel, vibration] {
        if (!panel) return;
        panel->SetActive(true);
        // Runs on each opening, so with vibration saved as on, the player feels one pulse every
        // time the panel is opened this way.
        if (vibration) vibration->CheckVideoEffects();
    });
    return open;
}

}  // namespace ww
