// The effects: one "neon simulation" kit of clean oscillators, sweeps and
// crushed noise. Each recipe fills exactly the clip's length and shapes its
// envelopes to it, so a longer clip stretches rather than pads.

#include <array>

#include "content/sound/Recipes.h"
#include "content/sound/Synth.h"

namespace zaz::content::sound::recipes {

using namespace synth;

namespace {

// Synthesises each sound effect sample by sample into a mono buffer of the requested length. A
// recipe takes a buffer from Blank, which holds at least one sample, fills it from oscillators,
// filters and seeded noise under time envelopes, and mostly leaves through Finish; the looping
// ZazMove skips that step. Tonal notes are mixed in with Partial, which adds to what is there, so
// recipes that assign samples directly must do so first. Many recipes divide by `seconds`, which
// therefore has to be above zero.
Pcm Blank(float seconds) {
  Pcm pcm;
  pcm.samples.assign(static_cast<size_t>(std::max(1, Samples(seconds))), 0.0f);
  return pcm;
}

float TimeOf(size_t i) { return static_cast<float>(i) / kRate; }

/// Finishes a one-shot: declicked ends, a set peak.
Pcm Finish(Pcm pcm, float peak) {
  // The ends are faded first and the level set afterwards, so the peak is measured on the sound as
  // it will be heard. The gains inside a recipe thus set only the balance between its parts, not
  // the final loudness.
  Declick(pcm);
  Normalize(pcm, peak);
  return pcm;
}

/// A plain decaying sine partial added into the buffer from `start` seconds.
void Partial(Pcm& pcm, float start, float hz, float gain, float tau) {
  // A start past the end of the buffer adds nothing, as the loop never runs. The start must not be
  // negative, because it is converted to an unsigned index.
  const size_t from = static_cast<size_t>(Samples(start));
  Osc osc;
  Decaying decay(tau);
  for (size_t i = from; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i - from);
    // A linear rise over 2 ms keeps the note from starting with a click.
    const float env = decay.Next() * std::min(1.0f, t / 0.002f);
    // Stops once the note is inaudible. The time test is needed because the rise begins at zero,
    // and without it the loop would end on its first sample.
    if (env < 1e-4f && t > 0.01f) break;
    pcm.samples[i] += gain * env * osc.Next(hz, Wave::Sine);
  }
}

}  // namespace

Pcm Move(float seconds) {
  Pcm pcm = Blank(seconds);
  Osc osc;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    const float u = t / seconds;
    // Glides from 520 to 780 Hz during the first 30% of the clip and then holds.
    const float hz = 520 + 260 * std::min(1.0f, u / 0.3f);
    const float env = std::min(1.0f, t / 0.004f) * Decay(t, seconds * 0.3f) * Tail(t, seconds, 0.02f);
    // The phase is read before Next moves it on, so sine and triangle are taken at the same point
    // and stay locked together. Next is called only for that step; its result is dropped.
    const float p = osc.phase;
    osc.Next(hz, Wave::Sine);
    pcm.samples[i] = env * (0.8f * Sine(p) + 0.2f * Shape(Wave::Triangle, p));
  }
  return Finish(std::move(pcm), 0.5f);
}

Pcm Money(float seconds) {
  Pcm pcm = Blank(seconds);
  // The second note waits 80 ms, or a quarter of the clip if that is shorter: a 0.2 s clip starts
  // it at 0.05 s.
  const float second = std::min(0.08f, seconds * 0.25f);
  const std::array<std::array<float, 3>, 2> notes{{{0, Midi(83), 0.07f}, {second, Midi(88), seconds * 0.4f}}};
  for (auto [start, hz, tau] : notes) {
    Partial(pcm, start, hz, 1.0f, tau);
    // Higher partials are quieter and die sooner, as in a struck bell; the factor 3.01 puts the
    // top one slightly out of tune.
    Partial(pcm, start, hz * 2, 0.3f, tau * 0.6f);
    Partial(pcm, start, hz * 3.01f, 0.12f, tau * 0.4f);
  }
  // Partial knows nothing of the clip's length, so the closing fade is applied to the finished
  // mix.
  for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] *= Tail(TimeOf(i), seconds, 0.03f);
  return Finish(std::move(pcm), 0.6f);
}

Pcm ShieldGet(float seconds) {
  Pcm pcm = Blank(seconds);
  const float step = seconds * 0.12f;
  const float notes[] = {76, 80, 83, 88};  // E major, upward
  for (int n = 0; n < 4; ++n) {
    const float hz = Midi(notes[n]);
    // Each note is a pair of sines about 4 cents below and above pitch, which beat slowly against
    // each other: roughly 3 times a second for the first note, near 659 Hz.
    Partial(pcm, step * static_cast<float>(n), hz * 0.9977f, 0.5f, seconds * 0.45f);
    Partial(pcm, step * static_cast<float>(n), hz * 1.0023f, 0.5f, seconds * 0.45f);
  }
  Noise noise(0x51e1d);
  Svf sparkle;
  sparkle.Set(8000, 2);
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    sparkle.Run(noise.Next());
    const float tremolo = 0.75f + 0.25f * Sine(t * 14);
    const float rise = std::min(1.0f, t / (seconds * 0.5f));
    // The tremolo acts on the notes alone. The filtered noise is added after it, swelling over the
    // first half of the clip and fading over the second.
    pcm.samples[i] = pcm.samples[i] * tremolo + 0.25f * sparkle.band * rise * Tail(t, seconds, seconds * 0.5f);
    pcm.samples[i] *= Tail(t, seconds, 0.05f);
  }
  return Finish(std::move(pcm), 0.55f);
}

Pcm ShieldBreak(float seconds) {
  Pcm pcm = Blank(seconds);
  const std::array<float, 5> partials{2300, 3170, 4410, 5230, 6980};
  std::array<float, 5> phases{};
  Noise noise(0xb12ea);
  HighPass hiss;
  hiss.Cutoff(3000);
  float thud = 0;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    // All five partials sink together to 70% of their pitch by the end of the clip.
    const float droop = 1 - 0.3f * t / seconds;
    float glass = 0;
    for (size_t p = 0; p < partials.size(); ++p) {
      // Decay times shrink from 0.15 to 0.07 s as the partials rise, so the highest ones vanish
      // first.
      glass += Sine(phases[p]) * Decay(t, 0.15f - 0.02f * static_cast<float>(p));
      // Phase is accumulated step by step because the pitch keeps changing; computing it from time
      // times frequency would bend the sweep.
      phases[p] += partials[p] * droop / kRate;
    }
    const float crack = hiss.Run(noise.Next()) * Decay(t, 0.02f);
    const float low = Sine(thud) * Decay(t, 0.08f);
    thud += (60 + 80 * Decay(t, 0.03f)) / kRate;
    const float v = 0.35f * glass + 0.8f * crack + 0.6f * low;
    // Crushing comes before the fade, so the fade itself stays smooth instead of falling in steps.
    pcm.samples[i] = Crush(v, 24) * Tail(t, seconds, 0.05f);
  }
  return Finish(std::move(pcm), 0.6f);
}

Pcm Fall(float seconds) {
  Pcm pcm = Blank(seconds);
  Osc osc;
  Noise noise(0xfa11);
  LowPass wind;
  wind.Cutoff(800);
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    const float u = t / seconds;
    // A power curve drops by equal musical intervals in equal times: from 1500 Hz it passes about
    // 548 half way and ends at 200. A 6 Hz wobble of 2% rides on it.
    const float hz = 1500 * std::pow(200.0f / 1500.0f, u) * (1 + 0.02f * Sine(t * 6));
    const float p = osc.phase;
    osc.Next(hz, Wave::Sine);
    // Full level until 60% of the clip, then a straight line to zero: at 80% it is at half. That
    // is why no Tail is needed here.
    const float env = std::min(1.0f, t / 0.02f) * (u < 0.6f ? 1.0f : 1 - (u - 0.6f) / 0.4f);
    pcm.samples[i] = env * (0.85f * Sine(p) + 0.15f * Shape(Wave::Triangle, p) + 0.3f * wind.Run(noise.Next()));
  }
  return Finish(std::move(pcm), 0.5f);
}

Pcm LaserDeath(float seconds) {
  Pcm pcm = Blank(seconds);
  Osc saw, sub, buzz;
  Noise noise(0xdea7);
  Svf filter;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    const float u = t / seconds;
    // The cutoff changes slowly, so resetting the filter every 16 samples is enough and saves
    // work. Index 0 passes the test too, which sets the filter before its first run.
    if (i % 16 == 0) filter.Set(3000 * std::pow(0.1f, u), 2.5f);
    // Falls three octaves, from 440 to 55 Hz, one octave in each third of the clip.
    const float hz = 440 * std::pow(55.0f / 440.0f, u);
    const float am = 0.6f + 0.4f * buzz.Next(30, Wave::Square);
    filter.Run(saw.Next(hz, Wave::Saw) + 0.4f * sub.Next(hz * 0.5f, Wave::Square));
    // Random clicks, with a chance of 8% per sample at the start that thins to none at the end.
    const float crackle = noise.Uniform() < 0.08f * (1 - u) ? noise.Next() : 0.0f;
    const float env = std::min(1.0f, t / 0.005f) * Decay(t, seconds * 0.45f) * Tail(t, seconds, 0.05f);
    // Here the envelope is applied before Crush, so the steps grow coarser against the signal as
    // it fades.
    pcm.samples[i] = Crush(env * (0.9f * filter.low * am + 0.5f * crackle), 16);
  }
  return Finish(std::move(pcm), 0.7f);
}

Pcm LaserCharge(float seconds) {
  Pcm pcm = Blank(seconds);
  Osc a, b;
  Svf filter;
  float tremolo = 0;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    const float u = t / seconds;
    // Climbs two octaves, from 70 to 280 Hz, while the cutoff below opens from 300 to 3900.
    const float hz = 70 * std::pow(4.0f, u);
    if (i % 16 == 0) filter.Set(300 * std::pow(13.0f, u), 3);
    filter.Run(a.Next(hz, Wave::Saw) + 0.6f * b.Next(hz * 1.005f, Wave::Square));
    // The tremolo speeds up from 6 to 30 Hz, so its phase is summed rather than computed from the
    // time.
    tremolo += (6 + 24 * u) / kRate;
    const float env = (0.2f + 0.8f * std::pow(u, 1.5f)) * (0.8f + 0.2f * Sine(tremolo)) * Tail(t, seconds, 0.03f);
    // The saturation works on the signal before the envelope, so the growl keeps its character
    // while the level climbs from a fifth to full.
    pcm.samples[i] = Soft(2 * filter.low) * env;
  }
  return Finish(std::move(pcm), 0.5f);
}

Pcm LaserShot(float seconds) {
  Pcm pcm = Blank(seconds);
  Osc osc;
  Noise noise(0x2a9);
  Svf filter;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    // Cutoff and pitch both plunge within fixed times, so a longer clip does not slow the zap;
    // only the closing fade follows the length.
    if (i % 16 == 0) filter.Set(600 + 7400 * Decay(t, 0.06f), 1.5f);
    const float hz = 90 + 2310 * Decay(t, 0.04f);
    filter.Run(osc.Next(hz, Wave::Square));
    // A burst of noise over the first 5 ms, added past the filter so that the attack stays bright.
    const float click = t < 0.005f ? noise.Next() * (1 - t / 0.005f) : 0.0f;
    pcm.samples[i] = (filter.low * Decay(t, 0.12f) + 0.6f * click) * Tail(t, seconds, 0.04f);
  }
  return Finish(std::move(pcm), 0.7f);
}

// Variant 1 is the higher, finer break; any other number gives the second one, 15% lower, rougher
// and with a different noise seed.
Pcm WallBreak(float seconds, int variant) {
  Pcm pcm = Blank(seconds);
  Noise noise(variant == 1 ? 0xc0ffeeu : 0xbadf00du);
  const float pitch = variant == 1 ? 1.0f : 0.85f;
  const int hold = variant == 1 ? 3 : 4;
  Svf filter;
  float thud = 0, held = 0, grain = 0;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    if (i % 16 == 0) filter.Set(pitch * (200 + 5000 * Decay(t, 0.08f)), 1.2f);
    filter.Run(noise.Next());
    // Debris: sparse pops, thinning out.
    if (noise.Uniform() < 0.004f * Decay(t, seconds * 0.4f)) grain = noise.Next();
    // Each pop fades by half in about 138 samples, and a new one replaces whatever is left of the
    // last.
    grain *= 0.995f;
    const float low = Sine(thud) * Decay(t, 0.1f);
    thud += pitch * (40 + 70 * Decay(t, 0.04f)) / kRate;
    const float v = filter.low * Decay(t, seconds * 0.35f) + 0.5f * grain + 0.8f * low;
    // Keeps one value for 3 or 4 samples, which lowers the effective sample rate and adds grit.
    // Index 0 always takes a fresh value.
    if (i % static_cast<size_t>(hold) == 0) held = v;
    pcm.samples[i] = Crush(held, 10) * Tail(t, seconds, 0.05f);
  }
  return Finish(std::move(pcm), 0.7f);
}

Pcm Glitch(float seconds) {
  Pcm pcm = Blank(seconds);
  Noise noise(0x611c);
  Osc osc;
  size_t segmentEnd = 0;
  float hz = 0, gate = 0, held = 0;
  bool noisy = false;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    // With segmentEnd at zero the first sample already draws a segment. Each lasts 15 to 40 ms and
    // gets its own pitch from 200 to 2000 Hz, a 35% chance of noise instead of tone and a 20%
    // chance of silence.
    if (i >= segmentEnd) {
      segmentEnd = i + static_cast<size_t>(Samples(0.015f + 0.025f * noise.Uniform()));
      hz = 200 + 1800 * noise.Uniform();
      noisy = noise.Uniform() < 0.35f;
      gate = noise.Uniform() < 0.8f ? 1.0f : 0.0f;
    }
    const float v = noisy ? noise.Next() : osc.Next(hz, Wave::Square);
    if (i % 6 == 0) held = v;
    pcm.samples[i] = Crush(held * gate, 8) * Tail(t, seconds, 0.04f);
  }
  return Finish(std::move(pcm), 0.6f);
}

Pcm Record(float seconds) {
  Pcm pcm = Blank(seconds);
  // The chord begins after four steps, so this limit keeps the run of notes within the first third
  // of the clip: 0.6 s gives steps of 0.05 s and a chord at 0.2 s.
  const float step = std::min(0.1f, seconds / 12);
  const float arpeggio[] = {72, 76, 79, 84};
  for (int n = 0; n < 4; ++n) {
    const float hz = Midi(arpeggio[n]);
    Partial(pcm, step * static_cast<float>(n), hz, 0.6f, 0.12f);
    Partial(pcm, step * static_cast<float>(n), hz * 2, 0.25f, 0.08f);
  }
  const float chordAt = step * 4;
  const float chord[] = {84, 88, 91};
  Osc voices[3];
  LowPass soft;
  soft.Cutoff(4000);
  for (size_t i = static_cast<size_t>(Samples(chordAt)); i < pcm.samples.size(); ++i) {
    // Time is counted from the start of the chord for its attack and vibrato, while the fade below
    // uses the clip's own time.
    const float t = TimeOf(i) - chordAt;
    // The vibrato deepens over 0.3 s, so the chord enters steady.
    const float vibrato = 1 + 0.006f * Sine(t * 5.5f) * std::min(1.0f, t / 0.3f);
    float v = 0;
    for (int k = 0; k < 3; ++k) v += voices[k].Next(Midi(chord[k]) * vibrato, Wave::Pulse);
    const float env = std::min(1.0f, t / 0.01f) * Tail(TimeOf(i), seconds, seconds - chordAt);
    // Added rather than assigned, because the last notes of the run may still be ringing.
    pcm.samples[i] += 0.25f * soft.Run(v) * env;
  }
  return Finish(std::move(pcm), 0.6f);
}

Pcm ZazActivated(float seconds) {
  Pcm pcm = Blank(seconds);
  const float sweep = seconds * 0.42f;
  Osc osc;
  LowPass soft;
  soft.Cutoff(3000);
  // The second test keeps the sweep inside the buffer when the clip is so short that rounding
  // matters.
  for (size_t i = 0; i < static_cast<size_t>(Samples(sweep)) && i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    const float hz = 200 * std::pow(6.0f, t / sweep);
    const float p = osc.phase;
    osc.Next(hz, Wave::Sine);
    // The fade is tied to the end of the sweep, not of the clip, leaving a short gap before the
    // first blip at half the length.
    const float env = std::min(1.0f, t / 0.01f) * Tail(t, sweep, 0.02f);
    pcm.samples[i] = env * soft.Run(0.7f * Sine(p) + 0.3f * Shape(Wave::Square, p));
  }
  const std::array<std::array<float, 2>, 2> blips{{{seconds * 0.5f, 88}, {seconds * 0.7f, 93}}};
  for (auto [start, note] : blips) {
    Partial(pcm, start, Midi(note), 0.7f, 0.04f);
    Partial(pcm, start, Midi(note) * 2, 0.2f, 0.03f);
  }
  return Finish(std::move(pcm), 0.6f);
}

Pcm SimulationChange(float seconds) {
  Pcm pcm = Blank(seconds);
  Noise noise(0x51b);
  Svf whoosh, body;
  Osc chord[3];
  const float notes[] = {57, 64, 69};
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = TimeOf(i);
    const float u = t / seconds;
    if (i % 16 == 0) {
      // Rises to 1 at 45% of the clip and returns to 0 at the end. At 22.5% it is 0.5, which puts
      // the squared whoosh at 1725 Hz and the body at 1700.
      const float up = u < 0.45f ? u / 0.45f : 1 - (u - 0.45f) / 0.55f;
      whoosh.Set(300 + 5700 * up * up, 2);
      body.Set(400 + 2600 * up, 1.5f);
    }
    whoosh.Run(noise.Next());
    float tone = 0;
    // The second and third voices are 0.3% and 0.6% sharp, so the chord shimmers instead of
    // locking.
    for (int k = 0; k < 3; ++k) tone += chord[k].Next(Midi(notes[k]) * (1 + 0.003f * static_cast<float>(k)), Wave::Saw);
    body.Run(tone);
    const float env = std::min(1.0f, u / 0.3f) * Tail(t, seconds, seconds * 0.55f);
    pcm.samples[i] = env * (0.7f * whoosh.band + 0.35f * body.low);
  }
  return Finish(std::move(pcm), 0.6f);
}

Pcm ZazMove(float seconds) {
  // A servo's whirr that loops: every tone makes whole cycles in the clip,
  // and the filter runs over two laps so the kept lap starts warm.
  Pcm pcm = Blank(seconds);
  const size_t n = pcm.samples.size();
  // Measured from the real sample count, as rounding can make it differ from `seconds` and the
  // loop has to close on whole samples.
  const float lap = static_cast<float>(n) / kRate;
  // Picks the nearest pitch that fits whole cycles: a lap of 0.97 s holds 106.7 cycles of 110 Hz,
  // so 107 are used, at about 110.3 Hz. At least one cycle is kept, or a short clip could round to
  // none.
  const float base = std::max(1.0f, std::round(110 * lap)) / lap;
  const float upper = std::max(1.0f, std::round(165 * lap)) / lap;
  const float wobble = std::max(1.0f, std::round(2.5f * lap)) / lap;
  Svf filter;
  filter.Set(900, 2);
  for (size_t i = 0; i < 2 * n; ++i) {
    const float t = static_cast<float>(i % n) / kRate;
    const float v =
        Shape(Wave::Saw, std::fmod(t * base, 1.0f)) + 0.35f * Shape(Wave::Square, std::fmod(t * upper, 1.0f));
    filter.Run(v);
    // The first lap only settles the filter and is thrown away. Both laps get the same input, so
    // the end of the kept one runs on into its own start.
    if (i >= n) pcm.samples[i - n] = filter.low * (0.75f + 0.25f * Sine(t * wobble));
  }
  // Sets the level without Finish, whose faded ends would be heard as a dip at every repeat.
  Normalize(pcm, 0.45f);
  return pcm;
}

}  // namespace zaz::content::sound::recipes
