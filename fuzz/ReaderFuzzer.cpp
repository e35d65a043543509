// libFuzzer target for the save reader: any bytes must give a record or a
// clean error, and any record read must survive a write and a read again.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/save/GameDataCodec.h"
#include "nrbf/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  zaz::nrbf::ReadResult read = zaz::nrbf::Read(bytes);
  if (!read.ok() && read.error.empty()) std::abort();
  zaz::GameDataDecodeResult decoded = zaz::DecodeGameData(bytes);
  if (!decoded.ok()) {
    if (decoded.error.empty()) std::abort();
    return 0;
  }
  zaz::GameDataDecodeResult again = zaz::DecodeGameData(zaz::EncodeGameData(*decoded.data));
  if (!again.ok() || !(*again.data == *decoded.data)) std::abort();
  return 0;
}
