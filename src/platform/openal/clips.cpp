/*
 * Builds the game's sound effects, jingles and looping music in code, as 16-bit samples, with no
 * audio file read here. Synthesize looks a name up in the recipe table, runs the recipe's function
 * to get a Signal, and passes it to ToPcm16 with that recipe's peak. A recipe starts from silence
 * of a fixed length, layers tones, noise and instrument notes at offsets in seconds, then applies
 * filters, reverb and fades, whose order matters. The music is written through a wrapping Track
 * and then SeamlessReverb, so that it can repeat without a gap. The table is constant and no state
 * passes from one clip to another.
 */
#include "platform/openal/clips.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "platform/openal/synth.h"

namespace ww::sounds {

namespace {

using namespace ww::synth;

// Loudness targets (peak, 0..1): effects sit above the music, the interface
// below the effects, so that nothing clips when a few play together.
constexpr float kEffectPeak = 0.8f;
// Table entries scale these targets for single clips: the button click uses 0.55 * 0.8 = 0.44, the
// money warning 0.55 * 0.6 = 0.33.
constexpr float kUiPeak = 0.55f;
constexpr float kMusicPeak = 0.45f;

// A struck sound: instant attack, a fast fall and a long fade, close to the
// exponential decay of a real hit.
Envelope Perc(float seconds) {
    // Decay and release together take up the whole length given: Perc(0.33) falls to 0.35 in 0.066
    // s and fades for the other 0.264 s. Callers pass the tone's own length, so changing one means
    // changing the other.
    return {.attack = 0.002f, .decay = seconds * 0.2f, .sustain = 0.35f, .release = seconds * 0.8f};
}

// The length is fixed before anything is drawn, so draw has to keep its layers within the given
// seconds. It runs once, before this returns, which is why callers' lambdas may capture their
// arguments by reference.
Signal Rendered(float seconds, const std::function<void(Signal&)>& draw) {
    Signal s = Silence(seconds);
    draw(s);
    return s;
}

// ---------------------------------------------------------------- instruments

// Where notes go: with `wrap`, tails past the end come back in at the start,
// so a loop has no seam.
struct Track {
    // Not owned: the signal must outlive the track, and every Put changes it directly.
    Signal& out;
    bool wrap = false;
    // The time is in seconds, so music code multiplies its steps by the length of an eighth first.
    void Put(const Signal& note, float at, float gain = 1) const { Mix(out, note, at, gain, wrap); }
};

// A pitch dropping from 160 to 42 Hz makes the thump, and 12 ms of noise on top makes the beater's
// click. The seed is constant, so kicks differ only in amplitude.
Signal Kick(float amplitude) {
    return Rendered(0.35f, [&](Signal& s) {
        AddTone(s, 0,
                {.from = 160,
                 .to = 42,
                 .seconds = 0.33f,
                 .amplitude = amplitude,
                 .envelope = Perc(0.33f)});
        AddNoise(s, 0,
                 {.from = 3000,
                  .to = 1000,
                  .seconds = 0.012f,
                  .amplitude = amplitude * 0.4f,
                  .envelope = Perc(0.012f),
                  .seed = 11});
    });
}

// The noise is the rattle of the wires and the short falling triangle is the drum's skin. Callers
// in the music pass a new seed for each hit, so that repeated hits don't sound stamped out.
Signal Snare(float amplitude, std::uint32_t seed) {
    return Rendered(0.22f, [&](Signal& s) {
        AddNoise(s, 0,
                 {.from = 7000,
                  .to = 2500,
                  .seconds = 0.2f,
                  .amplitude = amplitude,
                  .envelope = Perc(0.2f),
                  .seed = seed});
        AddTone(s, 0,
                {.wave = Wave::Triangle,
                 .from = 240,
                 .to = 170,
                 .seconds = 0.09f,
                 .amplitude = amplitude * 0.6f,
                 .envelope = Perc(0.09f)});
    });
}

Signal Hat(float amplitude, std::uint32_t seed, float seconds = 0.05f) {
    Signal s = Silence(seconds + 0.01f);
    AddNoise(s, 0,
             {.from = 12000,
              .to = 9000,
              .seconds = seconds,
              .amplitude = amplitude,
              .envelope = Perc(seconds),
              .seed = seed});
    // Takes out what the noise still has below about 6 kHz, leaving a thin tick that stays clear
    // of the snare and the melody.
    HighPass(s, 6000);
    return s;
}

Signal Bass(float note, float seconds, float amplitude) {
    // The buffer is 0.05 s longer than the note, so a caller that packs notes tightly must count
    // that in.
    Signal s = Silence(seconds + 0.05f);
    const float hz = NoteHz(note);
    const Envelope env{.attack = 0.005f, .decay = 0.12f, .sustain = 0.6f, .release = 0.06f};
    AddTone(s, 0,
            {.wave = Wave::Saw,
             .from = hz,
             .to = hz,
             .seconds = seconds,
             .amplitude = amplitude,
             .envelope = env});
    // The same note an octave lower, since half the frequency is one octave; it adds weight under
    // the saw.
    AddTone(s, 0,
            {.from = hz / 2,
             .to = hz / 2,
             .seconds = seconds,
             .amplitude = amplitude * 0.7f,
             .envelope = env});
    // Filtering comes after both layers are in, so it darkens them together; filtering the saw
    // alone would change the balance between them.
    ResonantLowPass(s, 700, 1.1f);
    return s;
}

Signal Lead(float note, float seconds, float amplitude) {
    Signal s = Silence(seconds + 0.05f);
    const float hz = NoteHz(note);
    const Envelope env{.attack = 0.012f, .decay = 0.1f, .sustain = 0.7f, .release = 0.08f};
    AddTone(s, 0,
            {.wave = Wave::Square,
             .from = hz,
             .to = hz,
             .seconds = seconds,
             .amplitude = amplitude * 0.5f,
             .envelope = env,
             .vibratoRate = 5.5f,
             .vibratoDepth = 0.004f});
    // Slightly sharp against the square wave so that the two drift in and out of phase: at 440 Hz
    // this one is at 441.32 Hz, a slow beat of about 1.3 per second. The vibrato settings match,
    // which keeps that ratio steady.
    AddTone(s, 0,
            {.wave = Wave::Saw,
             .from = hz * 1.003f,
             .to = hz * 1.003f,
             .seconds = seconds,
             .amplitude = amplitude * 0.4f,
             .envelope = env,
             .vibratoRate = 5.5f,
             .vibratoDepth = 0.004f});
    LowPass(s, 2600);
    return s;
}

Signal Pluck(float note, float seconds, float amplitude) {
    Signal s = Silence(seconds);
    const float hz = NoteHz(note);
    AddTone(s, 0,
            {.wave = Wave::Triangle,
             .from = hz,
             .to = hz,
             .seconds = seconds,
             .amplitude = amplitude,
             .envelope = Perc(seconds)});
    // The octave above lasts half as long, so the note starts bright and ends plain, as a plucked
    // string does.
    AddTone(s, 0,
            {.from = hz * 2,
             .to = hz * 2,
             .seconds = seconds * 0.5f,
             .amplitude = amplitude * 0.3f,
             .envelope = Perc(seconds * 0.5f)});
    return s;
}

Signal Flute(float note, float seconds, float amplitude, std::uint32_t seed) {
    Signal s = Silence(seconds + 0.05f);
    const float hz = NoteHz(note);
    const Envelope env{.attack = 0.06f, .decay = 0.1f, .sustain = 0.8f, .release = 0.12f};
    AddTone(s, 0,
            {.from = hz,
             .to = hz,
             .seconds = seconds,
             .amplitude = amplitude,
             .envelope = env,
             .vibratoRate = 5,
             .vibratoDepth = 0.006f});
    // A faint octave above the main tone gives the flute some edge; at 0.12 of the amplitude it
    // colours the note without being heard as a second one.
    AddTone(s, 0,
            {.wave = Wave::Triangle,
             .from = hz * 2,
             .to = hz * 2,
             .seconds = seconds,
             .amplitude = amplitude * 0.12f,
             .envelope = env});
    // Breath: resonant noise centred on three times the note's frequency, so it follows the melody
    // instead of hissing at one pitch. Callers vary the seed to keep the breath from repeating
    // note after note.
    AddNoise(s, 0,
             {.from = hz * 3,
              .to = hz * 3,
              .seconds = seconds,
              .amplitude = amplitude * 0.08f,
              .envelope = env,
              .resonance = 3,
              .seed = seed});
    return s;
}

Signal Pad(std::initializer_list<float> notes, float seconds, float amplitude) {
    // A pad lasts 0.3 s longer than asked, the same time as its release, so chords placed end to
    // end overlap and blend instead of leaving a dip.
    Signal s = Silence(seconds + 0.3f);
    const Envelope env{.attack = 0.25f, .decay = 0, .sustain = 1, .release = 0.3f};
    // Each note becomes two saws, 0.3 percent flat and sharp, which gives a wide, slowly moving
    // sound. With a quarter of the amplitude each, a three-note chord adds up to at most 1.5 times
    // the amplitude before filtering.
    for (float note : notes)
        for (float detune : {0.997f, 1.003f})
            AddTone(s, 0,
                    {.wave = Wave::Saw,
                     .from = NoteHz(note) * detune,
                     .to = NoteHz(note) * detune,
                     .seconds = seconds + 0.3f,
                     .amplitude = amplitude * 0.25f,
                     .envelope = env});
    LowPass(s, 1100);
    return s;
}

// A bell: inharmonic partials that die at different speeds.
Signal Bell(float hz, float seconds, float amplitude) {
    Signal s = Silence(seconds);
    const std::pair<float, float> partials[] = {
        {1, 1}, {2.76f, 0.45f}, {5.4f, 0.25f}, {8.9f, 0.1f}};
    for (auto [ratio, gain] : partials) {
        // Higher partials get shorter lives. For a bell of 0.9 s, ratio 1 gives 0.9 / 1.0 = 0.9 s,
        // ratio 2.76 gives 0.9 / 1.704 = 0.53 s and ratio 8.9 gives 0.9 / 4.16 = 0.22 s, so the
        // strike is metallic and the tail almost pure.
        const float length = seconds / (0.6f + ratio * 0.4f);
        AddTone(s, 0,
                {.from = hz * ratio,
                 .to = hz * ratio,
                 .seconds = length,
                 .amplitude = amplitude * gain,
                 .envelope = Perc(length)});
    }
    return s;
}

// ---------------------------------------------------------------- effects

Signal ArrowRelease() {
    return Rendered(0.35f, [](Signal& s) {
        // The string's twang, then the shaft's hiss through the air.
        AddTone(s, 0,
                {.wave = Wave::Triangle,
                 .from = 260,
                 .to = 190,
                 .seconds = 0.18f,
                 .amplitude = 0.6f,
                 .envelope = Perc(0.18f),
                 .vibratoRate = 30,
                 .vibratoDepth = 0.02f});
        // The band sweeps upwards and the attack is slow, so the hiss swells after the twang. It
        // ends at 0.31 s, inside the 0.35 s buffer.
        AddNoise(s, 0.01f,
                 {.from = 2500,
                  .to = 5000,
                  .seconds = 0.3f,
                  .amplitude = 0.5f,
                  .envelope = {.attack = 0.05f, .release = 0.24f},
                  .resonance = 2,
                  .seed = 3});
    });
}

Signal ArrowHit() {
    return Rendered(0.3f, [](Signal& s) {
        AddTone(
            s, 0,
            {.from = 180, .to = 70, .seconds = 0.12f, .amplitude = 0.9f, .envelope = Perc(0.12f)});
        // Wide noise that darkens quickly gives the impact its crunch over the low thud.
        AddNoise(s, 0,
                 {.from = 3000,
                  .to = 600,
                  .seconds = 0.1f,
                  .amplitude = 0.7f,
                  .envelope = Perc(0.1f),
                  .seed = 5});
        // The shaft quivers in the wood.
        AddTone(s, 0.02f,
                {.wave = Wave::Triangle,
                 .from = 420,
                 .to = 380,
                 .seconds = 0.25f,
                 .amplitude = 0.15f,
                 .envelope = Perc(0.25f),
                 .vibratoRate = 45,
                 .vibratoDepth = 0.05f});
    });
}

Signal CannonShot() {
    Signal s = Silence(1.3f);
    // Three layers start together and end in turn: a 0.04 s crack, a 0.9 s boom sinking to 32 Hz
    // and a 1.1 s rumble. The 1.3 s buffer leaves a little room for the reverb.
    AddNoise(s, 0,
             {.from = 6000,
              .to = 1500,
              .seconds = 0.04f,
              .amplitude = 0.8f,
              .envelope = Perc(0.04f),
              .seed = 7});
    AddTone(s, 0, {.from = 120, .to = 32, .seconds = 0.9f, .amplitude = 1, .envelope = Perc(0.9f)});
    AddNoise(s, 0,
             {.from = 1400,
              .to = 120,
              .seconds = 1.1f,
              .amplitude = 0.9f,
              .envelope = Perc(1.1f),
              .seed = 8});
    Reverb(s, {.mix = 0.25f, .size = 1.3f, .decay = 0.7f});
    // The fade has to follow the reverb: done earlier, the reverb would fill the end again and the
    // clip could stop with a click.
    FadeOut(s, 0.1f);
    return s;
}

Signal CatapultThrow() {
    Signal s = Silence(0.9f);
    // The arm's creak: a slowly falling, buzzy tone, then the swing's whoosh.
    AddTone(s, 0,
            {.wave = Wave::Saw,
             .from = 140,
             .to = 95,
             .seconds = 0.25f,
             .amplitude = 0.3f,
             .envelope = {.attack = 0.02f, .release = 0.1f},
             .vibratoRate = 23,
             .vibratoDepth = 0.08f});
    AddNoise(s, 0.12f,
             {.from = 300,
              .to = 1800,
              .seconds = 0.35f,
              .amplitude = 0.9f,
              .envelope = {.attack = 0.25f, .release = 0.1f},
              .resonance = 3,
              .seed = 9});
    // Second half of the whoosh. It begins where the first ends, 0.12 + 0.35 = 0.47 s, at the same
    // 1800 Hz and resonance, so the two are heard as one sweep up and down; move or retune them
    // together.
    AddNoise(s, 0.47f,
             {.from = 1800,
              .to = 400,
              .seconds = 0.3f,
              .amplitude = 0.7f,
              .envelope = {.attack = 0.01f, .release = 0.28f},
              .resonance = 3,
              .seed = 10});
    // The arm slams into its stop.
    AddTone(s, 0.45f,
            {.from = 110, .to = 60, .seconds = 0.2f, .amplitude = 0.8f, .envelope = Perc(0.2f)});
    // Applied to the whole mix so far, which ties creak, whoosh and slam into one wooden machine.
    // The reverb comes after it and is not narrowed.
    BandPass(s, 500, 0.5f);
    Reverb(s, {.mix = 0.15f});
    return s;
}

// Uses the seeds seed, seed + 1 and seed + 10 to seed + 15. The table passes 100 and 120, far
// enough apart that the two explosions share no noise; a new variant should keep such a distance.
Signal Explosion(std::uint32_t seed) {
    Signal s = Silence(1.6f);
    AddNoise(s, 0,
             {.from = 5000,
              .to = 900,
              .seconds = 0.08f,
              .amplitude = 0.9f,
              .envelope = Perc(0.08f),
              .seed = seed});
    AddTone(s, 0, {.from = 90, .to = 28, .seconds = 1.2f, .amplitude = 1, .envelope = Perc(1.2f)});
    // The lasting roar, which darkens from 1800 to 90 Hz. The debris knocks over it come at 0.25,
    // 0.39, 0.53, 0.58, 0.72 and 0.86 s, the i % 3 term breaking up the even 0.11 s steps.
    AddNoise(s, 0.01f,
             {.from = 1800,
              .to = 90,
              .seconds = 1.4f,
              .amplitude = 1,
              .envelope = Perc(1.4f),
              .seed = seed + 1});
    // Debris falling back.
    for (int i = 0; i < 6; ++i)
        AddNoise(s, 0.25f + 0.11f * float(i) + 0.03f * float(i % 3),
                 {.from = 2500,
                  .to = 1200,
                  .seconds = 0.05f,
                  .amplitude = 0.25f,
                  .envelope = Perc(0.05f),
                  .seed = seed + 10 + std::uint32_t(i)});
    Reverb(s, {.mix = 0.3f, .size = 1.4f, .decay = 0.75f});
    FadeOut(s, 0.15f);
    return s;
}

Signal EnemyDeath() {
    Signal s = Silence(0.6f);
    // A groan through a vowel-like resonance, falling in pitch.
    AddTone(s, 0,
            {.wave = Wave::Saw,
             .from = 230,
             .to = 90,
             .seconds = 0.45f,
             .amplitude = 0.8f,
             .envelope = {.attack = 0.02f, .decay = 0.1f, .sustain = 0.6f, .release = 0.25f},
             .vibratoRate = 9,
             .vibratoDepth = 0.03f});
    // The filter works on everything already in the signal, so it has to stay here: the groan gets
    // its vowel colour, while the fall added below keeps its low end.
    BandPass(s, 700, 1.5f);
    AddNoise(s, 0.1f,
             {.from = 900,
              .to = 200,
              .seconds = 0.2f,
              .amplitude = 0.5f,
              .envelope = Perc(0.2f),
              .seed = 13});  // the body hits the ground
    AddTone(s, 0.12f,
            {.from = 110, .to = 55, .seconds = 0.2f, .amplitude = 0.5f, .envelope = Perc(0.2f)});
    return s;
}

Signal ScarecrowBreaking() {
    // The (i * 7) % 5 term shakes up the even 0.03 s steps: the first crackles start at 0, 0.054,
    // 0.108, 0.102 and 0.156 s, so some even swap places. The last is over by about 0.44 s, well
    // inside the buffer.
    Signal s = Silence(0.7f);
    // Straw snapping: many tiny bright crackles, and the post's crack.
    for (int i = 0; i < 14; ++i)
        AddNoise(s, 0.03f * float(i) + 0.012f * float((i * 7) % 5),
                 {.from = 6000,
                  .to = 3000,
                  .seconds = 0.03f,
                  .amplitude = 0.5f,
                  .envelope = Perc(0.03f),
                  .resonance = 2,
                  .seed = 20 + std::uint32_t(i)});
    AddTone(s, 0,
            {.wave = Wave::Triangle,
             .from = 300,
             .to = 140,
             .seconds = 0.15f,
             .amplitude = 0.7f,
             .envelope = Perc(0.15f)});
    return s;
}

Signal WallBreak() {
    Signal s = Silence(1.6f);
    AddTone(s, 0, {.from = 80, .to = 35, .seconds = 0.7f, .amplitude = 1, .envelope = Perc(0.7f)});
    AddNoise(s, 0,
             {.from = 2500,
              .to = 200,
              .seconds = 1.2f,
              .amplitude = 0.8f,
              .envelope = Perc(1.2f),
              .seed = 30});
    // Stones tumbling: knocks at uneven intervals, each a little lower.
    for (int i = 0; i < 10; ++i) {
        // The remainder of i * 5 by 3 runs 0, 2, 1, so the knocks start at 0.1, 0.27, 0.32, 0.37,
        // 0.54 s and so on up to 0.91 s.
        const float at = 0.1f + 0.09f * float(i) + 0.04f * float((i * 5) % 3);
        // The starting pitch drops 12 Hz per stone, from 260 to 152 Hz for the tenth. It stays
        // above the final 120 Hz, so every knock still falls; many more stones would turn the
        // later ones upwards.
        AddTone(s, at,
                {.wave = Wave::Triangle,
                 .from = 260.0f - 12 * float(i),
                 .to = 120,
                 .seconds = 0.08f,
                 .amplitude = 0.35f,
                 .envelope = Perc(0.08f)});
        AddNoise(s, at,
                 {.from = 1500,
                  .to = 600,
                  .seconds = 0.06f,
                  .amplitude = 0.3f,
                  .envelope = Perc(0.06f),
                  .seed = 31 + std::uint32_t(i)});
    }
    Reverb(s, {.mix = 0.2f, .size = 1.2f});
    FadeOut(s, 0.1f);
    return s;
}

Signal GateHit() {
    Signal s = Silence(0.7f);
    // A heavy wooden door: a low thud with the planks' hollow ring.
    AddTone(s, 0, {.from = 95, .to = 55, .seconds = 0.4f, .amplitude = 1, .envelope = Perc(0.4f)});
    // A narrow, almost still band makes the noise ring near 400 Hz, which is the hollow of the
    // door; the short bright burst after it is the blow itself.
    AddNoise(s, 0,
             {.from = 420,
              .to = 380,
              .seconds = 0.35f,
              .amplitude = 1.2f,
              .envelope = Perc(0.35f),
              .resonance = 6,
              .seed = 40});
    AddNoise(s, 0,
             {.from = 4000,
              .to = 1000,
              .seconds = 0.03f,
              .amplitude = 0.5f,
              .envelope = Perc(0.03f),
              .seed = 41});
    Reverb(s, {.mix = 0.2f});
    return s;
}

Signal Repair() {
    Signal s = Silence(0.8f);
    // Three hammer taps on stone and wood.
    for (int i = 0; i < 3; ++i) {
        const float at = 0.22f * float(i);
        // Each ring lasts 0.18 s and the taps are 0.22 s apart, so they stay separate. The pitch
        // goes 900, 960, 900 Hz to avoid three identical blows.
        Mix(s, Bell(900 + 60 * float(i % 2), 0.18f, 0.5f), at);
        AddNoise(s, at,
                 {.from = 3000,
                  .to = 1500,
                  .seconds = 0.03f,
                  .amplitude = 0.6f,
                  .envelope = Perc(0.03f),
                  .seed = 50 + std::uint32_t(i)});
    }
    return s;
}

Signal LostLife() {
    Signal s = Silence(1.1f);
    Mix(s, Bell(NoteHz(76), 0.9f, 0.6f), 0);
    // Five semitones below the first bell, so the pair falls. It ends at 0.18 + 0.9 = 1.08 s, just
    // before the 1.1 s buffer does.
    Mix(s, Bell(NoteHz(71), 0.9f, 0.6f), 0.18f);
    AddTone(s, 0,
            {.wave = Wave::Triangle,
             .from = NoteHz(52),
             .to = NoteHz(50),
             .seconds = 0.8f,
             .amplitude = 0.5f,
             .envelope = Perc(0.8f)});
    Reverb(s, {.mix = 0.25f});
    FadeOut(s, 0.1f);
    return s;
}

// Draws into the caller's signal from the given time on. The last partial ends 0.06 + 0.3 = 0.36 s
// after that, so the signal needs this much room unless the caller wraps the result itself.
Signal CoinChing(float at, Signal& s, float gain) {
    // Two bright, slightly detuned partials: a coin landing on coins.
    AddTone(s, at,
            {.from = 2637,
             .to = 2637,
             .seconds = 0.25f,
             .amplitude = 0.5f * gain,
             .envelope = Perc(0.25f)});
    AddTone(s, at + 0.06f,
            {.from = 3520,
             .to = 3520,
             .seconds = 0.3f,
             .amplitude = 0.4f * gain,
             .envelope = Perc(0.3f)});
    // An octave above the first partial and gone after 0.08 s: only the sparkle of the contact.
    AddTone(s, at,
            {.from = 5274,
             .to = 5274,
             .seconds = 0.08f,
             .amplitude = 0.15f * gain,
             .envelope = Perc(0.08f)});
    return s;
}

Signal Coins() {
    Signal s = Silence(0.6f);
    CoinChing(0, s, 1);
    CoinChing(0.09f, s, 0.7f);
    // Each coin is quieter than the one before. This one ends at 0.2 + 0.36 = 0.56 s, which is
    // what the 0.6 s buffer is sized for.
    CoinChing(0.2f, s, 0.5f);
    return s;
}

// Loops while the end screen counts: one ching every quarter second.
Signal CoinsCount() {
    Signal s = Silence(0.25f);
    Track track{s, true};
    // Drawn into a longer signal of its own first, because the ching lasts 0.36 s and the loop
    // only 0.25 s. Put then folds the remaining 0.11 s back onto the start, where it sounds as the
    // tail of the previous coin.
    Signal ching = Silence(0.4f);
    CoinChing(0, ching, 1);
    track.Put(ching, 0);
    return s;
}

// The pitch drops to 0.7 of its start, 1400 to 980 Hz for the button. The 6 ms noise burst keeps
// its length whatever the seconds, so a click shorter than that would not hold it.
Signal Click(float hz, float seconds) {
    return Rendered(seconds, [&](Signal& s) {
        AddTone(s, 0,
                {.from = hz,
                 .to = hz * 0.7f,
                 .seconds = seconds,
                 .amplitude = 0.6f,
                 .envelope = Perc(seconds)});
        AddNoise(s, 0,
                 {.from = 5000,
                  .to = 3000,
                  .seconds = 0.006f,
                  .amplitude = 0.3f,
                  .envelope = Perc(0.006f),
                  .seed = 60});
    });
}

Signal SpeedTick() {
    // A woodblock: a short, hollow, high knock.
    return Rendered(0.12f, [](Signal& s) {
        // With both ends at 1200 Hz and a high resonance, the noise band stays put and is heard as
        // a pitched knock rather than a hiss.
        AddNoise(s, 0,
                 {.from = 1200,
                  .to = 1200,
                  .seconds = 0.1f,
                  .amplitude = 1.5f,
                  .envelope = Perc(0.1f),
                  .resonance = 12,
                  .seed = 61});
        AddTone(s, 0,
                {.from = 1800,
                 .to = 1600,
                 .seconds = 0.05f,
                 .amplitude = 0.3f,
                 .envelope = Perc(0.05f)});
    });
}

Signal NotEnoughMoney() {
    Signal s = Silence(0.45f);
    // Two buzzes of 0.15 s starting 0.18 s apart leave a gap of 0.03 s, enough to hear them as
    // two. Each sags by about a semitone.
    for (int i = 0; i < 2; ++i)
        AddTone(s, 0.18f * float(i),
                {.wave = Wave::Square,
                 .from = 196,
                 .to = 185,
                 .seconds = 0.15f,
                 .amplitude = 0.5f,
                 .envelope = {.attack = 0.005f, .release = 0.04f}});
    LowPass(s, 1800);
    return s;
}

Signal AirStrikeAlarm() {
    Signal s = Silence(2.6f);
    // A hand-cranked siren: two slow rises and falls.
    for (int i = 0; i < 2; ++i) {
        // One cycle is a 0.7 s rise and a 0.55 s fall, exactly the 1.25 s spacing, so the second
        // begins as the first ends. It finishes at 2.5 s of the 2.6 s buffer.
        const float at = 1.25f * float(i);
        const Envelope env{.attack = 0.05f, .release = 0.1f};
        AddTone(s, at,
                {.wave = Wave::Saw,
                 .from = 420,
                 .to = 880,
                 .seconds = 0.7f,
                 .amplitude = 0.5f,
                 .envelope = env,
                 .vibratoRate = 7,
                 .vibratoDepth = 0.01f});
        // Starts at the 880 Hz the rise ended on, which keeps the siren's pitch continuous at the
        // top.
        AddTone(s, at + 0.7f,
                {.wave = Wave::Saw,
                 .from = 880,
                 .to = 500,
                 .seconds = 0.55f,
                 .amplitude = 0.5f,
                 .envelope = env,
                 .vibratoRate = 7,
                 .vibratoDepth = 0.01f});
    }
    LowPass(s, 2500);
    // The echo follows the low-pass, so the repeats are made from the softened siren, and the fade
    // after it closes whatever echo reaches the end.
    Echo(s, 0.19f, 0.35f, 0.4f);
    FadeOut(s, 0.1f);
    return s;
}

Signal AirStrikeWhistle() {
    Signal s = Silence(1.6f);
    AddTone(s, 0,
            {.from = 2200,
             .to = 520,
             .seconds = 1.5f,
             .amplitude = 0.6f,
             .envelope = {.attack = 0.3f, .release = 0.1f},
             .vibratoRate = 6,
             .vibratoDepth = 0.01f});
    // A little air around the whistle, falling along with it and swelling more slowly.
    AddNoise(s, 0,
             {.from = 3000,
              .to = 900,
              .seconds = 1.5f,
              .amplitude = 0.15f,
              .envelope = {.attack = 0.4f, .release = 0.1f},
              .resonance = 4,
              .seed = 70});
    return s;
}

// A sparkle for the n-th star of the end screen, higher for each.
Signal Star(int n) {
    Signal s = Silence(1.0f);
    // The clamp keeps odd star numbers in a usable range: 1, 2 and 3 give roots 84, 88 and 92,
    // zero or less gives 80, and anything above 3 sounds like 3.
    const float root = 84 + 4.0f * float(std::clamp(n, 0, 3) - 1);
    const float steps[] = {0, 4, 7, 12};
    // The steps form a major chord up to the octave, struck 0.05 s apart. The bells are 0.5 s
    // long, so all four ring together and the last ends at 0.65 s.
    for (int i = 0; i < 4; ++i) Mix(s, Bell(NoteHz(root + steps[i]), 0.5f, 0.4f), 0.05f * float(i));
    Echo(s, 0.12f, 0.3f, 0.35f);
    Reverb(s, {.mix = 0.2f});
    FadeOut(s, 0.1f);
    return s;
}

Signal VictoryJingle() {
    Signal s = Silence(3.0f);
    // A fanfare: a rising major arpeggio, held on the octave, over drums.
    const std::pair<float, float> notes[] = {{0, 67},     {0.15f, 72}, {0.3f, 76},
                                             {0.45f, 79}, {0.75f, 76}, {0.9f, 84}};
    for (auto [at, note] : notes) {
        // The held note is recognised by its pitch, so 84 must appear only once, at the end of the
        // list. The comparison of floats is exact because both sides are small whole numbers. The
        // other notes last longer than the 0.15 s between most of them and overlap.
        const float length = note == 84 ? 1.6f : 0.28f;
        Mix(s, Lead(note, length, 0.45f), at);
        // Doubles the tune an octave lower, more quietly, to make the fanfare fuller.
        Mix(s, Lead(note - 12, length, 0.25f), at);
    }
    Mix(s, Pad({60, 64, 67}, 2.4f, 0.5f), 0.0f);
    for (float at : {0.0f, 0.45f, 0.9f}) Mix(s, Kick(0.8f), at);
    Mix(s, Snare(0.5f, 80), 0.75f);
    // Two octaves of C lie between pad and bell; this one sounds with the final held note, an
    // octave above it.
    Mix(s, Bell(NoteHz(96), 1.2f, 0.15f), 0.9f);
    Reverb(s, {.mix = 0.22f, .size = 1.2f});
    FadeOut(s, 0.3f);
    return s;
}

Signal DefeatJingle() {
    Signal s = Silence(3.0f);
    // A slow, falling line in a minor key over a low drone.
    const std::pair<float, float> notes[] = {{0, 67}, {0.45f, 66}, {0.9f, 65}, {1.35f, 64}};
    for (auto [at, note] : notes) {
        // As in the victory jingle, the last note is found by its pitch. The others take 0.42 s of
        // their 0.45 s slot, and the held one ends at 1.35 + 1.4 = 2.75 s, before the final fade
        // is through.
        const float length = note == 64 ? 1.4f : 0.42f;
        Mix(s, Flute(note, length, 0.5f, std::uint32_t(note)), at);
    }
    // Only A and E, with no third: the drone stays bare while the flute descends in semitones
    // above it.
    Mix(s, Pad({45, 52, 57}, 2.6f, 0.45f), 0);
    Mix(s, Kick(0.6f), 1.35f);
    Reverb(s, {.mix = 0.3f, .size = 1.3f});
    FadeOut(s, 0.3f);
    return s;
}

// ---------------------------------------------------------------- music

struct Note {
    float step;    // in eighths from the loop's start
    float length;  // in eighths
    float note;    // MIDI number
};

// Renders a loop twice through the reverb and keeps the second pass: its
// start already carries the first pass's tail, so the loop has no seam.
Signal SeamlessReverb(const Signal& dry, const ReverbSettings& reverb) {
    Signal twice = dry;
    // Appends from dry and not from twice itself, because insert must not be given iterators into
    // the container it is growing.
    twice.insert(twice.end(), dry.begin(), dry.end());
    Reverb(twice, reverb);
    // Skips exactly one loop. An 8 s loop becomes 16 s, and the part from 8 s on is returned. This
    // relies on the reverb not shortening the signal, and on dry already wrapping its own note
    // tails.
    return Signal(twice.begin() + long(dry.size()), twice.end());
}

// Battle: 4 bars at 120 beats a minute in A minor (Am F C G), driving drums.
Signal BattleMusic() {
    // 60 / 120 / 2 seconds: half a beat. The 32 eighths below make a loop of 8 s.
    constexpr float kEighth = 0.25f;
    Signal s = Silence(32 * kEighth);
    Track track{s, true};
    const Note melody[] = {{0, 2, 69},  {2, 2, 72},  {4, 1, 76},  {5, 1, 74},  {6, 2, 72},
                           {8, 2, 72},  {10, 2, 69}, {12, 1, 65}, {13, 1, 67}, {14, 2, 69},
                           {16, 2, 67}, {18, 2, 72}, {20, 2, 76}, {22, 1, 79}, {23, 1, 77},
                           {24, 3, 76}, {27, 1, 74}, {28, 2, 71}, {30, 2, 74}};
    // Notes are cut to 95 percent of their length so that repeated pitches are struck anew. The
    // last begins at 7.5 s and its buffer runs to 8.025 s, so its end wraps round to the start.
    for (const Note& n : melody)
        track.Put(Lead(n.note, n.length * kEighth * 0.95f, 0.4f), n.step * kEighth);
    const float roots[] = {45, 41, 48, 43};  // A F C G
    for (int bar = 0; bar < 4; ++bar)
        for (int e = 0; e < 8; ++e) {
            // The fourth and eighth eighths of each bar jump up an octave, which gives the bass
            // its gallop: in the first bar 33, 33, 33, 45, twice.
            const float octave = (e % 4 == 3) ? 12.0f : 0.0f;
            // A note of 0.2 s plus the 0.05 s that Bass adds fills exactly one eighth, so
            // neighbouring notes don't run into each other.
            track.Put(Bass(roots[bar] - 12 + octave, kEighth * 0.8f, 0.5f),
                      float(bar * 8 + e) * kEighth);
        }
    // One chord per bar, in the same order as the roots above; change both together or the harmony
    // clashes with the bass. C is written with its G at the bottom, which keeps the pads close in
    // pitch from bar to bar.
    const std::initializer_list<float> chords[] = {
        {57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    // Each pad covers its 2 s bar and 0.3 s of the next. The fourth ends at 8.3 s, so its tail
    // blends into the first bar when the loop repeats.
    for (int bar = 0; bar < 4; ++bar)
        track.Put(Pad(chords[bar], 8 * kEighth, 0.22f), float(bar * 8) * kEighth);
    for (int e = 0; e < 32; ++e) {
        const float at = float(e) * kEighth;
        // Kick on beats one and three and on the last eighth, which pushes into the next bar; the
        // snare answers on beats two and four.
        if (e % 8 == 0 || e % 8 == 4 || e % 8 == 7) track.Put(Kick(0.9f), at);
        if (e % 8 == 2 || e % 8 == 6) track.Put(Snare(0.55f, 90 + std::uint32_t(e)), at);
        // Hats on the beat are louder than those between, and adding e to the seed keeps all 32
        // from being the same sample.
        track.Put(Hat(e % 2 ? 0.18f : 0.28f, 200 + std::uint32_t(e)), at);
    }
    // Comes after every part is in the track, so the whole band shares one room.
    return SeamlessReverb(s, {.mix = 0.18f, .size = 1.1f});
}

// The menu: 4 bars at 96 beats a minute in C major (C Am F G), a flute over
// plucked chords, soft drums.
Signal MenuMusic() {
    // 60 / 96 is a beat, 0.625 s, and half of it an eighth, 0.3125 s, so the loop lasts 10 s.
    constexpr float kEighth = 60.0f / 96 / 2;
    Signal s = Silence(32 * kEighth);
    Track track{s, true};
    const Note melody[] = {{0, 3, 76},  {3, 1, 74},  {4, 2, 72},  {6, 2, 74},  {8, 4, 76},
                           {12, 2, 79}, {14, 2, 76}, {16, 3, 77}, {19, 1, 76}, {20, 2, 74},
                           {22, 2, 72}, {24, 4, 74}, {28, 2, 71}, {30, 2, 67}};
    // The step added to 300 gives each melody note its own breath noise, even where the pitch
    // repeats.
    for (const Note& n : melody)
        track.Put(Flute(n.note, n.length * kEighth * 0.97f, 0.45f, std::uint32_t(n.step) + 300),
                  n.step * kEighth);
    // The first number of each chord is also the bass note, and the arpeggio reads indices 0 to 3,
    // so every chord needs at least four notes with its root first.
    const std::initializer_list<float> chords[] = {
        {48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 57, 60}, {43, 50, 55, 59}};
    for (int bar = 0; bar < 4; ++bar) {
        // Copied into a vector because an initializer_list has no indexing.
        const std::vector<float> chord(chords[bar]);
        // Slightly short of the bar: 7.5 eighths are 2.34 s of 2.5 s, so the bass lets go before
        // the next chord.
        track.Put(Bass(chord[0] - 12, 7.5f * kEighth, 0.35f), float(bar * 8) * kEighth);
        // The index runs 0, 1, 2, 3, 3, 2, 1, 0, so the top note sounds twice; an octave up, the
        // first bar is 60, 67, 72, 76, 76, 72, 67, 60. Each pluck lasts three eighths, so
        // neighbours ring into one another and the last ones wrap into the loop's start.
        for (int e = 0; e < 8; ++e)  // an arpeggio up and back down
            track.Put(Pluck(chord[std::size_t(e < 4 ? e : 7 - e)] + 12, 3 * kEighth, 0.22f),
                      float(bar * 8 + e) * kEighth);
    }
    for (int e = 0; e < 32; ++e) {
        const float at = float(e) * kEighth;
        // Sparser than the battle drums: two kicks and one quiet snare a bar, with hats only
        // between the beats.
        if (e % 8 == 0 || e % 8 == 5) track.Put(Kick(0.5f), at);
        if (e % 8 == 4) track.Put(Snare(0.2f, 400 + std::uint32_t(e)), at);
        if (e % 2 == 1) track.Put(Hat(0.12f, 500 + std::uint32_t(e), 0.08f), at);
    }
    return SeamlessReverb(s, {.mix = 0.25f, .size = 1.3f, .decay = 0.8f});
}

// ---------------------------------------------------------------- the table

struct Recipe {
    // A view of a string literal, which lasts as long as the program; a view of a temporary string
    // would dangle.
    std::string_view name;
    // A plain function pointer, so a lambda in the table may not capture anything. That is why
    // variants such as the stars put their number in the lambda's body.
    Signal (*make)();
    // Handed to ToPcm16 as the clip's loudness target, so amplitudes inside a recipe matter mainly
    // as the balance between its layers.
    float peak;
};

// Names are matched exactly, including case and spaces, and must be unique: Find stops at the
// first match, while ClipNames would list both. The order here is the order of ClipNames.
const Recipe kRecipes[] = {
    {"Arrow release", ArrowRelease, kEffectPeak},
    {"Arrow hit", ArrowHit, kEffectPeak},
    {"Cannon shot", CannonShot, kEffectPeak},
    {"Catapult throw", CatapultThrow, kEffectPeak},
    {"Stone explosion", [] { return Explosion(100); }, kEffectPeak},
    {"Explosion", [] { return Explosion(120); }, kEffectPeak},
    {"Enemy death", EnemyDeath, kEffectPeak * 0.85f},
    {"Scarecrow breaking", ScarecrowBreaking, kEffectPeak * 0.85f},
    {"Break sound", WallBreak, kEffectPeak},
    {"Gate hit", GateHit, kEffectPeak},
    {"Repair sound", Repair, kUiPeak},
    {"Lost life sound", LostLife, kEffectPeak},
    {"Coins", Coins, kUiPeak},
    {"Coins count", CoinsCount, kUiPeak * 0.8f},
    {"Button click", [] { return Click(1400, 0.04f); }, kUiPeak * 0.8f},
    {"Speed tick", SpeedTick, kUiPeak},
    {"Not enough money", NotEnoughMoney, kUiPeak * 0.6f},
    {"Air strike alarm", AirStrikeAlarm, kEffectPeak * 0.85f},
    {"Air strike whistle", AirStrikeWhistle, kEffectPeak * 0.7f},
    {"Star", [] { return Star(1); }, kUiPeak},
    {"Star 1", [] { return Star(1); }, kUiPeak},
    {"Star 2", [] { return Star(2); }, kUiPeak},
    {"Star 3", [] { return Star(3); }, kUiPeak},
    {"Victory jingle", VictoryJingle, kEffectPeak * 0.85f},
    {"Defeat jingle", DefeatJingle, kEffectPeak * 0.85f},
    {"Music", BattleMusic, kMusicPeak},
    {"Menu music", MenuMusic, kMusicPeak},
};

// A linear search, enough for so short a table. The result points into the constant table, stays
// valid and is not to be freed; null means the name is unknown.
const Recipe* Find(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace

// The list is built on the first call and kept, so the reference stays valid and later calls cost
// nothing. C++ makes this first initialisation happen once even when several threads arrive
// together.
const std::vector<std::string_view>& ClipNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Recipe& r : kRecipes) out.push_back(r.name);
        return out;
    }();
    return names;
}

bool IsKnownClip(std::string_view name) {
    return Find(name) != nullptr;
}

// Renders the clip from scratch on every call, which for the music means many notes and a reverb
// over twice the loop's length, so callers should keep the result. An unknown name gives a 0.03 s
// click falling from 900 to 630 Hz with a peak of 0.275.
std::vector<std::int16_t> Synthesize(std::string_view name) {
    if (const Recipe* recipe = Find(name)) return ToPcm16(recipe->make(), recipe->peak);
    // Soft and short: an unknown name is heard, but never startles.
    return ToPcm16(Click(900, 0.03f), kUiPeak * 0.5f);
}

}  // namespace ww::sounds
