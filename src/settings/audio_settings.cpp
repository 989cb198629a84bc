/*
 * Treats the mixer's two parameters as the only record of what is muted: the setters write them,
 * and the marks, the Swipe calls and Save read them back through IsMuted. Load applies the saved
 * choice through the same setters, which also refresh the marks. The setters do not save, so a
 * change lasts only if Save is called after it.
 */
#include "settings/audio_settings.h"

#include "platform/audio/audio.h"
#include "platform/services/key_value_store.h"
#include "settings/saved_fields.h"

namespace ww {
namespace {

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

// The exact comparison works because muting writes kMuted itself; a parameter the mixer cannot
// report counts as not muted.
bool AudioSettings::IsMuted(const std::string& param) {
    float decibels = 0;
    return mixer().GetFloat(param, decibels) && decibels == kMuted;
}

void AudioSettings::Load() {
    KeyValueStore& store = Services::store();
    bool sfxMuted = false, musicMuted = false;
    if (store.HasKey(prefsKey)) {
        const std::vector<std::string> fields = SavedFields(store.GetString(prefsKey));
        sfxMuted = SavedBool(fields, 0);
        musicMuted = SavedBool(fields, 1);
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
