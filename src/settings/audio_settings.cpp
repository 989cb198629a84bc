#include "settings/audio_settings.h"

#include <vector>

#include "platform/audio/audio.h"
#include "platform/services/key_value_store.h"

namespace ww {
namespace {

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(':'); at != std::string::npos; at = text.find(':', start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size()) fields.push_back(text.substr(start));  // no closing ":"
    return fields;
}

// "True" or "False", in any case, as the standard conversion reads them.
bool IsTrue(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

void SetShown(const Ref<GameObject>& mark, bool shown) {
    if (mark) mark->SetActive(shown);
}

}  // namespace

AudioMixer& AudioSettings::mixer() {
    return Services::audio().mixer();
}

void AudioSettings::SetSfxMuted(bool on) {
    mixer().SetFloat(sfxParam, on ? kMuted : sfxVolume);
    ShowMarks();
}

void AudioSettings::SetMusicMuted(bool on) {
    mixer().SetFloat(musicParam, on ? kMuted : musicVolume);
    ShowMarks();
}

bool AudioSettings::IsMuted(const std::string& param) {
    float decibels = 0;
    return mixer().GetFloat(param, decibels) && decibels == kMuted;
}

void AudioSettings::Load() {
    KeyValueStore& store = Services::store();
    bool sfxMuted = false, musicMuted = false;
    if (store.HasKey(prefsKey)) {
        const std::vector<std::string> fields = Fields(store.GetString(prefsKey));
        sfxMuted = !fields.empty() && IsTrue(fields[0]);
        musicMuted = fields.size() > 1 && IsTrue(fields[1]);
    }
    SetSfxMuted(sfxMuted);
    SetMusicMuted(musicMuted);
}

void AudioSettings::Save() const {
    auto text = [](bool muted) { return muted ? std::string("True:") : std::string("False:"); };
    Services::store().SetString(prefsKey, text(IsMuted(sfxParam)) + text(IsMuted(musicParam)));
}

void AudioSettings::ShowMarks() const {
    SetShown(sfxXIcon, IsMuted(sfxParam));
    SetShown(musicXIcon, IsMuted(musicParam));
}

}  // namespace ww
