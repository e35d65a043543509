// libFuzzer target for the save reader: any bytes must give a record or a
// clean error, a record read must stay within the text bound however its
// strings are shared, and it must survive a write and a read again.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/save/GameDataCodec.h"
#include "nrbf/Reader.h"

namespace {

std::size_t TextBytes(const zaz::GameData& data) {
  std::size_t total =
      (data.PlayerName ? data.PlayerName->size() + 1 : 0) + (data.ActualSkinName ? data.ActualSkinName->size() + 1 : 0);
  for (const std::string& skin : data.UnlockedSkinName) total += skin.size() + 1;
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  zaz::nrbf::ReadResult read = zaz::nrbf::Read(bytes);
  if (!read.ok() && read.error.empty()) std::abort();
  zaz::GameDataDecodeResult decoded = zaz::DecodeGameData(bytes);
  if (!decoded.ok()) {
    if (decoded.error.empty()) std::abort();
    return 0;
  }
  if (TextBytes(*decoded.data) > zaz::kLargestRecordText) std::abort();
  zaz::GameDataDecodeResult again = zaz::DecodeGameData(zaz::EncodeGameData(*decoded.data));
  if (!again.ok() || !(*again.data == *decoded.data)) std::abort();
  return 0;
}
