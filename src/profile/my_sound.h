#pragma once
// The small sound player on every object that plays an effect. Each play
// gets a random pitch in [minPitch, maxPitch]; a play that comes while the
// effect still sounds goes to an extra source, so both are heard; while the
// main source plays, its pitch follows the game speed; and PlayOnDestroy
// keeps a death sound audible after its owner is gone.
//
// Built in a scene as a child of its owner:
//
//   GameObject* object = GameObject::Create("Die sound", &unit->transform());
//   auto* source = object->AddComponent<AudioSource>();
//   source->clip = {"Enemy die", 0.6f};
//   source->outputAudioMixerGroup = AudioMixer::kSfxGroup;
//   unit->dieSound = object->AddComponent<MySound>();  // finds the source itself
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class MySound : public Component {
public:
    Ref<AudioSource> sounds;  // the main source; the one on the same object when not set
    std::vector<Ref<AudioSource>> newSounds;  // extra sources added for overlapping plays
    float minPitch = 0.9f;
    float maxPitch = 1.2f;
    bool isPooled = true;      // the owner is recycled rather than destroyed
    bool useTimeScale = true;  // the main source's pitch follows Time::timeScale

    void Awake() override;
    void Update() override;

    // The main source at a random pitch when it is quiet; otherwise the clip
    // on an extra source, beside it.
    void Play();
    // For an owner about to die: Play(), then the sound object leaves its
    // parent so that it sounds on when the owner disappears. Once the clip's
    // length has passed in real time it goes back under the owner, where it
    // was, when isPooled (and the owner still exists); otherwise it is destroyed.
    void PlayOnDestroy();
    void ChangePitch(float value);
    // Moves the main source's pitch linearly to `value` over `time` seconds
    // of game time; a later change replaces it.
    void ChangePitch(float value, float time);

    // Plays asked of this player since its creation (main and extra alike).
    int playCount() const { return playCount_; }
    // True from a PlayOnDestroy until the sound object is back (or gone).
    bool isAwayFromOwner() const { return awayFromOwner_; }

private:
    AudioSource* MainSource();
    Routine PlayOnExtraSource();
    Routine ReturnAfterDeathSound(float seconds);
    Routine MovePitch(float target, float seconds);
    void SetKeepPlaying(bool keep);
    // Back under the remembered owner, where it was; false when the owner is gone.
    bool ReturnToOwner();

    int playCount_ = 0;
    int mainPlayFrame_ = -1;  // the frame of the main source's latest play
    RoutineHandle pitchRoutine_;
    RoutineHandle returnRoutine_;
    bool awayFromOwner_ = false;
    Ref<GameObject> owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace ww
