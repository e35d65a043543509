// Speaks every line of voice.json with espeak-ng into OUT/<hash>.wav (the
// names the game looks for, see content/sound/Voice.h) and writes
// OUT/index.txt: file, length in the data, spoken length, words a minute,
// text. A line that would run past its length (less a breath for the fade)
// is spoken again faster; one that still does not fit is reported and the
// tool fails, so the data gets a longer length.
//
//   voicelines --espeak PATH --lines voice.json --out DIR [--voice fr+robosoft]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/sound/Voice.h"

namespace {

namespace fs = std::filesystem;
using zaz::content::sound::ReadWavFile;
using zaz::content::sound::Robotise;
using zaz::content::sound::VoiceFileName;

constexpr int kWordsPerMinute = 165;
constexpr int kFastest = 330;
constexpr float kBreath = 0.15f;  // room left for the mixer's fade at the clip's end

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

/// Spoken length in seconds (silence at the ends left out), or -1.
float Speak(const std::string& espeak, const std::string& voice, int wpm, const fs::path& textFile,
            const fs::path& wav) {
  const std::string command = Quoted(espeak) + " -v " + Quoted(voice) + " -p 38 -s " + std::to_string(wpm) + " -w " +
                              Quoted(wav.string()) + " -f " + Quoted(textFile.string());
  if (std::system(command.c_str()) != 0) return -1;
  auto pcm = ReadWavFile(wav.string());
  if (!pcm || pcm->samples.empty()) return -1;
  return static_cast<float>(Robotise(*pcm).seconds());
}

}  // namespace

int main(int argc, char** argv) {
  std::string espeak = "espeak-ng", lines, out, voice = "fr+robosoft";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--espeak")
      espeak = argv[i + 1];
    else if (a == "--lines")
      lines = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--voice")
      voice = argv[i + 1];
  }
  if (lines.empty() || out.empty()) {
    std::cerr << "usage: voicelines --espeak PATH --lines voice.json --out DIR [--voice fr+robosoft]\n";
    return 2;
  }
  nlohmann::json data;
  try {
    std::ifstream in(lines);
    data = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    std::cerr << "voicelines: cannot read " << lines << ": " << e.what() << "\n";
    return 1;
  }
  fs::create_directories(out);
  const fs::path textFile = fs::path(out) / "line.txt";
  std::ofstream index(fs::path(out) / "index.txt.part");
  int failures = 0;
  for (const auto& [list, entries] : data.items()) {
    if (!entries.is_array()) continue;
    for (const auto& line : entries) {
      if (!line.is_array() || line.size() != 2 || !line[0].is_string() || !line[1].is_number()) continue;
      const std::string text = line[0].get<std::string>();
      const float length = line[1].get<float>();
      const fs::path wav = fs::path(out) / VoiceFileName(text);
      std::ofstream(textFile) << text << "\n";
      int wpm = kWordsPerMinute;
      float spoken = Speak(espeak, voice, wpm, textFile, wav);
      for (int tries = 0; spoken > length - kBreath && wpm < kFastest && tries < 3; ++tries) {
        wpm = std::min(kFastest, static_cast<int>(wpm * spoken / (length - kBreath) * 1.05f) + 1);
        spoken = Speak(espeak, voice, wpm, textFile, wav);
      }
      if (spoken < 0) {
        std::cerr << "voicelines: espeak-ng failed on \"" << text << "\"\n";
        ++failures;
        continue;
      }
      if (spoken > length - kBreath) {
        std::cerr << "voicelines: \"" << text << "\" needs " << spoken + kBreath << " s, voice.json gives " << length
                  << " s\n";
        ++failures;
      }
      char row[64];
      std::snprintf(row, sizeof row, "\t%.2f\t%.2f\t%d\t", length, spoken, wpm);
      index << wav.filename().string() << row << text << "\n";
    }
  }
  fs::remove(textFile);
  index.close();
  if (failures) return 1;
  fs::rename(fs::path(out) / "index.txt.part", fs::path(out) / "index.txt");
  return 0;
}
