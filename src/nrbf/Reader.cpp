/*
 * Runs a RecordReader over the bytes and turns a FormatError or a failed allocation into error
 * text; document is filled only when parsing finishes.
 */
#include "nrbf/Reader.h"

#include <new>

#include "nrbf/RecordReader.h"

namespace zaz::nrbf {

ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  ReadResult result;
  try {
    RecordReader reader(bytes, limits);
    result.document = reader.ReadStream();
  } catch (const FormatError& error) {
    result.error = error.what();
  } catch (const std::bad_alloc&) {
    result.error = "out of memory while reading";
  }
  return result;
}

}  // namespace zaz::nrbf
