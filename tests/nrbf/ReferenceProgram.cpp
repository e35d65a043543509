/*
 * Compiles a C# program with mcs when its executable is missing or older than the source, then
 * drives it under mono through shell command lines. Get comes first, because the object it returns
 * carries the executable path that Run puts into each command. Write, Read and Bench each form a
 * subcommand for Run, which gives back standard output and errors as one text, with "!!" marking
 * trouble. RecordText makes the text form that Write and Bench pass on in files.
 */
#include "ReferenceProgram.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Between single quotes the shell expands nothing, so just the quote itself needs care: it closes
// the string, adds an escaped quote and reopens it. The text it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Hex keeps commas and line breaks inside a name from being taken for separators of the text form.
// "Zoé" in UTF-8 becomes s:5a6fc3a9, and an empty string becomes a bare "s:", distinct from the
// "~" for null. The loop variable is unsigned because a negative char would index outside the
// digits.
std::string Hex(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string out = "s:";
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Optional(const std::optional<std::string>& text) { return text ? Hex(*text) : "~"; }

}  // namespace

std::optional<ReferenceProgram> ReferenceProgram::Get(std::string& why) {
  if (!OnPath("mcs") || !OnPath("mono")) {
    why = "mcs and mono are needed for the reference BinaryFormatter (Debian packages mono-mcs, mono-runtime)";
    return std::nullopt;
  }
  fs::path source = fs::path(ZAZ_SOURCE_DIR) / "tests/nrbf/Reference.cs";
  fs::path folder = fs::path(ZAZ_BUILD_DIR) / "nrbf-reference";
  fs::path exe = folder / "Assembly-CSharp.exe";
  std::error_code error;
  fs::create_directories(folder, error);
  bool fresh = fs::exists(exe, error) && fs::last_write_time(exe, error) >= fs::last_write_time(source, error);
  if (!fresh) {
    // Built under a private name and renamed, so parallel test runs never see half a file.
    // The assembly name comes from the -out file name, hence the subfolder.
    fs::path scratch = folder / ("build-" + std::to_string(::getpid()));
    fs::create_directories(scratch, error);
    std::string command = "mcs -nologo -out:" + Quote((scratch / "Assembly-CSharp.exe").string()) + " " +
                          Quote(source.string()) + " 2>&1";
    if (std::system(command.c_str()) != 0) {
      why = "mcs could not build " + source.string();
      return std::nullopt;
    }
    // The scratch folder lies inside the target folder, so the rename stays on one file system and
    // replaces an older executable in a single step.
    fs::rename(scratch / "Assembly-CSharp.exe", exe, error);
    fs::remove_all(scratch, error);
  }
  return ReferenceProgram(exe.string());
}

// The arguments reach the shell as they are, so callers must pass each path through Quote first.
std::string ReferenceProgram::Run(const std::string& arguments) const {
  std::string command = "mono " + Quote(exe_) + " " + arguments + " 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "!! popen failed";
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  int status = ::pclose(pipe);
  // This is the raw wait status, not the exit code: on Linux an exit code of 1 shows as 256. The
  // "!!" is what makes Write report failure.
  if (status != 0) output += "\n!! exit status " + std::to_string(status);
  return output;
}

bool ReferenceProgram::Write(const std::vector<std::pair<std::string, std::string>>& recordTextsAndFiles) const {
  std::string arguments = "write";
  for (const auto& [text, file] : recordTextsAndFiles) {
    std::string input = file + ".txt";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // mono starts.
    std::ofstream(input) << text;
    arguments += " " + Quote(input) + " " + Quote(file);
  }
  // One mono process handles the whole batch, so a single "!!" makes the result false for all its
  // records.
  return Run(arguments).find("!!") == std::string::npos;
}

std::map<std::string, std::string> ReferenceProgram::Read(const std::vector<std::string>& files) const {
  std::string arguments = "read";
  for (const std::string& file : files) arguments += " " + Quote(file);
  std::istringstream output(Run(arguments));
  std::map<std::string, std::string> texts;
  std::string line;
  // Points at the text being collected; map entries stay in place when others are added. Lines
  // before the first "== " header are dropped. "== a" followed by "x=1" gives texts["a"] the value
  // "x=1" plus a line break.
  std::string* current = nullptr;
  while (std::getline(output, line)) {
    if (line.rfind("== ", 0) == 0)
      current = &texts[line.substr(3)];
    else if (current)
      *current += line + "\n";
  }
  return texts;
}

std::string ReferenceProgram::Bench(const std::string& recordText, int count) const {
  fs::path input = fs::temp_directory_path() / ("zaz-reference-bench-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(input) << recordText;
  std::string output = Run("bench " + Quote(input.string()) + " " + std::to_string(count));
  std::error_code error;
  fs::remove(input, error);
  return output;
}

std::string ReferenceProgram::RecordText(const zaz::GameData& data, const std::string& extra) {
  std::ostringstream text;
  text << "soundOn=" << data.soundOn << "\nmusicOn=" << data.musicOn << "\nZazOn=" << data.ZazOn
       << "\nAlreadyPlayed=" << data.AlreadyPlayed << "\nPlayerName=" << Optional(data.PlayerName)
       << "\nUnlockedSkinName=";
  // An empty list leaves nothing after the equals sign, while a list of one empty string gives
  // "s:". The names "", "x", "" give "s:,s:78,s:".
  for (std::size_t i = 0; i < data.UnlockedSkinName.size(); ++i)
    text << (i ? "," : "") << Hex(data.UnlockedSkinName[i]);
  text << "\nMoneyCount=" << data.MoneyCount << "\nBestScore=" << data.BestScore
       << "\nActualSkinName=" << Optional(data.ActualSkinName) << "\nTotalScore=" << data.TotalScore
       << "\nTotalMoney=" << data.TotalMoney << "\nTotalGame=" << data.TotalGame
       << "\nTraveledDistance=" << data.TraveledDistance << "\nLaserDeath=" << data.LaserDeath
       << "\nVoidDeath=" << data.VoidDeath << "\n"
       << extra;
  return text.str();
}
