// Save record speed: encode/decode in memory and save/load on disk, beside
// .NET's BinaryFormatter (mono, timed in-process) on the same record, and
// beside our general object-graph path. A side-by-side table follows the
// Google Benchmark output, with the heap allocations of one operation; set
// ZAZ_BENCH_NO_REFERENCE=1 to leave mono out.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include "CountingAllocator.h"

#include <atomic>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "../tests/nrbf/StreamBuilder.h"
#include "engine/Log.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/SaveWriter.h"
#include "nrbf/Reader.h"

namespace {

namespace fs = std::filesystem;

// Allocations made by one call of work.
template <class Work>
long AllocationsOf(Work work) {
  gAllocations = 0;
  gCounting = true;
  work();
  gCounting = false;
  return gAllocations.load();
}

// A player some weeks in: five skins, the worn one among them, a name.
zaz::GameData Record() {
  zaz::GameData data;
  data.soundOn = data.musicOn = data.ZazOn = data.AlreadyPlayed = true;
  data.PlayerName = "Zoé";
  data.UnlockedSkinName = {"Basic", "Ninja", "Robot", "Pirate", "Alien"};
  data.MoneyCount = 1234;
  data.BestScore = 87;
  data.ActualSkinName = "Ninja";
  data.TotalScore = 45678;
  data.TotalMoney = 9012;
  data.TotalGame = 345;
  data.TraveledDistance = 67890;
  data.LaserDeath = 300;
  data.VoidDeath = 45;
  return data;
}

// The same record in the reference program's text form (strings as UTF-8 hex).
constexpr const char* kRecordText =
    "soundOn=1\nmusicOn=1\nZazOn=1\nAlreadyPlayed=1\nPlayerName=s:5a6fc3a9\n"
    "UnlockedSkinName=s:4261736963,s:4e696e6a61,s:526f626f74,s:506972617465,s:416c69656e\n"
    "MoneyCount=1234\nBestScore=87\nActualSkinName=s:4e696e6a61\nTotalScore=45678\nTotalMoney=9012\n"
    "TotalGame=345\nTraveledDistance=67890\nLaserDeath=300\nVoidDeath=45\n";

void Encode(benchmark::State& state) {
  zaz::GameData data = Record();
  for (auto _ : state) benchmark::DoNotOptimize(zaz::EncodeGameData(data));
  state.counters["allocs"] =
      static_cast<double>(AllocationsOf([&] { benchmark::DoNotOptimize(zaz::EncodeGameData(data)); }));
}
BENCHMARK(Encode);

void Decode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = zaz::EncodeGameData(Record());
  for (auto _ : state) benchmark::DoNotOptimize(zaz::DecodeGameData(bytes));
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["allocs"] =
      static_cast<double>(AllocationsOf([&] { benchmark::DoNotOptimize(zaz::DecodeGameData(bytes)); }));
}
BENCHMARK(Decode);

// Hostile streams are turned down from their counts, before any work or
// memory in proportion to what they claim: these stay in microseconds.
std::vector<std::uint8_t> HostileStream(int which) {
  using zaz::nrbf::BinaryType;
  using zaz::nrbf::RecordType;
  StreamBuilder b;
  b.Header(1);
  switch (which) {
    case 0:  // two billion nulls in one run
      b.Record(RecordType::ArraySingleString)
          .I32(1)
          .I32(INT32_MAX)
          .Record(RecordType::ObjectNullMultiple)
          .I32(INT32_MAX);
      break;
    case 1:  // a 65536-cubed array
      b.Record(RecordType::BinaryArray)
          .I32(1)
          .U8(2)
          .I32(3)
          .I32(65536)
          .I32(65536)
          .I32(65536)
          .U8(static_cast<std::uint8_t>(BinaryType::String));
      break;
    default:  // classes nested a hundred thousand deep
      for (int i = 0; i < 100000; ++i)
        b.Record(RecordType::SystemClassWithMembers).I32(i + 1).String("C").I32(1).String("m");
      break;
  }
  return b.End().Bytes();
}

void RejectHostileStream(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = HostileStream(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zaz::nrbf::ReadResult read = zaz::nrbf::Read(bytes);
    if (read.ok()) state.SkipWithError("a hostile stream was read");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(RejectHostileStream)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

struct ScratchFolder {
  fs::path path = fs::temp_directory_path() / ("zaz-bench-save-" + std::to_string(::getpid()));
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// Dominated by the two fsyncs that make the save crash-safe.
void SaveToDisk(benchmark::State& state) {
  ScratchFolder folder;
  std::string path = zaz::SaveFilePath((folder.path / "files").string());
  zaz::GameData data = Record();
  zaz::Log log;
  for (auto _ : state) {
    if (!zaz::SaveGameDataFile(path, data, log)) state.SkipWithError("save failed");
    log.Clear();
  }
}
BENCHMARK(SaveToDisk)->Unit(benchmark::kMicrosecond);

// What a save costs the game's thread when the writer thread takes it (the
// window build): the record handed over, the disk left to the writer.
void SaveInBackground(benchmark::State& state) {
  ScratchFolder folder;
  std::string path = zaz::SaveFilePath((folder.path / "files").string());
  zaz::GameData data = Record();
  zaz::SaveWriter writer;
  for (auto _ : state) writer.Submit(path, data);
  writer.Flush();
  for (const auto& report : writer.TakeReports())
    if (!report.saved) state.SkipWithError("save failed");
}
BENCHMARK(SaveInBackground)->Unit(benchmark::kMicrosecond);

void LoadFromDisk(benchmark::State& state) {
  ScratchFolder folder;
  std::string path = zaz::SaveFilePath((folder.path / "files").string());
  zaz::Log log;
  zaz::SaveGameDataFile(path, Record(), log);
  zaz::GameData starting;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zaz::LoadGameDataFile(path, starting, log));
    log.Clear();
  }
}
BENCHMARK(LoadFromDisk)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration in nanoseconds for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the mean stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      double toNanoseconds = run.time_unit == benchmark::kMicrosecond   ? 1e3
                             : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                        : 1;
      nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime() * toNanoseconds;
      auto allocs = run.counters.find("allocs");
      if (allocs != run.counters.end()) allocations[run.run_name.function_name] = allocs->second.value;
    }
  }
  std::map<std::string, double> nanoseconds;
  std::map<std::string, double> allocations;
};

std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

// Builds tests/nrbf/Reference.cs and times BinaryFormatter on the record:
// {serialise ns, deserialise ns}, or negative values when mono is not there.
std::pair<double, double> ReferenceTimes(int count) {
  if (std::getenv("ZAZ_BENCH_NO_REFERENCE") ||
      std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
    return {-1, -1};
  }
  fs::path source = fs::path(__FILE__).parent_path().parent_path() / "tests/nrbf/Reference.cs";
  ScratchFolder folder;
  fs::path exe = folder.path / "Assembly-CSharp.exe";
  fs::path input = folder.path / "record.txt";
  std::ofstream(input) << kRecordText;
  RunCommand("mcs -nologo -out:" + Quote(exe.string()) + " " + Quote(source.string()) + " 2>&1");
  std::string output = RunCommand("mono " + Quote(exe.string()) + " bench " + Quote(input.string()) + " " +
                                  std::to_string(count) + " 2>&1");
  double serialise = -1, deserialise = -1;
  if (std::sscanf(output.c_str(), "serialize_ns=%lf deserialize_ns=%lf", &serialise, &deserialise) != 2) {
    std::cerr << "reference bench failed: " << output << "\n";
  }
  return {serialise, deserialise};
}

std::string Figure(double nanoseconds) {
  if (nanoseconds < 0) return "-";
  std::ostringstream text;
  text.precision(nanoseconds < 100 ? 3 : 0);
  text << std::fixed << nanoseconds;
  return text.str();
}

std::string Ratio(double ours, double theirs) {
  if (ours <= 0 || theirs < 0) return "-";
  std::ostringstream text;
  text.precision(1);
  text << std::fixed << theirs / ours << "x";
  return text.str();
}

void PrintTable(const TableReporter& reporter, std::pair<double, double> reference) {
  auto ours = [&](const char* name) {
    auto it = reporter.nanoseconds.find(name);
    return it == reporter.nanoseconds.end() ? -1.0 : it->second;
  };
  auto allocs = [&](const char* name) {
    auto it = reporter.allocations.find(name);
    return it == reporter.allocations.end() ? std::string("-") : std::to_string(static_cast<long>(it->second));
  };
  std::printf("\nSame record (%zu bytes), ns per operation (allocations per operation):\n",
              zaz::EncodeGameData(Record()).size());
  std::printf("  %-26s %12s %7s %24s %9s\n", "", "ours", "allocs", "BinaryFormatter (mono)", "ratio");
  std::printf("  %-26s %12s %7s %24s %9s\n", "write (encode/serialise)", Figure(ours("Encode")).c_str(),
              allocs("Encode").c_str(), Figure(reference.first).c_str(),
              Ratio(ours("Encode"), reference.first).c_str());
  std::printf("  %-26s %12s %7s %24s %9s\n", "read (decode/deserialise)", Figure(ours("Decode")).c_str(),
              allocs("Decode").c_str(), Figure(reference.second).c_str(),
              Ratio(ours("Decode"), reference.second).c_str());
  std::printf("  %-26s %12s\n", "save to disk, with fsync", Figure(ours("SaveToDisk")).c_str());
  std::printf("  %-26s %12s\n", "save, game thread's share", Figure(ours("SaveInBackground")).c_str());
  std::printf("  %-26s %12s\n", "load from disk", Figure(ours("LoadFromDisk")).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter, ReferenceTimes(100000));
  benchmark::Shutdown();
  return 0;
}
