#pragma once
// A small sound-synthesis toolkit: the game's effects and music are built
// from these in code (clips.cpp), so no recorded asset is shipped.
//
//   synth::Signal boom = synth::Silence(1.0f);
//   synth::AddTone(boom, 0, {.wave = synth::Wave::Sine, .from = 110, .to = 35,
//                            .seconds = 0.8f, .amplitude = 0.9f,
//                            .envelope = {.attack = 0.002f, .release = 0.7f}});
//   synth::LowPass(boom, 900);
//   synth::Reverb(boom, {.mix = 0.2f});
//   std::vector<std::int16_t> pcm = synth::ToPcm16(boom, 0.8f);
//
// Every signal is mono float at kSampleRate, nominally within [-1, 1]. All
// randomness comes from a seeded generator, so a clip sounds the same on
// every run.
#include <cstdint>
#include <vector>

namespace ww::synth {

constexpr int kSampleRate = 44100;

using Signal = std::vector<float>;

// `seconds` of silence (at least one sample).
Signal Silence(float seconds);
int SamplesFor(float seconds);
float SecondsOf(const Signal& signal);

// Attack-decay-sustain-release over a note of a given length: the gain
// rises over `attack`, falls to `sustain` over `decay`, holds, and fades to
// nothing over the last `release` seconds of the note.
struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.05f;
    // Gain at `t` seconds into a note `length` seconds long.
    float At(float t, float length) const;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One oscillator note. The frequency moves exponentially from `from` to `to`
// over the note (a pitch sweep; equal values hold the pitch); vibrato wobbles
// it by `vibratoDepth` (a fraction of the frequency) at `vibratoRate` Hz.
struct Tone {
    Wave wave = Wave::Sine;
    float from = 440;  // Hz
    float to = 440;    // Hz
    float seconds = 0.2f;
    float amplitude = 0.5f;
    Envelope envelope{};
    float vibratoRate = 0;
    float vibratoDepth = 0;
};

// Filtered white noise: the cutoff of a resonant low-pass moves
// exponentially from `from` to `to` Hz over the burst.
struct Noise {
    float from = 8000;
    float to = 8000;
    float seconds = 0.1f;
    float amplitude = 0.5f;
    Envelope envelope{};
    float resonance = 0.7f;  // the filter's Q; above 2 it rings
    std::uint32_t seed = 1;
};

// Mixes the note into `out` starting `at` seconds in; what runs past the end
// of `out` is dropped.
void AddTone(Signal& out, float at, const Tone& tone);
void AddNoise(Signal& out, float at, const Noise& noise);
// Adds `in` × gain into `out` from `at` seconds; with `wrap`, what runs past
// the end comes back in at the start (a note's tail in a seamless loop).
void Mix(Signal& out, const Signal& in, float at, float gain = 1, bool wrap = false);

// Filters, in place. One-pole low/high-pass for gentle tone shaping; the
// biquad band-pass and low-pass ring at high Q.
void LowPass(Signal& signal, float cutoff);
void HighPass(Signal& signal, float cutoff);
void BandPass(Signal& signal, float centre, float q);
void ResonantLowPass(Signal& signal, float cutoff, float q);

// A feedback echo: repeats every `delay` seconds, each `feedback` times the last.
void Echo(Signal& signal, float delay, float feedback, float mix);

// A small room: four combs and two all-passes (Schroeder). `size` scales
// the delays (1 is a hall of a few metres), `decay` is the comb feedback.
struct ReverbSettings {
    float mix = 0.2f;
    float size = 1;
    float decay = 0.75f;
    float damping = 0.3f;  // how fast the highs die in the tail
};
void Reverb(Signal& signal, const ReverbSettings& settings);

// Fades the last `seconds` out (so a clip never ends in a click).
void FadeOut(Signal& signal, float seconds);

// The largest absolute sample and the root mean square of the signal.
float Peak(const Signal& signal);
float Rms(const Signal& signal);

// Scales the signal so that its peak is `peak` (0..1) and converts it to
// 16-bit PCM; a silent signal stays silent.
std::vector<std::int16_t> ToPcm16(const Signal& signal, float peak);

// Hz of a note: 69 is the A at 440 Hz, 60 middle C.
float NoteHz(float midiNote);

}  // namespace ww::synth
