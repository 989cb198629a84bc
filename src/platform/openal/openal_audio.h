#pragma once
// The audio service on OpenAL Soft: the program's speakers, or a loopback
// device that mixes into memory (headless runs and tests).
//
//   if (auto audio = OpenAlAudio::Open(OpenAlAudio::Output::Speakers))
//       Services::Install(std::move(audio));   // else the game stays silent
//   OpenAlAudio::DriveFrom(engine);            // listener and mixer once a frame
//
// Voices play on a pool of at most kMaxVoices OpenAL sources; when all are
// busy a new voice takes the source of the quietest one (the oldest among
// equals), which then ends. A voice's gain is volume × its group's gain in
// the mixer (every group up to the master, decibels to gain, -80 dB silent),
// at most +20 dB. Pitch is the playback speed (the game speed reaches it
// through the sources); pitch 0 holds the voice where it is, still playing.
// Voices with a spatialBlend above 0 are placed in the world and heard from
// the main camera, falling off with distance (full within kReferenceDistance,
// a fifth at 100 m); the blend scales that fall-off, the panning is full.
// Sounds are synthesised by clip name (clips.h) on their first play; an
// unknown name plays a soft click and is logged once.
//
// A voice lasts as long as its synthesised sound, not the AudioClip's
// length, which is only the game's estimate.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"

namespace ww {

class Engine;

class OpenAlAudio final : public AudioService {
public:
    enum class Output {
        Speakers,  // the default device, mixed in real time by OpenAL
        Loopback,  // mixed into memory when Render is called (ALC_SOFT_loopback)
    };
    static constexpr int kSampleRate = 44100;
    static constexpr int kMaxVoices = 32;
    static constexpr float kReferenceDistance = 20;  // metres heard at full volume
    static constexpr float kMaxDistance = 150;       // no quieter beyond this

    // The service on a new device, or nullptr with one log line saying why
    // (no sound device, no loopback support): the game then stays silent.
    static std::unique_ptr<OpenAlAudio> Open(Output output);
    // Whether this OpenAL offers the loopback device; `why` says why not.
    static bool LoopbackAvailable(std::string& why);
    // Adds the per-frame step to the engine: after the frame's LateUpdate it
    // puts the listener at the main camera, applies the mixer and, on a
    // loopback device, mixes the frame's real time into a scratch buffer (so
    // voices end in step with the game clock). Does nothing in a frame when
    // the current audio service is not an OpenAlAudio.
    static void DriveFrom(Engine& engine);

    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    VoiceId StartVoice(const VoiceSettings& settings) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoicePosition(VoiceId voice, const Vec3& position) override;
    bool IsVoicePlaying(VoiceId voice) const override;
    float VoiceTime(VoiceId voice) const override;

    // The ear, in game coordinates (x right, y up, z forward).
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up);
    // Listener at the main camera (when there is one), gains from the mixer.
    void Update();
    // Loopback only: mixes `frames` sample frames and returns them as
    // interleaved stereo floats (left, right); empty on the speakers.
    std::vector<float> Render(int frames);
    // Loopback only: mixes `seconds` of real time into a scratch buffer,
    // carrying the fraction of a sample frame to the next call.
    void Advance(double seconds);

    Output output() const { return output_; }
    std::size_t playingVoiceCount() const;
    // The synthesised length of a clip name in seconds (rendering it if needed).
    float ClipSeconds(const std::string& name);
    float ClipLength(const AudioClip& clip) override { return ClipSeconds(clip.name); }

private:
    struct Voice {
        VoiceId id = 0;
        unsigned source = 0;
        VoiceSettings settings;
        std::uint64_t order = 0;  // start order, for stealing the oldest
        bool held = false;        // paused by pitch 0
    };
    struct Device;

    OpenAlAudio(Output output, std::unique_ptr<Device> device);
    unsigned BufferFor(const std::string& name);
    unsigned FreeSource();
    float AudibleGain(const Voice& voice) const;
    void ApplyGain(const Voice& voice) const;
    void ApplyPitch(Voice& voice) const;
    void ApplyPlacement(const Voice& voice) const;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    bool SourcePlaying(const Voice& voice) const;
    void DropEnded();
    void MakeCurrent() const;

    Output output_;
    std::unique_ptr<Device> device_;
    std::vector<unsigned> sources_;  // every source made, busy or free
    std::vector<Voice> voices_;      // the sounding ones
    std::unordered_map<std::string, unsigned> buffers_;
    std::unordered_map<std::string, float> seconds_;
    std::set<std::string> unknownLogged_;
    std::uint64_t started_ = 0;
    Vec3 listener_{0, 0, 0};
    double frameDebt_ = 0;  // sample frames owed by Advance
    std::vector<float> scratch_;
};

}  // namespace ww
