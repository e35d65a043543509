/*
 * Turns a game record into a compact byte string and back, and names its input kinds. Encode
 * appends the fields in one fixed order and ends with a checksum; Decode checks size, magic,
 * version and checksum first, then reads the same fields in the same order through a
 * bounds-checked cursor. The layout exists only as those two matching sequences, so a field added
 * to one must be added at the same place in the other, behind a version test. The data hash and
 * the trace are carried through without being judged here.
 */
#include "replay/Replay.h"

#include <cstring>

namespace zaz::replay {

namespace {

// Four separate chars, so there is no terminating zero and sizeof gives the 4 bytes written and
// compared.
constexpr char kMagic[4] = {'Z', 'A', 'Z', 'R'};
// An input's kind takes the low 3 bits of its first number; kinds past the
// moves, pause, continue and the second chance are one escape and a byte.
constexpr uint8_t kEscape = 7;

// 32-bit FNV-1a over the first n bytes. The cast keeps bytes above 0x7F from being sign-extended
// into the upper bits.
uint32_t Checksum(const std::string& bytes, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= 16777619u;
  }
  return h;
}

// Low 7 bits go first, with the top bit set while more follow: 300 becomes 0xAC 0x02, and zero
// still takes one byte.
void PutVar(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

void PutFixed(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Signed numbers as zigzag, so a negative purse from an edited save stays small.
uint64_t Zig(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
// The low bit is the sign: negating it gives a mask of all zeros or all ones. 3 gives 1 ^
// 0xFFFFFFFF, which is -2.
int32_t Unzig(uint64_t z) {
  const auto v = static_cast<uint32_t>(z);
  return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

// Keeps a reference to the bytes, which must outlive it. at_ never passes end_, so the subtraction
// in Fixed can't wrap.
class Reader {
 public:
  Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
  bool Var(uint64_t& v, int maxBytes = 10) {
    v = 0;
    for (int i = 0; i < maxBytes; ++i) {
      if (at_ >= end_) return false;
      const auto b = static_cast<uint8_t>(bytes_[at_++]);
      v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) return true;
    }
    // The last permitted byte still announced another one.
    return false;
  }
  bool Fixed(uint64_t& v, int n) {
    if (end_ - at_ < static_cast<size_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[at_++])) << (8 * i);
    return true;
  }
  bool Int(int32_t& v) {
    uint64_t z = 0;
    if (!Var(z, 5) || z > 0xFFFFFFFFull) return false;
    v = Unzig(z);
    return true;
  }
  size_t at() const { return at_; }

 private:
  const std::string& bytes_;
  size_t end_;
  size_t at_ = 0;
};

// Encode and Decode both ask this, so they agree on which kinds carry the two extra numbers.
bool HasValues(InputKind k) { return k == InputKind::Screen; }

}  // namespace

std::string Encode(const Record& r) {
  std::string out(kMagic, sizeof kMagic);
  out.push_back(static_cast<char>(r.version));
  PutFixed(out, r.dataHash, 8);
  for (uint64_t part : r.seed) PutFixed(out, part, 8);
  out.push_back(static_cast<char>((r.settings.soundOn ? 1 : 0) | (r.settings.musicOn ? 2 : 0) |
                                  (r.settings.zazOn ? 4 : 0) | (r.settings.afterAGame ? 8 : 0)));
  // A version 1 record is written without this byte, as Decode expects of it.
  if (r.version >= 2) out.push_back(static_cast<char>(r.priceStep));
  PutFixed(out, r.screenWidth, 2);
  PutFixed(out, r.screenHeight, 2);
  PutVar(out, Zig(r.purse));
  PutVar(out, Zig(r.bestScore));
  PutVar(out, Zig(r.score));
  PutVar(out, Zig(r.coins));
  PutVar(out, r.steps);
  PutFixed(out, r.trace, 8);
  PutVar(out, r.inputs.size());
  uint32_t last = 0;
  for (const Input& in : r.inputs) {
    // A step lower than the previous one would wrap to a huge gap, which Decode then refuses as
    // past the end.
    const uint64_t gap = in.step - last;  // the encoder is handed inputs in order
    last = in.step;
    const auto kind = static_cast<uint8_t>(in.kind);
    // Left, 10 steps after the last input, is 10 << 3 | 2 = 82, a single byte; gaps up to 15 fit
    // in one. Screen (8) writes 7 here and then 1.
    PutVar(out, gap << 3 | (kind < kEscape ? kind : kEscape));
    if (kind >= kEscape) out.push_back(static_cast<char>(kind - kEscape));
    if (HasValues(in.kind)) {
      PutFixed(out, in.value, 2);
      PutFixed(out, in.value2, 2);
    }
  }
  PutFixed(out, Checksum(out, out.size()), 4);
  return out;
}

// `error` is written only on a refusal.
std::optional<Record> Decode(const std::string& bytes, std::string& error) {
  auto refuse = [&error](const std::string& why) -> std::optional<Record> {
    error = why;
    return std::nullopt;
  };
  if (bytes.size() > kMaxBytes) return refuse("record too large (" + std::to_string(bytes.size()) + " bytes)");
  if (bytes.size() < sizeof kMagic + 1 + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return refuse("not a game record");
  const auto version = static_cast<uint8_t>(bytes[sizeof kMagic]);
  if (version < kOldestVersion || version > kVersion)
    return refuse("record version " + std::to_string(version) + ", this game reads " + std::to_string(kOldestVersion) +
                  " to " + std::to_string(kVersion));
  // The minimum size checked above keeps this from going below zero and guarantees the five bytes
  // skipped later.
  const size_t body = bytes.size() - 4;
  uint64_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[body + i])) << (8 * i);
  if (stored != Checksum(bytes, body)) return refuse("checksum mismatch (a damaged, edited or truncated record)");

  Reader in(bytes, body);
  Record r;
  uint64_t v = 0, skip = 0;
  in.Fixed(skip, 5);  // magic and version, checked above
  r.version = version;
  if (!in.Fixed(r.dataHash, 8)) return refuse("truncated record");
  for (uint64_t& part : r.seed)
    if (!in.Fixed(part, 8)) return refuse("truncated record");
  if (!in.Fixed(v, 1) || v > 15) return refuse("bad settings");
  r.settings = {(v & 1) != 0, (v & 2) != 0, (v & 4) != 0, (v & 8) != 0};
  if (version >= 2) {
    if (!in.Fixed(v, 1)) return refuse("truncated record");
    r.priceStep = static_cast<uint8_t>(v);
  }
  if (!in.Fixed(v, 2)) return refuse("truncated record");
  r.screenWidth = static_cast<uint16_t>(v);
  if (!in.Fixed(v, 2)) return refuse("truncated record");
  r.screenHeight = static_cast<uint16_t>(v);
  if (!in.Int(r.purse) || !in.Int(r.bestScore) || !in.Int(r.score) || !in.Int(r.coins))
    return refuse("truncated record");
  if (!in.Var(v, 5) || v > 0xFFFFFFFFull) return refuse("truncated record");
  r.steps = static_cast<uint32_t>(v);
  if (!in.Fixed(r.trace, 8)) return refuse("truncated record");
  uint64_t count = 0;
  // Each input takes at least one byte, so a larger count can't be true; the test also bounds the
  // reserve below.
  if (!in.Var(count, 5) || count > bytes.size()) return refuse("bad input count");
  r.inputs.reserve(count);
  uint64_t step = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t head = 0;
    if (!in.Var(head, 6)) return refuse("truncated record");
    step += head >> 3;
    // Checked at every input, which also keeps the sum within 32 bits for the cast.
    if (step > r.steps) return refuse("an input past the game's end");
    Input input;
    input.step = static_cast<uint32_t>(step);
    uint64_t kind = head & 7;
    if (kind == kEscape) {
      uint64_t extra = 0;
      if (!in.Fixed(extra, 1)) return refuse("truncated record");
      kind += extra;
    }
    // An escaped kind can reach 262, so it is checked before the cast. A kind added after
    // SoundToggle must move this bound and extend the table in KindName.
    if (kind > static_cast<uint64_t>(InputKind::SoundToggle))
      return refuse("unknown input kind " + std::to_string(kind));
    input.kind = static_cast<InputKind>(kind);
    if (HasValues(input.kind)) {
      uint64_t a = 0, b = 0;
      if (!in.Fixed(a, 2) || !in.Fixed(b, 2)) return refuse("truncated record");
      input.value = static_cast<uint16_t>(a);
      input.value2 = static_cast<uint16_t>(b);
    }
    r.inputs.push_back(input);
  }
  if (in.at() != body) return refuse("bytes after the last input");
  return r;
}

const char* KindName(InputKind kind) {
  static const char* kNames[] = {"Up",   "Bottom", "Left",  "Right",  "Pause",       "Continue",   "SecondChance",
                                 "Menu", "Screen", "ZazOn", "ZazOff", "MusicToggle", "SoundToggle"};
  const auto i = static_cast<size_t>(kind);
  return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "?";
}

std::optional<InputKind> MoveKind(const std::string& word) {
  if (word == "Up") return InputKind::Up;
  if (word == "Bottom") return InputKind::Bottom;
  if (word == "Left") return InputKind::Left;
  if (word == "Right") return InputKind::Right;
  return std::nullopt;
}

// Passing an earlier result as h continues that hash: "a" then "b" gives the same value as "ab".
uint64_t Hash64(const std::string& text, uint64_t h) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace zaz::replay
