/*
 * Writes and reads a GameData as a .NET binary stream of one fixed shape, without the general
 * reader and writer. WriteRecord alone defines that shape and runs into three sinks: one measures
 * the buffer, one fills it, one compares with bytes already read. Decoding picks values out by
 * position, skips the constant parts, then writes the result over the input and accepts it only if
 * every byte agrees. An empty result means that the record does not fit this shape, not that it is
 * damaged.
 */
#include "game/save/GameDataLayout.h"

#include <array>
#include <cstring>
#include <string_view>

#include "game/save/GameDataCodec.h"
#include "nrbf/ByteReader.h"
#include "nrbf/Format.h"

namespace zaz {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// A record with more names than this goes the general way; real ones hold a
// handful of skins.
constexpr std::size_t kMostTexts = 64;

// The primitive is written only for members of kind Primitive; for the others its value is a
// filler.
struct MemberLayout {
  const char* name;
  BinaryType kind;
  PrimitiveType primitive;
};

// This order is the stream's order for names and types, and the values in WriteRecord and
// DecodeGameDataDirect follow it by hand. A member moved or added here must be moved or added
// there too.
constexpr std::array<MemberLayout, 15> kMembers = {{
    {"soundOn", BinaryType::Primitive, PrimitiveType::Boolean},
    {"musicOn", BinaryType::Primitive, PrimitiveType::Boolean},
    {"ZazOn", BinaryType::Primitive, PrimitiveType::Boolean},
    {"AlreadyPlayed", BinaryType::Primitive, PrimitiveType::Boolean},
    {"PlayerName", BinaryType::String, PrimitiveType::Int32},
    {"UnlockedSkinName", BinaryType::SystemClass, PrimitiveType::Int32},
    {"MoneyCount", BinaryType::Primitive, PrimitiveType::Int32},
    {"BestScore", BinaryType::Primitive, PrimitiveType::Int32},
    {"ActualSkinName", BinaryType::String, PrimitiveType::Int32},
    {"TotalScore", BinaryType::Primitive, PrimitiveType::Int32},
    {"TotalMoney", BinaryType::Primitive, PrimitiveType::Int32},
    {"TotalGame", BinaryType::Primitive, PrimitiveType::Int32},
    {"TraveledDistance", BinaryType::Primitive, PrimitiveType::Int32},
    {"LaserDeath", BinaryType::Primitive, PrimitiveType::Int32},
    {"VoidDeath", BinaryType::Primitive, PrimitiveType::Int32},
}};

std::uint8_t Byte(RecordType type) { return static_cast<std::uint8_t>(type); }
std::uint8_t Byte(BinaryType type) { return static_cast<std::uint8_t>(type); }
std::uint8_t Byte(PrimitiveType type) { return static_cast<std::uint8_t>(type); }

// Ids as the .NET formatter hands them out (see nrbf/ObjectIds.h): the counter
// moves on every look-up but a repeat of the one before, and equal texts
// share one string object.
class LayoutIds {
 public:
  std::int32_t NewObject() {
    // A new object breaks the run of repeats, so the same text just after it takes a number again.
    previousIsText_ = false;
    return next_++;
  }

  /// False when the table is full.
  bool Text(std::string_view text, std::int32_t& id, bool& isNew) {
    // A direct repeat leaves the counter alone: with 3 next, "a", "a", "b" get 3, 3 and 4.
    if (previousIsText_ && text == previous_) {
      id = previousId_;
      isNew = false;
      return true;
    }
    // The number is taken before the search, so finding an older text uses it up: with 3 next,
    // "a", "b", "a", "c" get 3, 4, 3 and 6.
    std::int32_t candidate = next_++;
    isNew = true;
    for (std::size_t i = 0; i < count_; ++i) {
      if (texts_[i] == text) {
        id = ids_[i];
        isNew = false;
        break;
      }
    }
    if (isNew) {
      if (count_ == kMostTexts) return false;
      texts_[count_] = text;
      ids_[count_++] = id = candidate;
    }
    previous_ = text;
    previousId_ = id;
    previousIsText_ = true;
    return true;
  }

 private:
  // Views into the record being written, which must stay unchanged while the ids are in use.
  std::array<std::string_view, kMostTexts> texts_{};
  std::array<std::int32_t, kMostTexts> ids_{};
  std::size_t count_ = 0;
  std::int32_t next_ = 1;
  std::string_view previous_;
  std::int32_t previousId_ = 0;
  bool previousIsText_ = false;
};

// The length is stored seven bits to a byte, low bits first: 127 takes one byte, 128 takes two and
// 16384 takes three.
std::size_t LengthPrefixSize(std::size_t length) {
  std::size_t size = 1;
  for (; length >= 0x80; length >>= 7) ++size;
  return size;
}

// Three places the layout goes: a count of its bytes, a buffer, and a
// comparison with bytes read.
struct CountingSink {
  // These sizes must match what BufferSink writes byte for byte, as the buffer is allocated from
  // them.
  std::size_t size = 0;
  void U8(std::uint8_t) { ++size; }
  void I32(std::int32_t) { size += 4; }
  void String(std::string_view text) { size += LengthPrefixSize(text.size()) + text.size(); }
};

// Has no bounds check: the buffer must be as large as CountingSink found for the same record.
struct BufferSink {
  std::uint8_t* at;
  void U8(std::uint8_t value) { *at++ = value; }
  void I32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  void String(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // The high bit says that another byte follows: 300 gives 0xAC, then 0x02.
    for (; length >= 0x80; length >>= 7) *at++ = static_cast<std::uint8_t>(length | 0x80);
    *at++ = static_cast<std::uint8_t>(length);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
};

// The first difference clears same for good. The position still moves on, but no byte is read
// after that, so it may run past the end.
struct ComparingSink {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  bool same = true;
  void U8(std::uint8_t value) {
    if (same && (at >= bytes.size() || bytes[at] != value)) same = false;
    ++at;
  }
  void I32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void String(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    for (; length >= 0x80; length >>= 7) U8(static_cast<std::uint8_t>(length | 0x80));
    U8(static_cast<std::uint8_t>(length));
    if (same && (at + text.size() > bytes.size() || std::memcmp(bytes.data() + at, text.data(), text.size()) != 0))
      same = false;
    at += text.size();
  }
  // The length must agree too, so bytes left over after the record count as a difference.
  bool Matched() const { return same && at == bytes.size(); }
};

// Header, library and the GameData class with its member types: the same
// bytes for every record (root 1, library 2).
template <class Sink>
void WritePrefix(Sink& out) {
  out.U8(Byte(RecordType::SerializedStreamHeader));
  out.I32(1);
  out.I32(-1);
  out.I32(1);
  out.I32(0);
  out.U8(Byte(RecordType::BinaryLibrary));
  out.I32(2);
  out.String(kGameDataLibrary);
  out.U8(Byte(RecordType::ClassWithMembersAndTypes));
  out.I32(1);
  out.String(kGameDataClass);
  out.I32(static_cast<std::int32_t>(kMembers.size()));
  // The format groups these by sort: all names, then all kinds, then the extra detail of the kinds
  // that need it. That is why there are three passes; a String member adds nothing in the last
  // one.
  for (const MemberLayout& member : kMembers) out.String(member.name);
  for (const MemberLayout& member : kMembers) out.U8(Byte(member.kind));
  for (const MemberLayout& member : kMembers) {
    if (member.kind == BinaryType::Primitive) out.U8(Byte(member.primitive));
    if (member.kind == BinaryType::SystemClass) out.String(kStringListClass);
  }
  // The class record ends with the id of its library, the one declared above.
  out.I32(2);
}

// The list's class record after its id: name, members and their types.
template <class Sink>
void WriteListClass(Sink& out) {
  out.String(kStringListClass);
  out.I32(3);
  out.String("_items");
  out.String("_size");
  out.String("_version");
  // One kind for each of the three members, then the primitive type of the two integers; a string
  // array has no further detail.
  out.U8(Byte(BinaryType::StringArray));
  out.U8(Byte(BinaryType::Primitive));
  out.U8(Byte(BinaryType::Primitive));
  out.U8(Byte(PrimitiveType::Int32));
  out.U8(Byte(PrimitiveType::Int32));
}

template <class Sink>
bool WriteText(Sink& out, LayoutIds& ids, std::string_view text) {
  std::int32_t id = 0;
  bool isNew = false;
  // The first use of a text writes it in full with its id, a later one just refers back to that
  // id.
  if (!ids.Text(text, id, isNew)) return false;
  if (isNew) {
    out.U8(Byte(RecordType::BinaryObjectString));
    out.I32(id);
    out.String(text);
  } else {
    out.U8(Byte(RecordType::MemberReference));
    out.I32(id);
  }
  return true;
}

template <class Sink>
bool WriteOptionalText(Sink& out, LayoutIds& ids, const std::optional<std::string>& text) {
  if (text) return WriteText(out, ids, *text);
  // A null takes no id, so the numbers after it are lower by one than with a text here.
  out.U8(Byte(RecordType::ObjectNull));
  return true;
}

template <class Sink>
void WriteNulls(Sink& out, std::int32_t count) {
  // Nulls are packed by count: none writes nothing, 1 takes one byte, 2 to 255 take two bytes, and
  // 256 or more take five.
  if (count == 1) {
    out.U8(Byte(RecordType::ObjectNull));
  } else if (count > 1 && count < 256) {
    out.U8(Byte(RecordType::ObjectNullMultiple256));
    out.U8(static_cast<std::uint8_t>(count));
  } else if (count >= 256) {
    out.U8(Byte(RecordType::ObjectNullMultiple));
    out.I32(count);
  }
}

// The whole stream, in the order the general writer gives it.
template <class Sink>
bool WriteRecord(Sink& out, const GameData& data) {
  // Ids depend on the order of these calls. With "a" as PlayerName and "b" as ActualSkinName, "a"
  // is 3, the list 4, "b" 5 and the list's array 6.
  LayoutIds ids;
  ids.NewObject();  // the record, 1
  ids.NewObject();  // its library, 2
  WritePrefix(out);
  out.U8(data.soundOn ? 1 : 0);
  out.U8(data.musicOn ? 1 : 0);
  out.U8(data.ZazOn ? 1 : 0);
  out.U8(data.AlreadyPlayed ? 1 : 0);
  if (!WriteOptionalText(out, ids, data.PlayerName)) return false;
  // The list gets its number here, where it is referred to, though its own record comes after the
  // last member.
  std::int32_t listId = ids.NewObject();
  out.U8(Byte(RecordType::MemberReference));
  out.I32(listId);
  out.I32(data.MoneyCount);
  out.I32(data.BestScore);
  if (!WriteOptionalText(out, ids, data.ActualSkinName)) return false;
  out.I32(data.TotalScore);
  out.I32(data.TotalMoney);
  out.I32(data.TotalGame);
  out.I32(data.TraveledDistance);
  out.I32(data.LaserDeath);
  out.I32(data.VoidDeath);

  auto size = static_cast<std::int32_t>(data.UnlockedSkinName.size());
  auto capacity = static_cast<std::int32_t>(StringListCapacity(data.UnlockedSkinName.size()));
  out.U8(Byte(RecordType::SystemClassWithMembersAndTypes));
  out.I32(listId);
  WriteListClass(out);
  std::int32_t itemsId = ids.NewObject();
  out.U8(Byte(RecordType::MemberReference));
  out.I32(itemsId);
  out.I32(size);
  // _version is written equal to the size. A file whose list has another _version fails the final
  // comparison and is not decoded here.
  out.I32(size);

  out.U8(Byte(RecordType::ArraySingleString));
  out.I32(itemsId);
  out.I32(capacity);
  for (const std::string& skin : data.UnlockedSkinName)
    if (!WriteText(out, ids, skin)) return false;
  // The array is as long as the list's capacity, so the unused slots are written as nulls: 3 names
  // in a capacity of 4 leave one.
  WriteNulls(out, capacity - size);
  out.U8(Byte(RecordType::MessageEnd));
  return true;
}

// Reads the values of the layout, trusting nothing: every step is bounded,
// and the record read is checked by writing it over the bytes afterwards.
class LayoutCursor {
 public:
  explicit LayoutCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  // Compares with what remains rather than adding to the position, so a huge count cannot wrap
  // around. Once ok_ is false it stays so, which lets callers read several values and check once.
  void Skip(std::size_t count) {
    if (count > bytes_.size() - at_)
      ok_ = false;
    else
      at_ += count;
  }
  std::uint8_t U8() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[at_++];
  }
  std::int32_t I32() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{U8()} << (8 * i);
    return static_cast<std::int32_t>(bits);
  }
  std::string_view String() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t byte = U8();
      // A 32-bit length needs at most five bytes, with shifts 0 to 28; a sixth is refused. A
      // longer spelling than needed, such as 0x80 0x00 for 0, gets through here but fails the
      // final comparison.
      if (!ok_ || shift > 28) return Failed();
      length |= std::uint32_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    if (length > bytes_.size() - at_) return Failed();
    // The text is not copied: the view points into the input and lasts only as long as it.
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    // The general reader mends bad UTF-8; such a file goes its way.
    if (!nrbf::IsWellFormedUtf8(text)) return Failed();
    return text;
  }

  /// A string value: a new string, a reference to one read before, or null.
  bool Text(std::optional<std::string_view>& text) {
    std::uint8_t record = U8();
    if (record == Byte(RecordType::ObjectNull)) {
      text.reset();
      return ok_;
    }
    // Both a new string and a reference have their id right after the record byte, so it is read
    // before they are told apart.
    std::int32_t id = I32();
    if (record == Byte(RecordType::BinaryObjectString)) {
      text = String();
      if (!ok_ || count_ == kMostTexts) return false;
      ids_[count_] = id;
      texts_[count_++] = *text;
      return true;
    }
    if (record != Byte(RecordType::MemberReference)) return false;
    // Only strings already read can be found, so a reference to a later one or to another object
    // is refused.
    for (std::size_t i = 0; i < count_; ++i) {
      if (ids_[i] == id) {
        text = texts_[i];
        return ok_;
      }
    }
    return false;
  }

 private:
  std::string_view Failed() {
    ok_ = false;
    return {};
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
  std::array<std::int32_t, kMostTexts> ids_{};
  std::array<std::string_view, kMostTexts> texts_{};
  std::size_t count_ = 0;
};

// Measured once from WritePrefix itself, so the decoder's skip follows any change to the prefix.
std::size_t PrefixSize() {
  static const std::size_t size = [] {
    CountingSink count;
    WritePrefix(count);
    return count.size;
  }();
  return size;
}

std::size_t ListClassSize() {
  static const std::size_t size = [] {
    CountingSink count;
    WriteListClass(count);
    return count.size;
  }();
  return size;
}

std::optional<std::string> Owned(const std::optional<std::string_view>& text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeGameDataDirect(const GameData& data) {
  CountingSink count;
  // Fails when the record has more than kMostTexts different texts. The second pass takes the same
  // path over the same data, so its result needs no check.
  if (!WriteRecord(count, data)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes(std::in_place, count.size);
  BufferSink out{bytes->data()};
  WriteRecord(out, data);
  return bytes;
}

std::optional<GameData> DecodeGameDataDirect(std::span<const std::uint8_t> bytes) {
  LayoutCursor in(bytes);
  in.Skip(PrefixSize());
  GameData data;
  // Any byte but 0 reads as true, yet a 2 would be written back as 1 and fail the comparison.
  data.soundOn = in.U8() != 0;
  data.musicOn = in.U8() != 0;
  data.ZazOn = in.U8() != 0;
  data.AlreadyPlayed = in.U8() != 0;
  std::optional<std::string_view> playerName, wornSkin;
  if (!in.Text(playerName)) return std::nullopt;
  // One record byte and a four-byte id.
  in.Skip(5);  // the list's reference
  data.MoneyCount = in.I32();
  data.BestScore = in.I32();
  if (!in.Text(wornSkin)) return std::nullopt;
  data.TotalScore = in.I32();
  data.TotalMoney = in.I32();
  data.TotalGame = in.I32();
  data.TraveledDistance = in.I32();
  data.LaserDeath = in.I32();
  data.VoidDeath = in.I32();
  in.Skip(5 + ListClassSize() + 5);  // the list's record, id and class; the items' reference
  std::int32_t size = in.I32();
  in.Skip(4 + 9);  // _version; the items' record, id and length
  // The size is checked before it is used to reserve memory. It counts repeats, unlike the
  // encoder's limit on different texts: 100 equal names can be written directly but are not read
  // back here.
  if (!in.ok() || size < 0 || static_cast<std::size_t>(size) > kMostTexts) return std::nullopt;

  // What the general reader spends on texts, one byte more for each copy.
  std::size_t text = 0;
  // References are charged as full copies, since each becomes a string of its own: three uses of a
  // ten-byte name cost 33.
  auto spend = [&](const std::optional<std::string_view>& value) {
    if (value) text += value->size() + 1;
  };
  spend(playerName);
  spend(wornSkin);
  data.UnlockedSkinName.reserve(static_cast<std::size_t>(size));
  for (std::int32_t i = 0; i < size; ++i) {
    std::optional<std::string_view> skin;
    // A null among the first size items has no place in a list of plain strings, so the record is
    // refused.
    if (!in.Text(skin) || !skin) return std::nullopt;
    spend(skin);
    data.UnlockedSkinName.emplace_back(*skin);
  }
  if (text > kLargestRecordText) return std::nullopt;
  data.PlayerName = Owned(playerName);
  data.ActualSkinName = Owned(wornSkin);

  // The skipped parts are checked here: prefix, ids, list class, _version, array length, trailing
  // nulls and end marker. A reading that went astray does not reproduce the input and is dropped.
  ComparingSink check{bytes};
  if (!WriteRecord(check, data) || !check.Matched()) return std::nullopt;
  return data;
}

}  // namespace zaz
