/*
 * Tracks sound playback without sending anything to a device. A mixer tree turns decibel settings
 * into gains, a silent service computes from the unscaled clock how far each voice has played, and
 * a recording service adds a log of voices and changes on top of it. A source component starts
 * voices through Services::audio() and keeps only their ids. Each LateUpdate it drops the ended
 * ones, then sends changed pitch, volume and position to the rest. Ids can outlive their voices,
 * so the source asks whether one still plays before stopping it.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ww {

// ---------------------------------------------------------------- mixer

AudioMixer::AudioMixer() {
    // The master's empty parent is what ends the walk in GroupGain. Its empty parameter keeps it
    // out of reach of SetFloat and GetFloat, which refuse an empty name.
    groups_.push_back({kMasterGroup, "", "", 0});
}

const AudioMixer::Group* AudioMixer::FindGroup(std::string_view name) const {
    for (const Group& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

bool AudioMixer::AddGroup(std::string name, std::string_view parent, std::string parameter) {
    // The parent must already be in the list, so a group can name neither itself nor a later
    // group, and no cycle can form.
    if (name.empty() || FindGroup(name) || !FindGroup(parent)) return false;
    // SetFloat and GetFloat stop at the first match, so a parameter may belong to one group only.
    // Any number of groups may have none.
    if (!parameter.empty())
        for (const Group& g : groups_)
            if (g.parameter == parameter) return false;
    groups_.push_back({std::move(name), std::string(parent), std::move(parameter), 0});
    return true;
}

bool AudioMixer::HasGroup(std::string_view group) const {
    return FindGroup(group) != nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    if (parameter.empty()) return false;
    for (Group& g : groups_) {
        if (g.parameter != parameter) continue;
        const float clamped = std::clamp(decibels, kMinDecibels, kMaxDecibels);
        // Compared after clamping, so pushing a level further past its limit raises nothing. The
        // level is stored before the event, so a listener that reads it back gets the new one. The
        // result is true for a known parameter even when nothing changed.
        if (g.decibels != clamped) {
            g.decibels = clamped;
            volumeChanged.Raise(g.name);
        }
        return true;
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    if (parameter.empty()) return false;
    for (const Group& g : groups_) {
        if (g.parameter != parameter) continue;
        decibels = g.decibels;
        return true;
    }
    return false;
}

// Every 20 dB is a factor of ten: 0 gives 1, -20 gives 0.1, and -6 gives about 0.5.
float AudioMixer::DecibelsToGain(float decibels) {
    if (decibels <= kMinDecibels) return 0;  // muted means silent
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GroupGain(std::string_view group) const {
    // An unknown group gets the master's gain. Otherwise gains multiply up the tree: a group at
    // -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01.
    const Group* g = FindGroup(group);
    if (!g) g = FindGroup(kMasterGroup);
    float gain = 1;
    // Parents are added before their children, so the walk always ends at the master.
    for (; g; g = g->parent.empty() ? nullptr : FindGroup(g->parent))
        gain *= DecibelsToGain(g->decibels);
    return gain;
}

// ---------------------------------------------------------------- service

AudioService::AudioService() {
    // Both calls need the master as parent; the mixer's own constructor has already added it.
    mixer_.AddGroup(AudioMixer::kMusicGroup, AudioMixer::kMasterGroup, "musicvolume");
    mixer_.AddGroup(AudioMixer::kSfxGroup, AudioMixer::kMasterGroup, "sfxvolume");
}

VoiceId AudioService::NextVoiceId() {
    // One counter for every service, so that a source still holding a voice
    // of a replaced service never names a voice of the new one.
    static VoiceId last = 0;
    // Incremented before use, so the first id is 1 and 0 stays free to mean "no voice", as
    // AudioSource's main_ uses it.
    return ++last;
}

// ---------------------------------------------------------------- silent

double SilentAudio::PlayedNow(const Playback& voice) {
    // `played` holds the clip seconds up to `clock`; the time since then counts at the current
    // pitch. With 2 s played at clock 10 and pitch 1.5, time 13 gives 2 + 3 * 1.5 = 6.5. A
    // negative pitch still counts as progress, and a clock that went back counts as no time
    // passed.
    const double elapsed = std::max(0.0, Time::unscaledTime - voice.clock);
    return voice.played + elapsed * std::abs(double(voice.settings.pitch));
}

bool SilentAudio::Ended(const Playback& voice) {
    if (voice.stopped) return true;
    // A looping voice ends only by being stopped. A clip of length 0 that does not loop has ended
    // as soon as it starts.
    return !voice.settings.loop && PlayedNow(voice) >= double(voice.settings.clip.length);
}

// Must run before the pitch changes, or the new pitch would also apply to the time already played.
// `played` is updated first because PlayedNow still needs the old clock.
void SilentAudio::Settle(Playback& voice) {
    voice.played = PlayedNow(voice);
    voice.clock = Time::unscaledTime;
}

const SilentAudio::Playback* SilentAudio::Find(VoiceId voice) const {
    for (const Playback& p : playbacks_)
        if (p.id == voice) return &p;
    return nullptr;
}

SilentAudio::Playback* SilentAudio::Find(VoiceId voice) {
    for (Playback& p : playbacks_)
        if (p.id == voice) return &p;
    return nullptr;
}

VoiceId SilentAudio::StartVoice(const VoiceSettings& settings) {
    // Ended playbacks are removed only here, so the list may hold some in between. Queries answer
    // the same for an ended voice as for an unknown id: not playing, time 0.
    std::erase_if(playbacks_, [](const Playback& p) { return Ended(p); });
    Playback p;
    p.id = NextVoiceId();
    p.settings = settings;
    p.clock = Time::unscaledTime;
    playbacks_.push_back(std::move(p));
    return playbacks_.back().id;
}

void SilentAudio::StopVoice(VoiceId voice) {
    if (Playback* p = Find(voice)) p->stopped = true;
}

void SilentAudio::SetVoicePitch(VoiceId voice, float pitch) {
    Playback* p = Find(voice);
    if (!p || Ended(*p)) return;
    Settle(*p);
    p->settings.pitch = pitch;
}

void SilentAudio::SetVoiceVolume(VoiceId voice, float volume) {
    if (Playback* p = Find(voice); p && !Ended(*p)) p->settings.volume = volume;
}

void SilentAudio::SetVoicePosition(VoiceId voice, const Vec3& position) {
    if (Playback* p = Find(voice); p && !Ended(*p)) p->settings.position = position;
}

bool SilentAudio::IsVoicePlaying(VoiceId voice) const {
    const Playback* p = Find(voice);
    return p && !Ended(*p);
}

float SilentAudio::VoiceTime(VoiceId voice) const {
    const Playback* p = Find(voice);
    if (!p || Ended(*p)) return 0;
    const double played = PlayedNow(*p);
    const double length = p->settings.clip.length;
    // A loop reports its place within the current pass: 9.5 s played of a 4 s clip gives 1.5. The
    // length test keeps fmod from dividing by 0, which would give NaN.
    if (p->settings.loop && length > 0) return float(std::fmod(played, length));
    return float(played);
}

std::size_t SilentAudio::playingVoiceCount() const {
    return std::size_t(std::count_if(playbacks_.begin(), playbacks_.end(),
                                     [](const Playback& p) { return !Ended(p); }));
}

// ---------------------------------------------------------------- recording

RecordingAudio::Voice* RecordingAudio::FindMutable(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const RecordingAudio::Voice* RecordingAudio::Find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

// The pointers lead into voices_ itself, in starting order; use them before the next StartVoice
// adds to it.
std::vector<const RecordingAudio::Voice*> RecordingAudio::VoicesOf(
    std::string_view clipName) const {
    std::vector<const Voice*> out;
    for (const Voice& v : voices_)
        if (v.started.clip.name == clipName) out.push_back(&v);
    return out;
}

// The id comes from the silent service, so both lists agree on it. Nothing is purged here, so a
// voice can still be looked up after it ended. `started` keeps the original settings while
// `current` follows the changes.
VoiceId RecordingAudio::StartVoice(const VoiceSettings& settings) {
    Voice v;
    v.id = SilentAudio::StartVoice(settings);
    v.started = v.current = settings;
    v.startedAt = Time::unscaledTime;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void RecordingAudio::StopVoice(VoiceId voice) {
    Voice* v = FindMutable(voice);
    // Asked before the base class stops the voice; afterwards the answer would be false and the
    // stop would go unrecorded. A voice that ran out by itself is not marked as stopped.
    if (v && IsVoicePlaying(voice)) {
        v->stopped = true;
        v->stoppedAt = Time::unscaledTime;
    }
    SilentAudio::StopVoice(voice);
}

// Changes are kept only for voices that still play: those are the ones heard.
void RecordingAudio::SetVoicePitch(VoiceId voice, float pitch) {
    if (Voice* v = FindMutable(voice); v && IsVoicePlaying(voice)) {
        v->current.pitch = pitch;
        v->pitchChanges.push_back(pitch);
    }
    SilentAudio::SetVoicePitch(voice, pitch);
}

void RecordingAudio::SetVoiceVolume(VoiceId voice, float volume) {
    if (Voice* v = FindMutable(voice); v && IsVoicePlaying(voice)) {
        v->current.volume = volume;
        v->volumeChanges.push_back(volume);
    }
    SilentAudio::SetVoiceVolume(voice, volume);
}

void RecordingAudio::SetVoicePosition(VoiceId voice, const Vec3& position) {
    if (Voice* v = FindMutable(voice); v && IsVoicePlaying(voice)) {
        v->current.position = position;
        v->positionChanges.push_back(position);
    }
    SilentAudio::SetVoicePosition(voice, position);
}

// ---------------------------------------------------------------- source

AudioSource::~AudioSource() {
    // A source destroyed before it ever woke gets no OnDestroy.
    if (!voices_.empty()) StopAll();
}

VoiceId AudioSource::Start(const AudioClip& what, float volumeScale, bool looping) {
    // Voices already playing catch up with the fields first: the new voice
    // starts from the same values, and they share what was last sent.
    SyncVoices();
    VoiceSettings settings;
    settings.clip = what;
    settings.volume = volume * volumeScale;
    settings.pitch = pitch;
    settings.loop = looping;
    settings.spatialBlend = spatialBlend;
    settings.position = transform().position();
    settings.group = outputAudioMixerGroup;
    const VoiceId id = Services::audio().StartVoice(settings);
    // The scale is kept per voice so that a later volume change can be applied again: volume 0.5
    // with scale 0.4 plays at 0.2, and raising the volume to 1 gives 0.4.
    voices_.push_back({id, volumeScale, looping});
    sentPitch_ = pitch;
    sentVolume_ = volume;
    sentPosition_ = settings.position;
    ++playCount_;
    return id;
}

void AudioSource::Play() {
    if (clip.empty()) return;
    if (!isActiveAndEnabled()) {
        Log::Debug("audio: cannot play '" + clip.name + "' on the disabled source of '" + name() +
                   "'");
        return;
    }
    // Restarts only the main voice; one-shots already playing go on.
    if (main_) {
        AudioService& audio = Services::audio();
        if (audio.IsVoicePlaying(main_)) audio.StopVoice(main_);
        std::erase_if(voices_, [&](const Playing& p) { return p.id == main_; });
        main_ = 0;
    }
    main_ = Start(clip, 1, loop);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty() || !isActiveAndEnabled()) return;
    Start(oneShot, volumeScale, false);
}

void AudioSource::Stop() {
    StopAll();
}

// True for one-shots too, whereas time() follows only the main voice.
bool AudioSource::isPlaying() const {
    AudioService& audio = Services::audio();
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Playing& p) { return audio.IsVoicePlaying(p.id); });
}

float AudioSource::time() const {
    return main_ ? Services::audio().VoiceTime(main_) : 0;
}

// main_ is nonzero only while its voice is in voices_, so an empty list needs no further check.
// Both are cleaned together to keep that true.
void AudioSource::DropEnded() {
    if (voices_.empty()) return;
    AudioService& audio = Services::audio();
    std::erase_if(voices_, [&](const Playing& p) { return !audio.IsVoicePlaying(p.id); });
    if (main_ && !audio.IsVoicePlaying(main_)) main_ = 0;
}

void AudioSource::StopAll() {
    AudioService& audio = Services::audio();
    for (const Playing& p : voices_)
        if (audio.IsVoicePlaying(p.id)) audio.StopVoice(p.id);
    voices_.clear();
    main_ = 0;
}

// Runs at every enable, so a source switched off and on again starts its clip anew.
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::LateUpdate() {
    SyncVoices();
}

void AudioSource::SyncVoices() {
    // Ended voices go first, so the updates below reach only voices that still play and cost
    // nothing when none is left. The sent values are shared by all voices, so each change goes to
    // every one of them.
    DropEnded();
    if (voices_.empty()) return;
    AudioService& audio = Services::audio();
    if (pitch != sentPitch_) {
        for (const Playing& p : voices_) audio.SetVoicePitch(p.id, pitch);
        sentPitch_ = pitch;
    }
    if (volume != sentVolume_) {
        for (const Playing& p : voices_) audio.SetVoiceVolume(p.id, volume * p.volumeScale);
        sentVolume_ = volume;
    }
    const Vec3 position = transform().position();
    if (position != sentPosition_) {
        for (const Playing& p : voices_) audio.SetVoicePosition(p.id, position);
        sentPosition_ = position;
    }
}

// Merely disabling the source stops its voices even when keepPlayingOnDestroy is set; the flag
// counts only while the object is being destroyed.
void AudioSource::OnDisable() {
    // An object on its way out decides in OnDestroy, which runs next.
    if (keepPlayingOnDestroy && gameObject()->isBeingDestroyed()) return;
    StopAll();
}

void AudioSource::OnDestroy() {
    if (!keepPlayingOnDestroy) {
        StopAll();
        return;
    }
    // The voices are let go: the service ends them when their clip does.
    AudioService& audio = Services::audio();
    // A looping voice would never end, and once its id is dropped this source could no longer stop
    // it. One-shots and clips that do not loop play out.
    for (const Playing& p : voices_)
        if (p.looping && audio.IsVoicePlaying(p.id)) audio.StopVoice(p.id);
    voices_.clear();
    main_ = 0;
}

}  // namespace ww
