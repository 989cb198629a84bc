#pragma once
// Audio: clips, sources, the mixer and the audio service behind them.
//
//   auto* hit = object->AddComponent<AudioSource>();
//   hit->clip = {"Arrow hit", 0.4f};
//   hit->outputAudioMixerGroup = AudioMixer::kSfxGroup;
//   hit->Play();
//   Services::audio().mixer().SetFloat("sfxvolume", -80);  // effects muted
//
// A source does not make sound itself: each play starts a voice in the
// current AudioService, and the source brings the voice's pitch, volume and
// position in line with its own fields once per frame, in its LateUpdate
// (after the frame's Update and routines). The game library only knows the
// interface; the default service is silent, tests install RecordingAudio, and
// the program installs the OpenAL backend (src/platform/openal/, outside the
// game library), which synthesises each clip by its name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/services/services.h"

namespace ww {

// A sound by name: the name says which sound the backend plays (effects and
// music are synthesised in code, looked up by this name), the length is its
// duration in seconds at pitch 1.
struct AudioClip {
    std::string name;
    float length = 0;

    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// Names one voice of the current service; 0 names none. Ids are never
// reused, not even by a service installed later.
using VoiceId = std::uint64_t;

// Everything a voice starts with.
struct VoiceSettings {
    AudioClip clip;
    float volume = 1;  // 0..1, before the mixer
    float pitch = 1;   // playback speed: 2 plays an octave up in half the time
    bool loop = false;
    float spatialBlend = 0;  // 0 heard flat, 1 fully placed at `position`
    Vec3 position{0, 0, 0};
    std::string group;  // mixer group; empty: straight to the master
};

// The game's mixer: groups in a tree under "Master", each with a volume in
// decibels. A group's volume may be exposed as a named parameter that game
// code reads and writes ("musicvolume", "sfxvolume").
class AudioMixer {
public:
    static constexpr const char* kMasterGroup = "Master";
    static constexpr const char* kMusicGroup = "Music";
    static constexpr const char* kSfxGroup = "SFX";
    static constexpr float kMinDecibels = -80;  // silence
    static constexpr float kMaxDecibels = 20;

    AudioMixer();  // the master alone, at 0 dB

    // A group under `parent`, at 0 dB, its volume exposed as `parameter`
    // (empty: not exposed). False when the name or the parameter is taken
    // or the parent is unknown.
    bool AddGroup(std::string name, std::string_view parent = kMasterGroup,
                  std::string parameter = "");
    bool HasGroup(std::string_view group) const;

    // Sets an exposed volume, clamped to [-80, 20] dB; false (and nothing
    // changes) for a parameter that is not exposed.
    bool SetFloat(std::string_view parameter, float decibels);
    // The exposed volume in `decibels`; false (decibels untouched) when the
    // parameter is not exposed.
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // The linear gain of a voice sent to `group`: the product of the gains
    // of the group and of every group above it. An empty or unknown group
    // is the master. -80 dB is silence (gain 0), not a quiet 0.0001.
    float GroupGain(std::string_view group) const;
    static float DecibelsToGain(float decibels);

    // Raised with the group's name whenever an exposed volume changes.
    Event<const std::string&> volumeChanged;

private:
    struct Group {
        std::string name;
        std::string parent;  // empty for the master
        std::string parameter;
        float decibels = 0;
    };
    const Group* FindGroup(std::string_view name) const;
    std::vector<Group> groups_;
};

// The audio service the sources talk to. Its mixer is the game's, with the
// groups "Music" (exposed as "musicvolume") and "SFX" ("sfxvolume") under
// the master; scene data may add more.
class AudioService {
public:
    using ServiceKind = AudioService;

    AudioService();
    virtual ~AudioService() = default;

    virtual VoiceId StartVoice(const VoiceSettings& settings) = 0;
    // How long `clip` sounds at pitch 1: a backend that makes its own sounds
    // knows; otherwise the clip's declared length. Game code that waits for
    // a sound to end (MySound) asks here, so it never cuts a sound short.
    virtual float ClipLength(const AudioClip& clip) { return clip.length; }
    // Each of these does nothing for a voice that has ended or is unknown.
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoicePitch(VoiceId voice, float pitch) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    virtual void SetVoicePosition(VoiceId voice, const Vec3& position) = 0;
    virtual bool IsVoicePlaying(VoiceId voice) const = 0;
    // Seconds into the clip (within the current loop); 0 when not playing.
    virtual float VoiceTime(VoiceId voice) const = 0;

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

protected:
    static VoiceId NextVoiceId();

private:
    AudioMixer mixer_;
};

// The headless service: nothing is heard, but every voice lasts as long as
// it would: it moves through its clip at its pitch in real (unscaled) time,
// and a voice that does not loop ends when it reaches the clip's end.
class SilentAudio : public AudioService {
public:
    VoiceId StartVoice(const VoiceSettings& settings) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoicePosition(VoiceId voice, const Vec3& position) override;
    bool IsVoicePlaying(VoiceId voice) const override;
    float VoiceTime(VoiceId voice) const override;

    std::size_t playingVoiceCount() const;

private:
    struct Playback {
        VoiceId id = 0;
        VoiceSettings settings;
        double played = 0;  // seconds of the clip played up to `clock`
        double clock = 0;   // the real time `played` was brought up to
        bool stopped = false;
    };
    const Playback* Find(VoiceId voice) const;
    Playback* Find(VoiceId voice);
    static double PlayedNow(const Playback& voice);
    static bool Ended(const Playback& voice);
    // Brings `played` up to now, before the pitch changes.
    static void Settle(Playback& voice);
    std::vector<Playback> playbacks_;  // in start order; ended ones dropped on the next start
};

// A test's audio service: plays like SilentAudio and keeps every voice ever
// started, with what it started with, each change and whether it was stopped.
class RecordingAudio final : public SilentAudio {
public:
    struct Voice {
        VoiceId id = 0;
        VoiceSettings started;  // as the voice started
        VoiceSettings current;  // with every change since
        std::vector<float> pitchChanges;
        std::vector<float> volumeChanges;
        std::vector<Vec3> positionChanges;
        double startedAt = 0;  // real time (Time::unscaledTime)
        bool stopped = false;  // cut off by StopVoice while it played
        double stoppedAt = 0;
    };

    VoiceId StartVoice(const VoiceSettings& settings) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoicePosition(VoiceId voice, const Vec3& position) override;

    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* Find(VoiceId voice) const;
    // The voices of one clip, in start order.
    std::vector<const Voice*> VoicesOf(std::string_view clipName) const;
    const Voice* Last() const { return voices_.empty() ? nullptr : &voices_.back(); }
    void Clear() { voices_.clear(); }

private:
    Voice* FindMutable(VoiceId voice);
    std::vector<Voice> voices_;
};

// A sound source on a scene object. Fields are read when a play starts and
// kept in step with the playing voices every frame. Disabling the source or
// deactivating its object stops it; so does destroying it, unless
// keepPlayingOnDestroy is set (a death sound that outlives its owner).
class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;  // plays each time it is enabled
    float spatialBlend = 0;
    std::string outputAudioMixerGroup;  // a group of the mixer; empty: the master
    // When the source is destroyed, its voices that do not loop play on to
    // their end instead of stopping. A looping voice always stops: it would
    // never end.
    bool keepPlayingOnDestroy = false;

    ~AudioSource() override;

    // Plays `clip` from its start, ending the source's previous play (not
    // its one-shots). Does nothing without a clip or while the source is
    // disabled or its object inactive.
    void Play();
    // Plays `clip` once beside whatever the source plays, at volume ×
    // volumeScale; it follows the source's pitch and position, never loops,
    // and stops with Stop().
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    void Stop();
    // True while the source's play or one of its one-shots sounds.
    bool isPlaying() const;
    // Seconds into the clip of the source's play; 0 when it does not play.
    float time() const;
    // Voices this source started (plays and one-shots) since its creation.
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Playing {
        VoiceId id = 0;
        float volumeScale = 1;
        bool looping = false;
    };
    VoiceId Start(const AudioClip& what, float volumeScale, bool looping);
    // Sends the fields that changed since the last send to every voice.
    void SyncVoices();
    void DropEnded();
    void StopAll();

    VoiceId main_ = 0;
    std::vector<Playing> voices_;  // the play (if any) and the one-shots
    float sentPitch_ = 1, sentVolume_ = 1;
    Vec3 sentPosition_{0, 0, 0};
    int playCount_ = 0;
};

}  // namespace ww
