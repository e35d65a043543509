// Speaks every line of voice.json into OUT/<hash>.wav (the names the game
// looks for, see content/sound/Voice.h) as Zaz sounds in the game: espeak-ng's
// French voice at one fixed pitch and speed, then a short effects chain by
// sox (silence trimmed, pitch down, a little chorus and a metal echo, a
// speaker's band-pass, 48 kHz, normalised). Without sox the game's own chain
// (Robotise) stands in. Both are deterministic, so a build is reproducible.
//
// Then writes OUT/manifest.json, the length of every file as it will play,
// which the scene reads for each line's length (window and headless alike).
//
//   voicelines --espeak PATH [--sox PATH] --lines voice.json --out DIR

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/sound/Voice.h"

namespace {

namespace fs = std::filesystem;
using zaz::content::sound::EncodeWav;
using zaz::content::sound::ReadWavFile;
using zaz::content::sound::Robotise;
using zaz::content::sound::VoiceFileName;

// Zaz's voice: one male French voice, a touch high and quick, the same for
// every line.
constexpr const char* kVoice = "fr+m3";
constexpr int kPitch = 42;
constexpr int kWordsPerMinute = 165;
// Dither off (-D) keeps the output the same from one build to the next.
constexpr const char* kEffects =
    "silence 1 0.01 0.3% reverse silence 1 0.01 0.3% fade t 0.03 reverse fade t 0.005 "
    "pitch -120 chorus 0.7 0.8 30 0.35 0.3 2.5 -t echo 0.8 0.85 6 0.25 overdrive 3 "
    "sinc 300-3600 rate 48k norm -1.5";
// The speaking pose trembles for the clip's length less 0.4 s.
constexpr double kShortest = 0.5;

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

/// Speaks one line into `wav`; its length as it will play, or -1.
double Speak(const std::string& espeak, const std::string& sox, const std::string& text, const fs::path& work,
             const fs::path& wav) {
  const fs::path textFile = work / "line.txt", raw = work / "raw.wav";
  std::ofstream(textFile) << text << "\n";
  if (!Run(Quoted(espeak) + " -v " + kVoice + " -p " + std::to_string(kPitch) + " -s " +
           std::to_string(kWordsPerMinute) + " -w " + Quoted(raw.string()) + " -f " + Quoted(textFile.string())))
    return -1;
  if (!sox.empty()) {
    if (!Run(Quoted(sox) + " " + Quoted(raw.string()) + " -D -b 16 " + Quoted(wav.string()) + " " + kEffects))
      return -1;
  } else {
    auto pcm = ReadWavFile(raw.string());
    if (!pcm || pcm->samples.empty()) return -1;
    const std::vector<uint8_t> bytes = EncodeWav(Robotise(*pcm));
    std::ofstream(wav, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto played = ReadWavFile(wav.string());
  return played && !played->samples.empty() ? played->seconds() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string espeak = "espeak-ng", sox, lines, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--espeak")
      espeak = argv[i + 1];
    else if (a == "--sox")
      sox = argv[i + 1];
    else if (a == "--lines")
      lines = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
  }
  if (lines.empty() || out.empty()) {
    std::cerr << "usage: voicelines --espeak PATH [--sox PATH] --lines voice.json --out DIR\n";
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
  const fs::path work = fs::path(out) / ".work";
  fs::create_directories(work);
  nlohmann::json manifest = nlohmann::json::object();
  std::set<std::string> made;
  int failures = 0;
  for (const auto& [list, entries] : data.items()) {
    if (!entries.is_array()) continue;
    for (const auto& line : entries) {
      // A line is its text; [text, seconds] from older data is read too.
      const nlohmann::json& t = line.is_array() && !line.empty() ? line[0] : line;
      if (!t.is_string()) continue;
      const std::string text = t.get<std::string>();
      const std::string file = VoiceFileName(text);
      if (!made.insert(file).second) continue;
      const double seconds = Speak(espeak, sox, text, work, fs::path(out) / file);
      if (seconds < 0) {
        std::cerr << "voicelines: could not speak \"" << text << "\"\n";
        ++failures;
        continue;
      }
      if (seconds < kShortest) {
        std::cerr << "voicelines: \"" << text << "\" lasts " << seconds << " s, shorter than " << kShortest << " s\n";
        ++failures;
      }
      manifest[file] = {{"text", text}, {"seconds", seconds}};
    }
  }
  fs::remove_all(work);
  // Files of lines that are gone from the data would only confuse a reader.
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".wav" && !made.count(entry.path().filename().string())) fs::remove(entry.path());
  fs::remove(fs::path(out) / "index.txt");
  if (failures) return 1;
  std::ofstream(fs::path(out) / "manifest.json.part") << manifest.dump(1) << "\n";
  fs::rename(fs::path(out) / "manifest.json.part", fs::path(out) / "manifest.json");
  return 0;
}
