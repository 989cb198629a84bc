#include "platform/openal/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ww::synth {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRate = float(kSampleRate);

// A biquad section (the well-known cookbook forms), direct form I.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void SetLowPass(float cutoff, float q) {
        const float w = kTwoPi * std::clamp(cutoff, 10.0f, kRate * 0.45f) / kRate;
        const float alpha = std::sin(w) / (2 * q), c = std::cos(w);
        Normalise((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    void SetBandPass(float centre, float q) {
        const float w = kTwoPi * std::clamp(centre, 10.0f, kRate * 0.45f) / kRate;
        const float alpha = std::sin(w) / (2 * q), c = std::cos(w);
        Normalise(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
    }
    void Normalise(float nb0, float nb1, float nb2, float na0, float na1, float na2) {
        b0 = nb0 / na0, b1 = nb1 / na0, b2 = nb2 / na0, a1 = na1 / na0, a2 = na2 / na0;
    }
    float Run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// xorshift32: cheap, seeded, the same on every machine.
struct Random {
    std::uint32_t state;
    explicit Random(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {  // [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1;
    }
};

float Oscillate(Wave wave, float phase) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 4 * std::abs(phase - 0.5f) - 1;
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2 * phase - 1;
    }
    return 0;
}

// Exponential glide from `from` to `to` at fraction `f` of the way.
float Glide(float from, float to, float f) {
    if (from <= 0 || to <= 0 || from == to) return from;
    return from * std::pow(to / from, f);
}

// A comb with a one-pole low-pass in its loop (the tail darkens as it decays).
struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float store = 0;
    float Run(float x, float feedback, float damping) {
        const float out = line[at];
        store = out * (1 - damping) + store * damping;
        line[at] = x + store * feedback;
        at = (at + 1) % line.size();
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
    float Run(float x) {
        constexpr float kGain = 0.5f;
        const float delayed = line[at];
        const float out = delayed - kGain * x;
        line[at] = x + kGain * delayed;
        at = (at + 1) % line.size();
        return out;
    }
};

}  // namespace

int SamplesFor(float seconds) {
    return std::max(1, int(std::lround(double(seconds) * kSampleRate)));
}

Signal Silence(float seconds) {
    return Signal(std::size_t(SamplesFor(seconds)), 0.0f);
}

float SecondsOf(const Signal& signal) {
    return float(signal.size()) / kRate;
}

float Envelope::At(float t, float length) const {
    if (t < 0 || t >= length) return 0;
    float gain = sustain;
    if (attack > 0 && t < attack)
        gain = t / attack;
    else if (decay > 0 && t < attack + decay)
        gain = 1 + (sustain - 1) * (t - attack) / decay;
    const float left = length - t;
    if (release > 0 && left < release) gain *= left / release;
    return gain;
}

void AddTone(Signal& out, float at, const Tone& tone) {
    const int start = int(std::lround(double(at) * kSampleRate));
    const int count = SamplesFor(tone.seconds);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const int index = start + i;
        if (index >= int(out.size())) break;
        const float t = float(i) / kRate;
        float hz = Glide(tone.from, tone.to, float(i) / float(count));
        if (tone.vibratoDepth > 0)
            hz *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t);
        phase += double(hz) / kSampleRate;
        phase -= std::floor(phase);
        if (index < 0) continue;
        out[std::size_t(index)] +=
            tone.amplitude * tone.envelope.At(t, tone.seconds) * Oscillate(tone.wave, float(phase));
    }
}

void AddNoise(Signal& out, float at, const Noise& noise) {
    const int start = int(std::lround(double(at) * kSampleRate));
    const int count = SamplesFor(noise.seconds);
    Random random(noise.seed);
    Biquad filter;
    constexpr int kRetune = 16;  // samples between cutoff updates of a sweep
    for (int i = 0; i < count; ++i) {
        const int index = start + i;
        if (index >= int(out.size())) break;
        if (i % kRetune == 0)
            filter.SetLowPass(Glide(noise.from, noise.to, float(i) / float(count)),
                              noise.resonance);
        const float sample = filter.Run(random.Next());
        if (index < 0) continue;
        const float t = float(i) / kRate;
        out[std::size_t(index)] += noise.amplitude * noise.envelope.At(t, noise.seconds) * sample;
    }
}

void Mix(Signal& out, const Signal& in, float at, float gain, bool wrap) {
    if (out.empty()) return;
    const long start = std::lround(double(at) * kSampleRate);
    for (std::size_t i = 0; i < in.size(); ++i) {
        long index = start + long(i);
        if (wrap) index = ((index % long(out.size())) + long(out.size())) % long(out.size());
        if (index < 0 || index >= long(out.size())) continue;
        out[std::size_t(index)] += in[i] * gain;
    }
}

void LowPass(Signal& signal, float cutoff) {
    const float a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    float state = 0;
    for (float& s : signal) s = state += a * (s - state);
}

void HighPass(Signal& signal, float cutoff) {
    const float a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    float low = 0;
    for (float& s : signal) {
        low += a * (s - low);
        s -= low;
    }
}

void BandPass(Signal& signal, float centre, float q) {
    Biquad filter;
    filter.SetBandPass(centre, q);
    for (float& s : signal) s = filter.Run(s);
}

void ResonantLowPass(Signal& signal, float cutoff, float q) {
    Biquad filter;
    filter.SetLowPass(cutoff, q);
    for (float& s : signal) s = filter.Run(s);
}

void Echo(Signal& signal, float delay, float feedback, float mix) {
    const std::size_t lag = std::size_t(SamplesFor(delay));
    Signal wet(signal.size(), 0.0f);
    for (std::size_t i = lag; i < signal.size(); ++i)
        wet[i] = (signal[i - lag] + wet[i - lag]) * feedback;
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] += wet[i] * mix;
}

void Reverb(Signal& signal, const ReverbSettings& settings) {
    // Mutually prime delays (in samples at 44.1 kHz) keep the tail smooth.
    constexpr std::array<int, 4> kCombs{1557, 1617, 1491, 1422};
    constexpr std::array<int, 2> kAllPasses{556, 441};
    std::array<Comb, 4> combs;
    std::array<AllPass, 2> passes;
    for (std::size_t i = 0; i < combs.size(); ++i)
        combs[i].line.assign(std::size_t(std::max(1.0f, kCombs[i] * settings.size)), 0.0f);
    for (std::size_t i = 0; i < passes.size(); ++i)
        passes[i].line.assign(std::size_t(std::max(1.0f, kAllPasses[i] * settings.size)), 0.0f);
    for (float& s : signal) {
        float wet = 0;
        for (Comb& c : combs) wet += c.Run(s * 0.25f, settings.decay, settings.damping);
        for (AllPass& p : passes) wet = p.Run(wet);
        s = s * (1 - settings.mix) + wet * settings.mix;
    }
}

void FadeOut(Signal& signal, float seconds) {
    const std::size_t n = std::min(signal.size(), std::size_t(SamplesFor(seconds)));
    const std::size_t from = signal.size() - n;
    for (std::size_t i = 0; i < n; ++i) signal[from + i] *= 1 - float(i + 1) / float(n);
}

float Peak(const Signal& signal) {
    float peak = 0;
    for (float s : signal) peak = std::max(peak, std::abs(s));
    return peak;
}

float Rms(const Signal& signal) {
    if (signal.empty()) return 0;
    double sum = 0;
    for (float s : signal) sum += double(s) * s;
    return float(std::sqrt(sum / double(signal.size())));
}

std::vector<std::int16_t> ToPcm16(const Signal& signal, float peak) {
    const float current = Peak(signal);
    const float scale = current > 0 ? std::clamp(peak, 0.0f, 1.0f) / current : 0;
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        pcm[i] = std::int16_t(std::lround(std::clamp(signal[i] * scale, -1.0f, 1.0f) * 32767));
    return pcm;
}

float NoteHz(float midiNote) {
    return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f);
}

}  // namespace ww::synth
