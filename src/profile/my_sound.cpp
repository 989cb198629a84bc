#include "profile/my_sound.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace ww {

void MySound::Awake() {
    if (!sounds) sounds = GetComponent<AudioSource>();
}

AudioSource* MySound::MainSource() {
    if (!sounds) sounds = GetComponent<AudioSource>();
    return sounds.get();
}

void MySound::Update() {
    if (!useTimeScale) return;
    AudioSource* main = sounds.get();
    if (!main || !main->isPlaying()) return;
    // The random pitch is heard for the frame its play starts in, whichever
    // side of this Update the play came from; from the next frame the effect
    // runs at the game speed.
    if (Time::frameCount == mainPlayFrame_) return;
    main->pitch = Time::timeScale;
}

void MySound::Play() {
    AudioSource* main = MainSource();
    if (!main) {
        Log::Debug("sound: '" + name() + "' has no audio source to play");
        return;
    }
    ++playCount_;
    if (!main->isPlaying()) {
        main->pitch = Random::Range(minPitch, maxPitch);
        main->Play();
        mainPlayFrame_ = Time::frameCount;
        return;
    }
    if (isActiveAndEnabled()) StartCoroutine(PlayOnExtraSource());
}

Routine MySound::PlayOnExtraSource() {
    Ref<AudioSource> main = sounds;
    if (!main) co_return;
    // Every idle extra source is switched back on; the last of them plays.
    AudioSource* chosen = nullptr;
    for (Ref<AudioSource>& extra : newSounds) {
        if (!extra || extra->isPlaying()) continue;
        extra->SetEnabled(true);
        chosen = extra.get();
    }
    if (!chosen) {
        chosen = gameObject()->AddComponent<AudioSource>();
        chosen->playOnAwake = false;
        newSounds.push_back(chosen);
    }
    // The extra play sounds like the main one: same clip, loudness, placement
    // and mixer group (so that muting the effects mutes it too). It never
    // loops: it is switched off after one length of the clip.
    chosen->clip = main->clip;
    chosen->volume = main->volume;
    chosen->spatialBlend = main->spatialBlend;
    chosen->outputAudioMixerGroup = main->outputAudioMixerGroup;
    chosen->loop = false;
    chosen->pitch = Random::Range(minPitch, maxPitch);
    chosen->Play();
    const int play = chosen->playCount();
    Ref<AudioSource> held = chosen;
    co_await WaitForSeconds(Services::audio().ClipLength(chosen->clip));
    // A source that was taken for a later play meanwhile (it went quiet
    // before this wait was over, at a slow game speed) is left to that play.
    if (held && held->playCount() == play) held->SetEnabled(false);
}

void MySound::PlayOnDestroy() {
    // A second death before the first sound has come back (a pooled owner
    // reused at once) starts from the owner's current place.
    const bool wasAway = awayFromOwner_;
    if (wasAway) {
        StopCoroutine(returnRoutine_);
        returnRoutine_ = {};
        ReturnToOwner();
    }
    Play();
    AudioSource* main = sounds.get();
    if (!main) return;
    Transform& self = transform();
    if (Transform* parent = self.parent()) {
        owner_ = parent->gameObject();
        localPosition_ = self.localPosition;
        localRotation_ = self.localRotation;
        localScale_ = self.localScale;
        self.SetParent(nullptr, true);  // it sounds where the owner died
    } else if (!wasAway) {
        // Nothing to leave: the sound lives on the owner itself, so only a
        // destroyed owner lets it finish (see keepPlayingOnDestroy).
        SetKeepPlaying(true);
        return;
    }
    // (Away with no owner left to go back to, the object goes after this play.)
    awayFromOwner_ = true;
    SetKeepPlaying(true);
    if (isActiveAndEnabled())
        returnRoutine_ =
            StartCoroutine(ReturnAfterDeathSound(Services::audio().ClipLength(main->clip)));
}

Routine MySound::ReturnAfterDeathSound(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    returnRoutine_ = {};
    if (isPooled && ReturnToOwner()) co_return;
    // Not pooled, or the owner is gone after all: nothing to go back to.
    awayFromOwner_ = false;
    Destroy(gameObject());
}

bool MySound::ReturnToOwner() {
    awayFromOwner_ = false;
    GameObject* owner = owner_.get();
    owner_.reset();
    if (!owner || owner->isBeingDestroyed()) return false;
    Transform& self = transform();
    self.SetParent(&owner->transform(), false);
    self.localPosition = localPosition_;
    self.localRotation = localRotation_;
    self.localScale = localScale_;
    SetKeepPlaying(false);
    return true;
}

void MySound::SetKeepPlaying(bool keep) {
    if (sounds) sounds->keepPlayingOnDestroy = keep;
    for (Ref<AudioSource>& extra : newSounds)
        if (extra) extra->keepPlayingOnDestroy = keep;
}

void MySound::ChangePitch(float value) {
    StopCoroutine(pitchRoutine_);
    pitchRoutine_ = {};
    if (AudioSource* main = MainSource()) main->pitch = value;
}

void MySound::ChangePitch(float value, float time) {
    StopCoroutine(pitchRoutine_);
    pitchRoutine_ = {};
    if (time <= 0 || !isActiveAndEnabled()) {
        ChangePitch(value);
        return;
    }
    if (MainSource()) pitchRoutine_ = StartCoroutine(MovePitch(value, time));
}

Routine MySound::MovePitch(float target, float seconds) {
    Ref<AudioSource> main = sounds;
    const float from = main->pitch;
    // Measured on the game clock, as the waits are, so that a change over N
    // frames' worth of time lands on its target in frame N.
    const double start = Time::time;
    constexpr double kEpsilon = 1e-6;
    for (;;) {
        co_await NextFrame();
        if (!main) co_return;
        const double elapsed = Time::time - start;
        if (elapsed >= seconds - kEpsilon) break;
        main->pitch = from + (target - from) * float(elapsed / seconds);
    }
    main->pitch = target;
    pitchRoutine_ = {};
}

}  // namespace ww
