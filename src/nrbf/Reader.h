#pragma once
// Reads one MS-NRBF stream into a Document. It accepts the records a .NET
// BinaryFormatter writes for plain classes, strings and arrays, stays inside
// the buffer, and caps what absurd counts could make it allocate. Failures
// come back as text; nothing is thrown to the caller.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "nrbf/Document.h"

namespace zaz::nrbf {

struct ReadLimits {
  std::size_t maxValues = 1u << 20;  ///< members and array items, all objects together
  int maxDepth = 64;                 ///< records nested inside member values
  /// Takes a stream that stops after a whole top-level record with no
  /// MessageEnd (Document::messageEndMissing tells); refused otherwise.
  bool acceptMissingEnd = false;
};

struct ReadResult {
  std::optional<Document> document;
  std::string error;  ///< set when document is empty

  bool ok() const { return document.has_value(); }
};

ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace zaz::nrbf
