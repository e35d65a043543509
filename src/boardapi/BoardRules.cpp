#include "boardapi/BoardRules.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

namespace zaz::boardapi {

namespace {

// One UTF-8 sequence at s[i]: its code point and length, or none for a
// malformed, overlong or surrogate sequence.
bool DecodeOne(const std::string& s, size_t i, char32_t& cp, size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return cp = b0, len = 1, true;
  int extra = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0)
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0)
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0)
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  else
    return false;
  if (i + static_cast<size_t>(extra) >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  len = static_cast<size_t>(extra) + 1;
  return true;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Unicode letters through the C.UTF-8 character classes, made once and never
// changed (the process's own locale is left alone).
locale_t UnicodeClasses() {
  static const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return classes;
}

bool IsLetter(char32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return true;
  if (cp < 0x80) return false;
  if (locale_t l = UnicodeClasses()) return iswalpha_l(static_cast<wint_t>(cp), l) != 0;
  // Without the locale: the Latin letters French and its neighbours use.
  return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

// The apostrophe belongs to names (O'Brien, N'Diaye, d'Artagnan).
bool Allowed(char32_t cp) {
  return IsLetter(cp) || (cp >= '0' && cp <= '9') || cp == ' ' || cp == '-' || cp == '_' || cp == '.' || cp == '\'';
}

// What keyboards type for an apostrophe besides ': the right single quotation
// mark and the modifier letter apostrophe.
bool IsApostrophe(char32_t cp) { return cp == 0x2019 || cp == 0x02BC; }

std::vector<char32_t> Decode(const std::string& s, bool& valid) {
  std::vector<char32_t> out;
  valid = true;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t len = 0;
    if (!DecodeOne(s, i, cp, len)) {
      valid = false;
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace

std::optional<std::string> ValidName(const std::string& raw) {
  bool valid = false;
  std::vector<char32_t> cps = Decode(raw, valid);
  if (!valid) return std::nullopt;
  size_t begin = 0, end = cps.size();
  while (begin < end && cps[begin] == ' ') ++begin;
  while (end > begin && cps[end - 1] == ' ') --end;
  if (end == begin || end - begin > static_cast<size_t>(kMaxNameLength)) return std::nullopt;
  std::string out;
  for (size_t i = begin; i < end; ++i) {
    if (!Allowed(cps[i])) return std::nullopt;
    Encode(cps[i], out);
  }
  return out;
}

std::string CleanName(const std::string& raw) {
  bool valid = false;
  std::vector<char32_t> kept;
  for (char32_t cp : Decode(raw, valid)) {
    if (cp == '\t' || cp == 0xA0) cp = ' ';
    if (IsApostrophe(cp)) cp = '\'';
    if (!Allowed(cp)) continue;
    if (cp == ' ' && (kept.empty() || kept.back() == ' ')) continue;
    kept.push_back(cp);
  }
  if (kept.size() > static_cast<size_t>(kMaxNameLength)) kept.resize(static_cast<size_t>(kMaxNameLength));
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  std::string out;
  for (char32_t cp : kept) Encode(cp, out);
  return out;
}

bool ValidScore(int64_t score) { return score >= 0 && score <= kMaxScore; }

bool IsHexKey(const std::string& key, size_t length) {
  if (key.size() != length) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace zaz::boardapi
