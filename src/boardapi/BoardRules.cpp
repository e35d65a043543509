#include "boardapi/BoardRules.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

#if ZAZ_HAVE_ICU
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#endif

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
  // The last continuation byte sits at i + extra, so a sequence cut off by the end of the string
  // is refused before any byte past it is read.
  if (i + static_cast<size_t>(extra) >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
  // reach.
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
  // A failed newlocale leaves a null that is kept for the whole process, so each later call takes
  // the range below, less the signs 0xD7 (times) and 0xF7 (divide).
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

std::vector<char32_t> Decode(const std::string& s, bool& valid);

// Letters that draw nothing: a name made of them is a blank row, and one
// padded with them passes for another.
bool IsInvisibleFiller(char32_t cp) {
  return cp == 0x115F || cp == 0x1160 || cp == 0x3164 || cp == 0xFFA0 || cp == 0x2800 || cp == 0x180E || cp == 0x17B4 ||
         cp == 0x17B5 || cp == 0x034F || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2060 && cp <= 0x2064) ||
         cp == 0xFEFF || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0000 && cp <= 0xE01EF);
}

#if ZAZ_HAVE_ICU
std::u16string Utf16(const std::string& s) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), &status);
  std::u16string out(static_cast<size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, nullptr, s.data(), static_cast<int32_t>(s.size()),
                &status);
  return U_SUCCESS(status) ? out : std::u16string();
}

std::string Utf8(const std::u16string& s) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8(nullptr, 0, &length, reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()), &status);
  std::string out(static_cast<size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, nullptr, reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
              &status);
  return U_SUCCESS(status) ? out : std::string();
}

// One spoof checker, made once: a checker is safe to share once configured.
const USpoofChecker* Checker() {
  static USpoofChecker* checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* sc = uspoof_open(&status);
    uspoof_setChecks(sc, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
    uspoof_setRestrictionLevel(sc, USPOOF_HIGHLY_RESTRICTIVE);
    return U_SUCCESS(status) ? sc : nullptr;
  }();
  return checker;
}

// The name is what it looks like: its compatibility form is itself and the
// spoof checker finds no mixed scripts, mixed digits or invisible marks.
bool LooksLikeItself(const std::string& name) {
  const std::u16string text = Utf16(name);
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status) || !nfkc) return false;
  if (!unorm2_isNormalized(nfkc, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                           &status) ||
      U_FAILURE(status))
    return false;
  const USpoofChecker* sc = Checker();
  if (!sc) return false;
  const int32_t found = uspoof_check(sc, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                     nullptr, &status);
  return U_SUCCESS(status) && found == 0;
}
// Fullwidth and mathematical letters as the plain ones they stand for.
std::string CompatibilityForm(const std::string& text) {
  const std::u16string in = Utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status) || !nfkc || in.empty()) return text;
  std::u16string out(in.size() * 4 + 8, u'\0');
  const int32_t length =
      unorm2_normalize(nfkc, reinterpret_cast<const UChar*>(in.data()), static_cast<int32_t>(in.size()),
                       reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status)) return text;
  out.resize(static_cast<size_t>(length));
  return Utf8(out);
}
#else
std::string CompatibilityForm(const std::string& text) { return text; }

// Without the Unicode library: the fullwidth and mathematical letters are
// refused by range; scripts are not compared (the server checks them).
bool LooksLikeItself(const std::string& name) {
  bool valid = false;
  for (char32_t cp : Decode(name, valid))
    if ((cp >= 0xFF01 && cp <= 0xFF5E) || (cp >= 0x1D400 && cp <= 0x1D7FF)) return false;
  return valid;
}
#endif

std::vector<char32_t> Decode(const std::string& s, bool& valid) {
  std::vector<char32_t> out;
  valid = true;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t len = 0;
    if (!DecodeOne(s, i, cp, len)) {
      valid = false;
      // Stepping a single byte lets decoding pick up again at the next good sequence, which
      // CleanName relies on.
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
    if (!Allowed(cps[i]) || IsInvisibleFiller(cps[i])) return std::nullopt;
    Encode(cps[i], out);
  }
  if (!LooksLikeItself(out)) return std::nullopt;
  return out;
}

std::string NameSkeleton(const std::string& name) {
#if ZAZ_HAVE_ICU
  UErrorCode status = U_ZERO_ERROR;
  const std::u16string text = Utf16(name);
  std::u16string folded(text.size() * 3 + 1, u'\0');
  const int32_t foldedLength = u_strFoldCase(
      reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_SUCCESS(status) && Checker()) {
    folded.resize(static_cast<size_t>(foldedLength));
    std::u16string skeleton(folded.size() * 4 + 16, u'\0');
    const int32_t length = uspoof_getSkeleton(
        Checker(), 0, reinterpret_cast<const UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
        reinterpret_cast<UChar*>(skeleton.data()), static_cast<int32_t>(skeleton.size()), &status);
    if (U_SUCCESS(status)) {
      skeleton.resize(static_cast<size_t>(length));
      return Utf8(skeleton);
    }
  }
#endif
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string CleanName(const std::string& raw) {
  bool valid = false;
  std::vector<char32_t> kept;
  for (char32_t cp : Decode(CompatibilityForm(raw), valid)) {
    if (cp == '\t' || cp == 0xA0) cp = ' ';
    if (IsApostrophe(cp)) cp = '\'';
    if (!Allowed(cp) || IsInvisibleFiller(cp)) continue;
    if (cp == ' ' && (kept.empty() || kept.back() == ' ')) continue;
    kept.push_back(cp);
  }
  if (kept.size() > static_cast<size_t>(kMaxNameLength)) kept.resize(static_cast<size_t>(kMaxNameLength));
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  std::string out;
  for (char32_t cp : kept) Encode(cp, out);
  // Scripts mixed in a way no one writes have no fair form.
  if (!out.empty() && !ValidName(out)) return {};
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
