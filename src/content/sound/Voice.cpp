/*
 * Converts spoken lines between WAV bytes and mono float samples, and gives them their machine
 * sound. ReadWavFile loads a whole file and hands it to DecodeWav, which walks the chunks, checks
 * the format and averages the channels. Robotise takes such samples, brings them to the common
 * rate through Resample, then trims, modulates and levels them; EncodeWav turns samples back into
 * bytes. The text hash stands apart and only names files. The functions share no state, so each
 * call depends on its arguments alone, apart from the file that is read.
 */
#include "content/sound/Voice.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "content/sound/Synth.h"

namespace zaz::content::sound {

uint64_t TextHash(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) {
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise extend to 64 bits
    // of mostly ones and change the hash from platform to platform.
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string VoiceFileName(std::string_view text) {
  char name[32];
  // Zero padding keeps every name at 20 characters, so with the terminator it takes 21 of the 32
  // bytes.
  std::snprintf(name, sizeof name, "%016llx.wav", static_cast<unsigned long long>(TextHash(text)));
  return name;
}

namespace {

// The top byte is widened before its shift, since 0x80 << 24 does not fit a signed int. The caller
// must have four readable bytes at p.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float SampleAt(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    const uint32_t u = U32(p);
    float f;
    static_assert(sizeof f == sizeof u);
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  switch (bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
      return (static_cast<float>(p[0]) - 128) / 128;
    case 16:
      return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768;
    case 24: {
      int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      // Extends the sign by hand: 0xFFFFFF is 16777215, less 16777216 gives -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608;
    }
    case 32:
      return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
  }
  return 0;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::optional<Pcm> DecodeWav(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // The condition leaves room for a chunk header, so the subtraction in the clamp below cannot
  // wrap. Decoding waits until the walk ends, so the data chunk may come before the format.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + at;
    // espeak-ng writing to a pipe leaves the sizes at their maximum: clamp.
    const size_t size = std::min<size_t>(U32(chunk + 4), bytes.size() - at - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      if (format == 0xFFFE && size >= 26) format = U16(chunk + 32);  // extensible: the sub-format's tag
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // Chunks start on even offsets: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  const bool isFloat = format == 3 && bits == 32;
  const bool isInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  // A rate too large for int turns negative in the cast above and is refused here too.
  if (!data || channels <= 0 || rate <= 0 || !(isFloat || isInt)) return std::nullopt;
  const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
  Pcm pcm;
  pcm.rate = rate;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make two frames of 4
  // bytes. An empty data chunk gives an empty Pcm, not a failure.
  pcm.samples.resize(dataSize / frameBytes);
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += SampleAt(data + i * frameBytes + static_cast<size_t>(c) * static_cast<size_t>(bits / 8), bits, isFloat);
    pcm.samples[i] = sum / static_cast<float>(channels);
  }
  return pcm;
}

std::optional<Pcm> ReadWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeWav(bytes);
}

std::vector<uint8_t> EncodeWav(const Pcm& pcm) {
  std::vector<uint8_t> out;
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 100 samples make 200 data bytes, a size of 236
  // and a file of 244.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, static_cast<uint32_t>(pcm.rate));
  Put32(out, static_cast<uint32_t>(pcm.rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  // Full scale 1.0 becomes 32768, one more than 16 bits can hold, so it is clamped to 32767, while
  // -1.0 fits exactly.
  for (float s : pcm.samples)
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L))));
  return out;
}

Pcm Resample(const Pcm& pcm, int rate) {
  if (pcm.rate == rate || pcm.samples.empty() || rate <= 0) {
    Pcm same = pcm;
    same.rate = rate > 0 ? rate : pcm.rate;
    return same;
  }
  Pcm out;
  out.rate = rate;
  // Input samples per output sample: 24000 to 48000 Hz gives 0.5, so three samples become six,
  // read at 0, 0.5, 1 and on to 2.5. The last has no right neighbour and repeats the final sample.
  const double step = static_cast<double>(pcm.rate) / rate;
  const size_t n = static_cast<size_t>(static_cast<double>(pcm.samples.size()) / step);
  out.samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) * step;
    const size_t k = static_cast<size_t>(x);
    const float f = static_cast<float>(x - static_cast<double>(k));
    const float a = pcm.samples[k], b = k + 1 < pcm.samples.size() ? pcm.samples[k + 1] : a;
    out.samples[i] = a + (b - a) * f;
  }
  return out;
}

Pcm Robotise(const Pcm& spoken) {
  Pcm pcm = Resample(spoken, kSampleRate);
  // Trim what is below -50 dB at both ends, keeping 10 ms around the speech.
  const float floor = 0.003f * std::max(pcm.Peak(), 1e-6f);
  size_t first = 0, last = pcm.samples.size();
  while (first < last && std::abs(pcm.samples[first]) < floor) ++first;
  while (last > first && std::abs(pcm.samples[last - 1]) < floor) --last;
  const size_t keep = static_cast<size_t>(synth::Samples(0.01f));
  // Tested before subtracting because size_t would wrap below zero. A wholly silent line ends with
  // first at the end, so at most the 10 ms margin of it is left.
  first = first > keep ? first - keep : 0;
  last = std::min(pcm.samples.size(), last + keep);
  pcm.samples = std::vector<float>(pcm.samples.begin() + static_cast<std::ptrdiff_t>(first),
                                   pcm.samples.begin() + static_cast<std::ptrdiff_t>(last));
  // Ring modulation at 70 Hz, a third of the signal, and a short metal comb;
  // the low-pass takes off the images the linear resampling left above the
  // file's own band.
  std::vector<float> comb(static_cast<size_t>(synth::Samples(0.004f)), 0.0f);
  size_t c = 0;
  synth::Svf band;
  // The lower of the two rates sets the band: speech at 22050 Hz gives 9261 Hz, under its limit of
  // 11025.
  band.Set(0.42f * static_cast<float>(std::min(spoken.rate, kSampleRate)), 0.7f);
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = static_cast<float>(i) / synth::kRate;
    band.Run(pcm.samples[i]);
    const float x = band.low * (0.67f + 0.33f * synth::Sine(t * 70));
    // The slot still holds the output from one buffer length ago, so it must be read before it is
    // overwritten. Feeding back 0.3 makes the echoes fade as 0.3, 0.09, 0.027.
    const float y = x + 0.3f * comb[c];
    comb[c] = y;
    c = (c + 1) % comb.size();
    pcm.samples[i] = y;
  }
  synth::Declick(pcm);
  // Levelled last, as the comb's feedback can raise a peak up to 1 / (1 - 0.3), about 1.43 times.
  synth::Normalize(pcm, 0.9f);
  return pcm;
}

}  // namespace zaz::content::sound
