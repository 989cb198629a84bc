#include "platform/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/openal/clips.h"
#include "platform/openal/synth.h"
#include "platform/render/render.h"

namespace ww {

static_assert(OpenAlAudio::kSampleRate == synth::kSampleRate);

namespace {

// Below this a pitch counts as 0: the voice is held rather than crawling.
constexpr float kLeastPitch = 1e-3f;
// The loudest a voice may be: the mixer's +20 dB.
const float kMaxGain = AudioMixer::DecibelsToGain(AudioMixer::kMaxDecibels);
constexpr int kRenderChunk = 4096;  // sample frames mixed per loopback call

struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// OpenAL's own warnings stay off unless asked for: it reads the variable on
// its first call.
void QuietOpenAl() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

LoopbackCalls FindLoopbackCalls(std::string& why) {
    QuietOpenAl();
    LoopbackCalls calls;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "this OpenAL has no ALC_SOFT_loopback";
        return calls;
    }
    calls.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    calls.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    calls.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!calls.open || !calls.supported || !calls.render) {
        why = "ALC_SOFT_loopback is announced but its functions are missing";
        calls = {};
    }
    return calls;
}

// The game's world is left-handed (z forward), OpenAL's right-handed (-z
// forward): mirroring z turns one into the other.
Vec3 ToAl(const Vec3& v) {
    return {v.x, v.y, -v.z};
}

// While it lives, the C library's standard error goes nowhere: opening a
// device on a machine without sound makes the sound libraries (ALSA's, not
// only OpenAL's) print a screenful, where the game says it in one line.
// Kept open at the debug log level, for whoever looks into a missing device.
class QuietStandardError {
public:
    QuietStandardError() {
        if (Log::minimumLevel() == LogLevel::Debug) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (saved_ < 0 || sink < 0 || dup2(sink, STDERR_FILENO) < 0) Restore();
        if (sink >= 0) close(sink);
    }
    ~QuietStandardError() { Restore(); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};

// Once a frame, after every source synced its voices in LateUpdate.
class OpenAlFrame final : public EngineSystem {
public:
    void OnRender() override {
        auto* audio = dynamic_cast<OpenAlAudio*>(&Services::audio());
        if (!audio) return;
        audio->Update();
        if (audio->output() == OpenAlAudio::Output::Loopback)
            audio->Advance(Time::unscaledDeltaTime);
    }
};

}  // namespace

struct OpenAlAudio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;  // loopback only

    ~Device() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

// ---------------------------------------------------------------- opening

bool OpenAlAudio::LoopbackAvailable(std::string& why) {
    const LoopbackCalls calls = FindLoopbackCalls(why);
    if (!calls.open) return false;
    ALCdevice* device = calls.open(nullptr);
    if (!device) {
        why = "the loopback device does not open";
        return false;
    }
    const bool ok = calls.supported(device, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
    if (!ok) why = "the loopback device cannot mix 44.1 kHz stereo floats";
    alcCloseDevice(device);
    return ok;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(Output output) {
    auto device = std::make_unique<Device>();
    std::string why;
    if (output == Output::Loopback) {
        if (!LoopbackAvailable(why)) {
            Log::Info("audio: " + why + "; playing silently");
            return nullptr;
        }
        const LoopbackCalls calls = FindLoopbackCalls(why);
        device->device = calls.open(nullptr);
        device->render = calls.render;
        // HRTF off: plain stereo panning, the same on every machine.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kSampleRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        if (device->device) device->context = alcCreateContext(device->device, attributes);
    } else {
        QuietOpenAl();
        QuietStandardError quiet;
        device->device = alcOpenDevice(nullptr);
        if (device->device) device->context = alcCreateContext(device->device, nullptr);
    }
    if (!device->device || !device->context) {
        Log::Info(std::string("audio: ") +
                  (device->device ? "the sound device refused a context" : "no sound device") +
                  "; playing silently");
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(output, std::move(device)));
}

OpenAlAudio::OpenAlAudio(Output output, std::unique_ptr<Device> device)
    : output_(output), device_(std::move(device)) {
    MakeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0);  // objects jump (pooled, teleported): no pitch bends
    SetListener({0, 0, 0}, kForward, kUp);
    Log::Debug(std::string("audio: OpenAL on ") +
               (output == Output::Loopback ? "a loopback device"
                                           : alcGetString(device_->device, ALC_DEVICE_SPECIFIER)));
}

OpenAlAudio::~OpenAlAudio() {
    MakeCurrent();
    for (unsigned source : sources_) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(ALsizei(sources_.size()), sources_.data());
    for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
}

void OpenAlAudio::DriveFrom(Engine& engine) {
    engine.AddSystem(std::make_unique<OpenAlFrame>());
}

void OpenAlAudio::MakeCurrent() const {
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

// ---------------------------------------------------------------- clips

unsigned OpenAlAudio::BufferFor(const std::string& name) {
    if (auto found = buffers_.find(name); found != buffers_.end()) return found->second;
    if (!sounds::IsKnownClip(name) && unknownLogged_.insert(name).second)
        Log::Info("audio: no sound is made for the clip '" + name + "'; it plays a soft click");
    const std::vector<std::int16_t> pcm = sounds::Synthesize(name);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(std::int16_t)),
                 kSampleRate);
    buffers_[name] = buffer;
    seconds_[name] = float(pcm.size()) / float(kSampleRate);
    return buffer;
}

float OpenAlAudio::ClipSeconds(const std::string& name) {
    MakeCurrent();
    BufferFor(name);
    return seconds_[name];
}

// ---------------------------------------------------------------- voices

OpenAlAudio::Voice* OpenAlAudio::Find(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const OpenAlAudio::Voice* OpenAlAudio::Find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

bool OpenAlAudio::SourcePlaying(const Voice& voice) const {
    if (voice.held) return true;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlAudio::DropEnded() {
    std::erase_if(voices_, [this](const Voice& v) {
        if (SourcePlaying(v)) return false;
        alSourcei(v.source, AL_BUFFER, 0);
        return true;
    });
}

float OpenAlAudio::AudibleGain(const Voice& voice) const {
    float gain =
        std::min(kMaxGain, voice.settings.volume * mixer().GroupGain(voice.settings.group));
    if (voice.settings.spatialBlend > 0) {
        const float distance = glm::length(voice.settings.position - listener_);
        const float clamped = std::clamp(distance, kReferenceDistance, kMaxDistance);
        const float rolloff = std::min(1.0f, voice.settings.spatialBlend);
        gain *=
            kReferenceDistance / (kReferenceDistance + rolloff * (clamped - kReferenceDistance));
    }
    return gain;
}

unsigned OpenAlAudio::FreeSource() {
    DropEnded();
    for (unsigned source : sources_)
        if (std::none_of(voices_.begin(), voices_.end(),
                         [source](const Voice& v) { return v.source == source; }))
            return source;
    if (sources_.size() < std::size_t(kMaxVoices)) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            sources_.push_back(source);
            return source;
        }
    }
    if (voices_.empty()) return 0;
    // Every source is busy: the quietest voice gives its up, the oldest first
    // among equals (a faded tail is missed least).
    auto victim =
        std::min_element(voices_.begin(), voices_.end(), [this](const Voice& a, const Voice& b) {
            const float ga = AudibleGain(a), gb = AudibleGain(b);
            return ga != gb ? ga < gb : a.order < b.order;
        });
    const unsigned source = victim->source;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    voices_.erase(victim);
    return source;
}

void OpenAlAudio::ApplyGain(const Voice& voice) const {
    const float gain =
        std::min(kMaxGain, voice.settings.volume * mixer().GroupGain(voice.settings.group));
    alSourcef(voice.source, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlAudio::ApplyPitch(Voice& voice) const {
    const float pitch = std::abs(voice.settings.pitch);
    if (pitch < kLeastPitch) {
        if (voice.held) return;
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) return;  // ended already: nothing to hold
        alSourcePause(voice.source);
        voice.held = true;
        return;
    }
    alSourcef(voice.source, AL_PITCH, pitch);
    if (voice.held) {
        voice.held = false;
        alSourcePlay(voice.source);  // resumes a paused source, starts a new one
    }
}

void OpenAlAudio::ApplyPlacement(const Voice& voice) const {
    const unsigned source = voice.source;
    if (voice.settings.spatialBlend <= 0) {
        // Heard flat: glued to the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        return;
    }
    const Vec3 p = ToAl(voice.settings.position);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    alSourcef(source, AL_ROLLOFF_FACTOR, std::min(1.0f, voice.settings.spatialBlend));
    alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
}

VoiceId OpenAlAudio::StartVoice(const VoiceSettings& settings) {
    MakeCurrent();
    const unsigned buffer = BufferFor(settings.clip.name);
    const unsigned source = FreeSource();
    if (!source) return NextVoiceId();  // no source at all: a voice that has already ended
    Voice voice;
    voice.id = NextVoiceId();
    voice.source = source;
    voice.settings = settings;
    voice.order = ++started_;
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_MAX_GAIN, kMaxGain);
    ApplyPlacement(voice);
    ApplyGain(voice);
    if (std::abs(settings.pitch) < kLeastPitch) {
        voice.held = true;  // starts when the pitch rises
    } else {
        alSourcef(source, AL_PITCH, std::abs(settings.pitch));
        alSourcePlay(source);
    }
    voices_.push_back(voice);
    return voice.id;
}

void OpenAlAudio::StopVoice(VoiceId voice) {
    MakeCurrent();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->id != voice) continue;
        alSourceStop(it->source);
        alSourcei(it->source, AL_BUFFER, 0);
        voices_.erase(it);
        return;
    }
}

void OpenAlAudio::SetVoicePitch(VoiceId voice, float pitch) {
    Voice* v = Find(voice);
    if (!v || !SourcePlaying(*v)) return;
    v->settings.pitch = pitch;
    ApplyPitch(*v);
}

void OpenAlAudio::SetVoiceVolume(VoiceId voice, float volume) {
    Voice* v = Find(voice);
    if (!v || !SourcePlaying(*v)) return;
    v->settings.volume = volume;
    ApplyGain(*v);
}

void OpenAlAudio::SetVoicePosition(VoiceId voice, const Vec3& position) {
    Voice* v = Find(voice);
    if (!v || !SourcePlaying(*v)) return;
    v->settings.position = position;
    ApplyPlacement(*v);
}

bool OpenAlAudio::IsVoicePlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && SourcePlaying(*v);
}

float OpenAlAudio::VoiceTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !SourcePlaying(*v)) return 0;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

std::size_t OpenAlAudio::playingVoiceCount() const {
    return std::size_t(std::count_if(voices_.begin(), voices_.end(),
                                     [this](const Voice& v) { return SourcePlaying(v); }));
}

// ---------------------------------------------------------------- frames

void OpenAlAudio::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    MakeCurrent();
    listener_ = position;
    const Vec3 p = ToAl(position), f = ToAl(forward), u = ToAl(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    const ALfloat orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudio::Update() {
    MakeCurrent();
    if (Engine::exists())
        if (Camera* camera = Camera::main()) {
            const Transform& t = camera->transform();
            SetListener(t.position(), t.forward(), t.up());
        }
    DropEnded();
    for (const Voice& v : voices_) ApplyGain(v);
}

std::vector<float> OpenAlAudio::Render(int frames) {
    if (output_ != Output::Loopback || frames <= 0) return {};
    MakeCurrent();
    DropEnded();
    for (const Voice& v : voices_) ApplyGain(v);  // the mixer may have moved since
    std::vector<float> out(std::size_t(frames) * 2);
    for (int done = 0; done < frames;) {
        const int n = std::min(kRenderChunk, frames - done);
        device_->render(device_->device, out.data() + std::size_t(done) * 2, n);
        done += n;
    }
    return out;
}

void OpenAlAudio::Advance(double seconds) {
    if (output_ != Output::Loopback || seconds <= 0) return;
    MakeCurrent();
    frameDebt_ += seconds * kSampleRate;
    int frames = int(std::floor(frameDebt_));
    frameDebt_ -= frames;
    scratch_.resize(std::size_t(kRenderChunk) * 2);
    while (frames > 0) {
        const int n = std::min(kRenderChunk, frames);
        device_->render(device_->device, scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace ww
