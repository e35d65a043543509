// The music: short synth loops in the effects' style. Each track is a fixed
// number of beats, so its tempo follows the clip's length and a loop ends
// exactly where it starts. Parts (drums, bass, arpeggio, ...) are written
// once for one cycle of bars into ring buffers, so a note still sounding at
// the cycle's end rings on into its start; the track then lays the cycles
// end to end with each part's level per cycle, gliding between levels over
// a beat.

#include <array>

#include "content/sound/Recipes.h"
#include "content/sound/Synth.h"

namespace zaz::content::sound::recipes {

using namespace synth;

namespace {

// Holds one instrument's samples, placed by beat. The instruments below turn a beat into an index
// with At and mix their notes in with Add, so overlapping notes sum. wrap_ decides what happens
// past the end: the looping tracks fold a tail round to the start, the intro drops it.
class Part {
 public:
  Part(size_t samples, float samplesPerBeat, bool wrap)
      : buffer(std::max<size_t>(samples, 1), 0.0f), perBeat(samplesPerBeat), wrap_(wrap) {}

  // The beat must not be negative, as the result is unsigned. At 24000 samples a beat, beat 0.25
  // is sample 6000.
  size_t At(float beat) const { return static_cast<size_t>(std::lround(beat * perBeat)); }
  float Seconds(float beats) const { return beats * perBeat / kRate; }
  void Add(size_t at, float v) {
    if (at >= buffer.size()) {
      if (!wrap_) return;
      // In a 384000-sample cycle, a pad that starts at 288000 and lasts 134400 samples runs 38400
      // past the end, and those land on samples 0 to 38399.
      at %= buffer.size();
    }
    buffer[at] += v;
  }

  std::vector<float> buffer;
  float perBeat;

 private:
  bool wrap_;
};

void Kick(Part& p, float beat, float vel) {
  const size_t at = p.At(beat);
  const int n = Samples(0.3f);
  Decaying body(0.11f), sweep(0.03f);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    const float click = i < 48 ? 0.3f * (1 - static_cast<float>(i) / 48) : 0.0f;
    p.Add(at + static_cast<size_t>(i), vel * (Sine(phase) * body.Next() + click));
    // Summing the frequency step by step keeps the wave continuous while the pitch falls from 140
    // Hz towards 45 Hz. The phase may grow past 1, since Sine takes its fractional part.
    phase += (45 + 95 * sweep.Next()) * (1 / kRate);
  }
}

// The generator is shared by the track's hits and each takes the next stretch of it, so adding or
// reordering hits changes the noise of the later ones.
void Hat(Part& p, float beat, float vel, Noise& noise) {
  const size_t at = p.At(beat);
  const int n = Samples(0.06f);
  HighPass hp;
  hp.Cutoff(7000);
  Decaying env(0.012f);
  for (int i = 0; i < n; ++i) p.Add(at + static_cast<size_t>(i), vel * hp.Run(noise.Next()) * env.Next());
}

void Snare(Part& p, float beat, float vel, Noise& noise) {
  const size_t at = p.At(beat);
  const int n = Samples(0.22f);
  Svf bp;
  // Until Set is called the filter's coefficients are zero and it gives silence.
  bp.Set(1800, 0.9f);
  Decaying rattle(0.06f), tone(0.04f);
  Osc osc;
  for (int i = 0; i < n; ++i) {
    bp.Run(noise.Next());
    const float v = 1.2f * bp.band * rattle.Next() + 0.35f * osc.Next(185, Wave::Sine) * tone.Next();
    p.Add(at + static_cast<size_t>(i), vel * v);
  }
}

void Bass(Part& p, float beat, float beats, float midi, float vel) {
  const size_t at = p.At(beat);
  const float hold = p.Seconds(beats), hz = Midi(midi);
  const int n = Samples(hold + 0.03f);
  Osc square, body;
  Svf lp;
  Decaying sweep(0.07f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float open = sweep.Next();
    // Set computes a tangent, so the cutoff moves every eighth sample while the sweep advances on
    // each one to stay in time. Sample 0 passes the test, which sets the filter up before its
    // first Run, at 1580 Hz on the way down to 180 Hz.
    if (i % 8 == 0) lp.Set(180 + 1400 * open, 2.2f);
    lp.Run(0.6f * square.Next(hz, Wave::Square) + body.Next(hz, Wave::Sine));
    p.Add(at + static_cast<size_t>(i), vel * lp.low * Adsr(t, 0.003f, 0.08f, 0.7f, 0.03f, hold));
  }
}

void Pluck(Part& p, float beat, float beats, float midi, float vel, float bright, Wave wave) {
  const size_t at = p.At(beat);
  // However long the note, it ends within 0.35 s. With 0.22 beats at 24000 samples a beat it lasts
  // 0.11 + 0.05 = 0.16 s, and Tail takes the last 0.03 s down to zero.
  const float length = std::min(p.Seconds(beats), 0.3f) + 0.05f, hz = Midi(midi);
  const int n = Samples(length);
  Osc osc;
  Svf lp;
  Decaying sweep(0.05f), env(0.12f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float open = sweep.Next();
    if (i % 8 == 0) lp.Set(500 + bright * open, 1.4f);
    lp.Run(osc.Next(hz, wave));
    const float level = std::min(1.0f, t / 0.002f) * env.Next() * Tail(t, length, 0.03f);
    p.Add(at + static_cast<size_t>(i), vel * lp.low * level);
  }
}

void Lead(Part& p, float beat, float beats, float midi, float vel) {
  const size_t at = p.At(beat);
  const float hold = p.Seconds(beats), hz = Midi(midi);
  const int n = Samples(hold + 0.1f);
  Osc a, b, wobble;
  LowPass l1, l2;
  l1.Cutoff(3000);
  l2.Cutoff(3000);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The vibrato, half a percent either way, fades in between 0.15 s and 0.35 s, so a note starts
    // steady.
    const float vibrato = 1 + 0.005f * wobble.Next(5.5f, Wave::Sine) * std::clamp((t - 0.15f) / 0.2f, 0.0f, 1.0f);
    const float v = a.Next(hz * vibrato * 0.997f, Wave::Pulse) + 0.5f * b.Next(hz * vibrato * 1.003f, Wave::Square);
    p.Add(at + static_cast<size_t>(i), vel * l2.Run(l1.Run(v)) * Adsr(t, 0.01f, 0.12f, 0.6f, 0.1f, hold));
  }
}

/// A held chord of detuned saw pairs through one filter (the filter is
/// linear, so one serves the whole chord).
void Pad(Part& p, float beat, float beats, const std::vector<float>& notes, float vel, float cutoff) {
  const size_t at = p.At(beat);
  const float hold = p.Seconds(beats);
  const int n = Samples(hold + 0.8f);
  std::vector<float> phase(notes.size() * 2), step(notes.size() * 2);
  for (size_t k = 0; k < notes.size(); ++k) {
    // Saws 2k and 2k + 1 belong to note k, one 0.4% flat and one 0.4% sharp. Steps are in cycles a
    // sample and must stay below 1, because the loop wraps a phase with a single subtraction.
    step[2 * k] = Midi(notes[k]) * 0.996f / kRate;
    step[2 * k + 1] = Midi(notes[k]) * 1.004f / kRate;
    phase[2 * k] = 0.37f * static_cast<float>(k + 1);  // the saws never start in step
    phase[2 * k] -= std::floor(phase[2 * k]);
  }
  LowPass l1, l2;
  l1.Cutoff(cutoff);
  l2.Cutoff(cutoff);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float v = 0;
    for (size_t k = 0; k < phase.size(); ++k) {
      v += phase[k];
      phase[k] += step[k];
      if (phase[k] >= 1) phase[k] -= 1;
    }
    v = 2 * v - static_cast<float>(phase.size());  // each saw is 2 phase - 1
    p.Add(at + static_cast<size_t>(i), vel * l2.Run(l1.Run(v)) * Adsr(t, 0.4f, 0.6f, 0.8f, 0.8f, hold));
  }
}

void Sub(Part& p, float beat, float beats, float midi, float vel) {
  const size_t at = p.At(beat);
  const float hold = p.Seconds(beats), hz = Midi(midi);
  const int n = Samples(hold + 0.6f);
  Osc osc;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    p.Add(at + static_cast<size_t>(i), vel * osc.Next(hz, Wave::Sine) * Adsr(t, 0.3f, 0.5f, 0.8f, 0.6f, hold));
  }
}

void Bell(Part& p, float beat, float midi, float vel) {
  const size_t at = p.At(beat);
  const float hz = Midi(midi);
  const int n = Samples(1.2f);
  Osc tone, metal;
  Decaying ring(0.5f), clang(0.15f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // ring multiplies both partials, so the upper one fades with both decays, in about 1 / (1/0.5
    // + 1/0.15) = 0.115 s, and the strike gives way to a plain sine.
    const float v = tone.Next(hz, Wave::Sine) + 0.35f * metal.Next(hz * 2.76f, Wave::Sine) * clang.Next();
    p.Add(at + static_cast<size_t>(i), vel * v * std::min(1.0f, t / 0.003f) * ring.Next() * Tail(t, 1.2f, 0.1f));
  }
}

void Riser(Part& p, float beat, float beats, float vel, Noise& noise) {
  const size_t at = p.At(beat);
  const float length = p.Seconds(beats);
  const int n = Samples(length);
  Svf bp;
  for (int i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n);
    if (i % 16 == 0) bp.Set(400 * std::pow(20.0f, u), 3);
    bp.Run(noise.Next());
    // The noise stops at its loudest with no fade, so a hit should land where it ends; MusicIntro
    // places one there.
    p.Add(at + static_cast<size_t>(i), vel * bp.band * u * u);
  }
}

// Notes are MIDI numbers: root for the bass, tones for the pad and arpeggio. Tones from index
// count on are zero and must not be played.
struct Chord {
  float root;
  std::array<float, 4> tones;
  int count;
};

/// Lays `cycles` copies of each part end to end at the given levels.
struct Layer {
  const Part* part;
  std::vector<float> levels;  ///< one a cycle
};

// Each part must hold at least one cycle of samples, and each layer a level for every cycle
// counted here. The sum is scaled at the end, so levels matter only relative to each other.
Pcm Arrange(size_t total, size_t cycle, float perBeat, const std::vector<Layer>& layers) {
  Pcm pcm;
  pcm.samples.assign(total, 0.0f);
  const size_t cycles = std::max<size_t>(1, total / cycle);
  // At least 1, as the slope divides by it, and at most a cycle, so the glide stays inside the
  // part.
  const size_t glide = std::min(cycle, static_cast<size_t>(std::max(1.0f, perBeat)));
  for (const Layer& layer : layers) {
    const float* in = layer.part->buffer.data();
    for (size_t c = 0; c < cycles; ++c) {
      // Cycle 0 starts from the last cycle's level, so the loop point glides too. With levels 0,
      // 1, 0, 1 the first cycle opens at 1 and falls to 0 over a beat, fading out the notes that
      // ring over the end.
      const float from = layer.levels[(c + cycles - 1) % cycles], to = layer.levels[c];
      if (from == 0 && to == 0) continue;
      float* out = pcm.samples.data() + c * cycle;
      // The first beat glides from the last cycle's level; the rest is a
      // plain weighted sum, and the few samples past the last whole cycle
      // start the part over.
      const size_t count = c + 1 == cycles ? total - c * cycle : cycle;
      const float slope = (to - from) / static_cast<float>(glide);
      for (size_t i = 0; i < glide; ++i) out[i] += (from + slope * static_cast<float>(i)) * in[i];
      // The part must not be read past its end when the last cycle is longer. A total of 1000003
      // in four cycles gives cycles of 250000, and the three spare samples read in[0] to in[2].
      const size_t whole = std::min(count, cycle);
      for (size_t i = glide; i < whole; ++i) out[i] += to * in[i];
      for (size_t i = whole; i < count; ++i) out[i] += to * in[i - cycle];
    }
  }
  // The ends are not faded here: that would be heard as a dip each time the loop comes round.
  Normalize(pcm, 0.8f);
  return pcm;
}

}  // namespace

Pcm MusicGame(float seconds) {
  // 120 bpm at 32 s: four cycles of Am - F - C - G, lead in the 2nd and 4th.
  constexpr int kCycles = 4, kBeatsPerCycle = 16;
  // Leaves at least one sample a cycle, so nothing divides by zero. At 32 s a cycle is 384000
  // samples and a beat 24000, or 0.5 s; at 30 s a beat is 22500, which makes 128 bpm.
  const size_t total = static_cast<size_t>(std::max(kCycles, Samples(seconds)));
  const size_t cycle = total / kCycles;
  const float perBeat = static_cast<float>(cycle) / kBeatsPerCycle;
  Part drums(cycle, perBeat, true), bass(cycle, perBeat, true), arp(cycle, perBeat, true), lead(cycle, perBeat, true),
      pad(cycle, perBeat, true);
  const std::array<Chord, 4> chords{
      {{45, {57, 60, 64}, 3}, {41, {53, 57, 60}, 3}, {48, {55, 60, 64}, 3}, {43, {55, 59, 62}, 3}}};
  Noise noise(0x6a3e);
  // Semitones above the chord's root, one for each eighth note of the bar.
  const float bassSteps[] = {0, 12, 0, 0, 12, 0, 7, 12};
  const int arpSteps[] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 3, 1, 2};
  for (int bar = 0; bar < 4; ++bar) {
    const float base = static_cast<float>(bar * 4);
    const Chord& chord = chords[static_cast<size_t>(bar)];
    for (int b = 0; b < 4; ++b) {
      const float at = base + static_cast<float>(b);
      Kick(drums, at, 1.0f);
      Hat(drums, at + 0.5f, 0.35f, noise);
      Hat(drums, at + 0.25f, 0.12f, noise);
      Hat(drums, at + 0.75f, 0.12f, noise);
    }
    Snare(drums, base + 1, 0.7f, noise);
    Snare(drums, base + 3, 0.7f, noise);
    for (int e = 0; e < 8; ++e)
      Bass(bass, base + 0.5f * static_cast<float>(e), 0.4f, chord.root + bassSteps[e], e % 2 ? 0.8f : 1.0f);
    for (int s = 0; s < 16; ++s) {
      const int step = arpSteps[s];
      // These chords have no fourth tone, so step 3 plays the first one an octave above its usual
      // place: for Am 57 + 24 = 81 against 57 + 12 = 69.
      const float note = step == 3 ? chord.tones[0] + 24 : chord.tones[static_cast<size_t>(step)] + 12;
      Pluck(arp, base + 0.25f * static_cast<float>(s), 0.22f, note, 0.5f, s % 4 == 0 ? 5000.0f : 3000.0f, Wave::Saw);
    }
    // Passes just the tones in use; the zero after them would sound as a saw pair near 8 Hz.
    Pad(pad, base, 4, {chord.tones.begin(), chord.tones.begin() + chord.count}, 0.5f, 1400);
  }
  // Start beat, length in beats and MIDI note; the notes follow on without gaps and fill the 16
  // beats.
  const float melody[][3] = {{0, 1.5f, 76},     {1.5f, 0.5f, 74}, {2, 1, 72},        {3, 1, 74}, {4, 1.5f, 72},
                             {5.5f, 0.5f, 69},  {6, 2, 72},       {8, 1, 67},        {9, 1, 72}, {10, 1.5f, 76},
                             {11.5f, 0.5f, 79}, {12, 1.5f, 74},   {13.5f, 0.5f, 71}, {14, 2, 74}};
  for (const auto& n : melody) Lead(lead, n[0], n[1] * 0.9f, n[2], 0.5f);
  return Arrange(total, cycle, perBeat,
                 {{&drums, {1, 1, 0.8f, 1}},
                  {&bass, {1, 1, 0.7f, 1}},
                  {&arp, {0.8f, 0.9f, 1, 1}},
                  {&lead, {0, 1, 0, 1}},
                  {&pad, {0, 0.3f, 1, 0.8f}}});
}

Pcm MusicMenu(float seconds) {
  // 80 bpm at 24 s: two cycles of Fmaj7 - Em7 - Dm7 - Cmaj7, bells in the 2nd.
  constexpr int kCycles = 2, kBeatsPerCycle = 16;
  const size_t total = static_cast<size_t>(std::max(kCycles, Samples(seconds)));
  const size_t cycle = total / kCycles;
  const float perBeat = static_cast<float>(cycle) / kBeatsPerCycle;
  Part pad(cycle, perBeat, true), sub(cycle, perBeat, true), arp(cycle, perBeat, true), bells(cycle, perBeat, true),
      hats(cycle, perBeat, true);
  // All four chords have four tones, so the arpeggio can use step 3 directly.
  const std::array<Chord, 4> chords{
      {{41, {53, 57, 60, 64}, 4}, {40, {52, 55, 59, 62}, 4}, {38, {50, 53, 57, 60}, 4}, {36, {48, 52, 55, 59}, 4}}};
  Noise noise(0x3e17);
  const int arpSteps[] = {0, 1, 2, 3, 2, 1, 0, 1};
  for (int bar = 0; bar < 4; ++bar) {
    const float base = static_cast<float>(bar * 4);
    const Chord& chord = chords[static_cast<size_t>(bar)];
    Pad(pad, base, 4, {chord.tones.begin(), chord.tones.begin() + chord.count}, 0.35f, 900);
    Sub(sub, base, 4, chord.root, 0.6f);
    for (int e = 0; e < 8; ++e)
      Pluck(arp, base + 0.5f * static_cast<float>(e), 0.4f, chord.tones[static_cast<size_t>(arpSteps[e])] + 12, 0.3f,
            1200, Wave::Triangle);
    for (int b = 0; b < 4; ++b) Hat(hats, base + static_cast<float>(b) + 0.5f, 0.15f, noise);
  }
  const float tune[][2] = {{0, 81}, {2, 76}, {4, 79}, {6, 74}, {8, 77}, {10, 72}, {12, 76}, {14, 71}};
  for (const auto& n : tune) Bell(bells, n[0], n[1], 0.35f);
  return Arrange(total, cycle, perBeat,
                 {{&pad, {1, 1}}, {&sub, {1, 1}}, {&arp, {0.7f, 1}}, {&bells, {0, 1}}, {&hats, {0, 1}}});
}

Pcm MusicIntro(float seconds) {
  // 32 beats, played once: the simulation boots (pad opening, arpeggio
  // speeding up, a riser), lands on a hit at the middle, then bells fade out.
  constexpr int kBeats = 32;
  const size_t total = static_cast<size_t>(std::max(1, Samples(seconds)));
  const float perBeat = static_cast<float>(total) / kBeats;
  // Wrapping is off because this track does not loop: a tail past the last beat is dropped instead
  // of sounding at the start.
  Part pad(total, perBeat, false), arp(total, perBeat, false), drums(total, perBeat, false),
      riser(total, perBeat, false), bells(total, perBeat, false);
  Noise noise(0x1e7);
  Pad(pad, 0, 16, {45, 57, 60, 64}, 0.5f, 2500);
  Pad(pad, 16, 10, {53, 57, 60}, 0.4f, 2500);
  // Shared by both arpeggios: eighth notes up to beat 8, then sixteenths an octave higher up to
  // beat 16. Their velocities climb towards 0.4 and then on from 0.4, so the change-over has no
  // jump.
  const float am[] = {57, 60, 64, 69};
  for (int e = 0; e < 16; ++e)
    Pluck(arp, 0.5f * static_cast<float>(e), 0.4f, am[e % 4] + 12, 0.2f + 0.2f * static_cast<float>(e) / 16, 2500,
          Wave::Saw);
  for (int s = 0; s < 32; ++s)
    Pluck(arp, 8 + 0.25f * static_cast<float>(s), 0.22f, am[s % 4] + 24, 0.4f + 0.2f * static_cast<float>(s) / 32, 4000,
          Wave::Saw);
  for (int b = 8; b < 16; ++b) Kick(drums, static_cast<float>(b), 0.8f);
  Kick(drums, 16, 1.2f);
  Snare(drums, 16, 1.0f, noise);
  Riser(riser, 8, 8, 1.0f, noise);
  const float tune[][3] = {{16, 76, 0.5f}, {18, 72, 0.4f}, {20, 69, 0.35f}, {24, 64, 0.25f}};
  for (const auto& n : tune) Bell(bells, n[0], n[1], n[2]);

  // The pad opens up to the hit and closes again after it.
  Svf filter;
  // Filters the pad in place, so both Pad calls must come before this and the mix after it.
  for (size_t i = 0; i < pad.buffer.size(); ++i) {
    if (i % 32 == 0) {
      const float beat = static_cast<float>(i) / perBeat;
      // The two branches meet at 3000 Hz on beat 16: up from 200 Hz by a factor of 15, then down
      // towards 600 Hz at beat 32.
      filter.Set(beat < 16 ? 200 * std::pow(15.0f, beat / 16) : 3000 * std::pow(0.2f, (beat - 16) / 16), 1.2f);
    }
    filter.Run(pad.buffer[i]);
    pad.buffer[i] = filter.low;
  }
  Pcm pcm;
  pcm.samples.assign(total, 0.0f);
  // This is where the fade ends, not where it starts. The gain is 1 up to beat 20, 0.5 at beat 24
  // and 0 from beat 28, so the last four beats are silent.
  const float fadeAt = 28 * perBeat;
  for (size_t i = 0; i < total; ++i) {
    const float v =
        0.8f * pad.buffer[i] + 0.6f * arp.buffer[i] + drums.buffer[i] + 0.4f * riser.buffer[i] + 0.5f * bells.buffer[i];
    pcm.samples[i] = v * std::clamp((fadeAt - static_cast<float>(i)) / (8 * perBeat), 0.0f, 1.0f);
  }
  Normalize(pcm, 0.8f);
  Declick(pcm);
  return pcm;
}

}  // namespace zaz::content::sound::recipes
