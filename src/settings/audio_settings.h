#pragma once
// The sound half of the settings: effects and music each on or off.
//
// Muted means the mixer parameter holds exactly -80 dB; on means the panel's
// own level (musicVolume, sfxVolume). The choice is saved under "audio" as
// plain text, effects muted then music muted, each "True" or "False" and
// followed by ":" ("True:False:" mutes the effects and keeps the music). A
// fresh install has both on and no key until the first Save().
//
// One lives on an always-active object of every scene, so the saved choice
// holds from the first frame, whether or not the panel is ever opened; the
// panel's buttons call SwipeSFXVolume / SwipeMusicVolume and then Save().
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace ww {

class AudioMixer;

class AudioSettings : public Component {
public:
    static constexpr const char* prefsKey = "audio";
    static constexpr const char* musicParam = "musicvolume";
    static constexpr const char* sfxParam = "sfxvolume";
    static constexpr float kMuted = -80;

    // Crossed-out marks shown while music or effects are muted (may be unset).
    Ref<GameObject> musicXIcon;
    Ref<GameObject> sfxXIcon;
    float musicVolume = 0;  // dB when not muted
    float sfxVolume = 0;

    void Start() override { Load(); }

    void SetSfxMuted(bool on);
    void SetMusicMuted(bool on);
    static bool IsMuted(const std::string& param);
    void SwipeSFXVolume() { SetSfxMuted(!IsMuted(sfxParam)); }
    void SwipeMusicVolume() { SetMusicMuted(!IsMuted(musicParam)); }
    // Applies the saved choice; both on without the key.
    void Load();
    // Writes the key from the mixer's current state.
    void Save() const;

private:
    static AudioMixer& mixer();
    void ShowMarks() const;
};

}  // namespace ww
