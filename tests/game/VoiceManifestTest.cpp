// Zaz's lines last as long as their audio: the manifest written beside the
// spoken files gives each file's true length, and the scene (window and
// headless alike) gives each line that length.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "GameFixture.h"
#include "content/sound/Voice.h"
#include "scene/MainScene.h"

namespace zaz::testing {
namespace {

using nlohmann::json;

// Compares three sets of spoken lines: the strings in data/voice.json, the entries of
// manifest.json in the voice folder, and the clips that BuildMainScene creates. DataLines gathers
// the first as a set, so a text found in two lists counts once. The first test goes from the
// manifest to the wav files, then to the clips of the scene. The second builds the scene on an
// empty folder and looks at the lengths used without audio.
std::set<std::string> DataLines() {
  std::ifstream in(std::string(ZAZ_SOURCE_DIR) + "/data/voice.json");
  const json voice = json::parse(in);
  std::set<std::string> lines;
  for (const auto& [list, entries] : voice.items())
    if (entries.is_array())
      for (const json& line : entries) lines.insert(line.get<std::string>());
  return lines;
}

// A file that cannot be opened gives a null json, which the first test turns into a skip. One that
// opens but does not parse throws instead.
json Manifest(const std::string& folder) {
  std::ifstream in(folder + "/manifest.json");
  return in ? json::parse(in) : json();
}

TEST(VoiceManifest, GivesEveryLineTheLengthOfItsFile) {
  const std::string folder = DefaultVoiceFolder();
  const json manifest = Manifest(folder);
  if (manifest.is_null()) GTEST_SKIP() << "no spoken lines in this build (espeak-ng was missing)";
  const std::set<std::string> lines = DataLines();
  std::set<std::string> listed;
  for (const auto& [file, entry] : manifest.items()) {
    const std::string text = entry.at("text").get<std::string>();
    SCOPED_TRACE(text);
    listed.insert(text);
    EXPECT_EQ(file, content::sound::VoiceFileName(text));
    const auto pcm = content::sound::ReadWavFile(folder + "/" + file);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_NEAR(entry.at("seconds").get<double>(), pcm->seconds(), 1e-9);
    EXPECT_GT(pcm->seconds(), 0.5) << "the speaking pose trembles for the length less 0.4 s";
    EXPECT_LT(pcm->seconds(), 4.0) << "a spoken line is short";
    EXPECT_EQ(pcm->rate, 48000) << "played as it is, at the mixer's rate";
  }
  EXPECT_EQ(listed, lines) << "every line of the data is spoken, and nothing else";
  size_t wavs = 0;
  for (const auto& f : std::filesystem::directory_iterator(folder)) wavs += f.path().extension() == ".wav";
  EXPECT_EQ(wavs, manifest.size()) << "no stale files beside the manifest";

  Scene scene;
  const MainScene refs = BuildMainScene(scene);
  size_t checked = 0;
  // Clips with no manifest entry are passed over, so this loop alone would succeed without
  // matching a single clip. The count checked after it closes that gap.
  for (const AudioClipPtr& clip : refs.clips) {
    auto it = manifest.find(content::sound::VoiceFileName(clip->name));
    if (it == manifest.end()) continue;
    EXPECT_FLOAT_EQ(clip->length, it->at("seconds").get<float>()) << clip->name;
    ++checked;
  }
  EXPECT_EQ(checked, lines.size());
  EXPECT_FALSE(scene.log.Contains("sans fichier audio"));
}

TEST(VoiceManifest, ALineWithoutItsFileKeepsASaneLengthAndSaysSoOnce) {
  TempDir empty;
  Scene scene;
  MainSceneOptions options;
  options.voiceFolder = empty.path.string();
  const MainScene refs = BuildMainScene(scene, options);
  const std::set<std::string> lines = DataLines();
  for (const AudioClipPtr& clip : refs.clips)
    if (lines.count(clip->name)) {
      EXPECT_GE(clip->length, 1.0f) << clip->name;
      EXPECT_LE(clip->length, 4.5f) << clip->name;
    }
  // Adds one for each log line holding the message. The total must be 1 for the whole scene, not
  // one per clip.
  int said = 0;
  for (const std::string& line : scene.log.Lines()) said += line.find("sans fichier audio") != std::string::npos;
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace zaz::testing
