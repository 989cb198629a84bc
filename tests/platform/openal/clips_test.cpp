// The synthesised sounds and the toolkit they are made with.
#include "platform/openal/clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/openal/synth.h"

namespace ww {
namespace {

double PeakOf(const std::vector<std::int16_t>& pcm) {
    int peak = 0;
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
    return peak / 32767.0;
}

double RmsOf(const std::vector<std::int16_t>& pcm) {
    double sum = 0;
    for (std::int16_t s : pcm) sum += double(s) * s;
    return std::sqrt(sum / double(pcm.size())) / 32767.0;
}

// Every sound has headroom (no clipping when a few sound together), is
// clearly audible, and lasts a sensible time.
TEST(Clips, EverySoundHasHeadroomAndBody) {
    for (std::string_view name : sounds::ClipNames()) {
        SCOPED_TRACE(std::string(name));
        const std::vector<std::int16_t> pcm = sounds::Synthesize(name);
        const double seconds = double(pcm.size()) / synth::kSampleRate;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 12.0);
        EXPECT_LE(PeakOf(pcm), 0.81);
        EXPECT_GT(PeakOf(pcm), 0.2);
        EXPECT_GT(20 * std::log10(RmsOf(pcm)), -30) << "RMS in dBFS";
    }
}

TEST(Clips, TheSameNameSoundsTheSameEveryTime) {
    EXPECT_EQ(sounds::Synthesize("Break sound"), sounds::Synthesize("Break sound"));
    EXPECT_NE(sounds::Synthesize("Star 1"), sounds::Synthesize("Star 3"));
}

TEST(Clips, AnUnknownNameIsAShortSoftClick) {
    EXPECT_FALSE(sounds::IsKnownClip("No such sound"));
    const std::vector<std::int16_t> click = sounds::Synthesize("No such sound");
    EXPECT_LT(double(click.size()) / synth::kSampleRate, 0.1);
    EXPECT_LT(PeakOf(click), 0.5);
    EXPECT_GT(PeakOf(click), 0.05);
}

// The music loops are whole bars long and join without a jump: the step
// from the last sample to the first is no bigger than steps inside.
TEST(Clips, MusicLoopsAreSeamless) {
    struct Case {
        const char* name;
        double seconds;  // 4 bars of 4 beats
    };
    for (const Case& c : {Case{"Music", 16 * 60.0 / 120}, Case{"Menu music", 16 * 60.0 / 96}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> pcm = sounds::Synthesize(c.name);
        EXPECT_NEAR(double(pcm.size()) / synth::kSampleRate, c.seconds, 1e-3);
        int largestStep = 0;
        for (std::size_t i = 1; i < pcm.size(); ++i)
            largestStep = std::max(largestStep, std::abs(int(pcm[i]) - int(pcm[i - 1])));
        EXPECT_LE(std::abs(int(pcm.front()) - int(pcm.back())), largestStep);
        EXPECT_GT(RmsOf(std::vector<std::int16_t>(pcm.end() - 2000, pcm.end())), 0.005)
            << "the end still sounds: nothing fades out before the seam";
    }
}

// A tone's pitch, counted in rising zero crossings.
TEST(Synth, ToneHasItsFrequency) {
    for (float hz : {110.0f, 440.0f, 1000.0f}) {
        synth::Signal s = synth::Silence(1);
        synth::AddTone(s, 0,
                       {.from = hz,
                        .to = hz,
                        .seconds = 1,
                        .amplitude = 0.5f,
                        .envelope = {.attack = 0, .release = 0}});
        int crossings = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
        EXPECT_NEAR(crossings, hz, 1.5) << hz << " Hz";
        EXPECT_NEAR(synth::Peak(s), 0.5, 0.01);
        EXPECT_NEAR(synth::Rms(s), 0.5 / std::sqrt(2.0), 0.01);
    }
}

TEST(Synth, EnvelopeRisesHoldsAndFades) {
    const synth::Envelope e{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    EXPECT_FLOAT_EQ(e.At(0.05f, 1), 0.5f);   // half-way up
    EXPECT_FLOAT_EQ(e.At(0.15f, 1), 0.75f);  // half-way down to the sustain
    EXPECT_FLOAT_EQ(e.At(0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(e.At(0.9f, 1), 0.25f);  // half-way through the release
    EXPECT_EQ(e.At(1.0f, 1), 0);
    EXPECT_EQ(e.At(-0.1f, 1), 0);
}

// The one-pole low-pass passes lows and dampens highs.
TEST(Synth, LowPassDampensHighs) {
    auto gainThrough = [](float hz) {
        synth::Signal s = synth::Silence(0.5f);
        synth::AddTone(s, 0,
                       {.from = hz,
                        .to = hz,
                        .seconds = 0.5f,
                        .amplitude = 0.5f,
                        .envelope = {.attack = 0, .release = 0}});
        const float before = synth::Rms(s);
        synth::LowPass(s, 500);
        return synth::Rms(s) / before;
    };
    EXPECT_GT(gainThrough(50), 0.95f);
    EXPECT_LT(gainThrough(8000), 0.1f);
}

TEST(Synth, PcmIsScaledToThePeakAsked) {
    synth::Signal s{0.1f, -0.4f, 0.2f};
    const std::vector<std::int16_t> pcm = synth::ToPcm16(s, 0.8f);
    EXPECT_EQ(pcm[1], -26214);  // -0.8 of full scale
    EXPECT_EQ(pcm[0], 6553);
    EXPECT_EQ(synth::ToPcm16(synth::Silence(0.01f), 0.8f), std::vector<std::int16_t>(441, 0));
}

}  // namespace
}  // namespace ww
