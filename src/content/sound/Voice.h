#pragma once
// Zaz's voice: the lines are spoken at build time by espeak-ng and shaped by
// an effects chain into one WAV file a line, named by a hash of the line's
// text, with manifest.json giving each file's length (tools/voice writes
// them). The game plays a file as it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/sound/Sound.h"

namespace zaz::content::sound {

/// FNV-1a (64 bits) of the text's UTF-8 bytes: stable across builds.
uint64_t TextHash(std::string_view text);
/// The file a line is spoken into: 16 hex digits of TextHash and ".wav".
std::string VoiceFileName(std::string_view text);

/// Reads a RIFF WAV (PCM 8/16/24/32-bit or 32-bit float, any channels, any
/// rate) as mono at its own rate. Nothing for anything else.
std::optional<Pcm> DecodeWav(const std::vector<uint8_t>& bytes);
std::optional<Pcm> ReadWavFile(const std::string& path);
/// 16-bit mono WAV bytes.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);

/// Linear resampling to `rate`.
Pcm Resample(const Pcm& pcm, int rate);
/// The built-in effects chain, for builds without sox: leading and trailing
/// silence cut, at 48 kHz, ring-modulated a little for a machine's voice.
Pcm Robotise(const Pcm& spoken);

}  // namespace zaz::content::sound
