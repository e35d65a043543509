#pragma once
// Drives the C# reference (Reference.cs under mono): .NET's own
// BinaryFormatter writing and reading GameData files. Built once into the
// build folder and reused by every test process.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/save/GameData.h"

class ReferenceProgram {
 public:
  /// The compiled program, or empty with the reason in why (mcs or mono missing).
  static std::optional<ReferenceProgram> Get(std::string& why);

  /// Writes each record to its file; false if mono failed.
  bool Write(const std::vector<std::pair<std::string, std::string>>& recordTextsAndFiles) const;
  /// The record text mono reads from each file ("!! ..." when it cannot).
  std::map<std::string, std::string> Read(const std::vector<std::string>& files) const;
  /// "serialize_ns=... deserialize_ns=..." for count runs on the record.
  std::string Bench(const std::string& recordText, int count) const;

  /// The record as the program's text form; extra lines are appended as they are.
  static std::string RecordText(const zaz::GameData& data, const std::string& extra = "");

 private:
  explicit ReferenceProgram(std::string exe) : exe_(std::move(exe)) {}
  std::string Run(const std::string& arguments) const;

  std::string exe_;
};
