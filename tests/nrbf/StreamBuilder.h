/*
 * Appends values to one ByteWriter in the order of the calls. Nothing checks that order, the ids
 * or the completeness of a record, which lets a test compose streams that break the format's
 * rules. The appending methods return the builder so that calls chain, and Bytes ends the chain by
 * taking the result out.
 */
#pragma once
// Hand-made MS-NRBF bytes for the reader tests: records the writer never
// produces, and broken ones.

#include <cstdint>
#include <string>
#include <vector>

#include "nrbf/ByteWriter.h"
#include "nrbf/Format.h"

class StreamBuilder {
 public:
  // The version can be overridden to make a header with another one than 1.0.
  StreamBuilder& Header(std::int32_t rootId, std::int32_t major = 1, std::int32_t minor = 0) {
    return Record(zaz::nrbf::RecordType::SerializedStreamHeader).I32(rootId).I32(-1).I32(major).I32(minor);
  }
  StreamBuilder& Record(zaz::nrbf::RecordType type) { return U8(static_cast<std::uint8_t>(type)); }
  StreamBuilder& U8(std::uint8_t value) {
    out_.U8(value);
    return *this;
  }
  StreamBuilder& I32(std::int32_t value) {
    out_.I32(value);
    return *this;
  }
  StreamBuilder& String(const std::string& text) {
    out_.String(text);
    return *this;
  }
  StreamBuilder& Library(std::int32_t id, const std::string& name) {
    return Record(zaz::nrbf::RecordType::BinaryLibrary).I32(id).String(name);
  }
  StreamBuilder& ObjectString(std::int32_t id, const std::string& text) {
    return Record(zaz::nrbf::RecordType::BinaryObjectString).I32(id).String(text);
  }
  StreamBuilder& End() { return Record(zaz::nrbf::RecordType::MessageEnd); }
  std::vector<std::uint8_t> Bytes() { return out_.Take(); }

 private:
  zaz::nrbf::ByteWriter out_;
};
