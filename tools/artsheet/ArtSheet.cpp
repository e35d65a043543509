// artsheet OUTDIR [SHEET.png]
// Writes every picture of the art catalogue to OUTDIR/<name>.png, then a
// contact sheet (default OUTDIR/art-sheet.png) with each picture labelled and
// a small mock board that shows tiles, walls and pickups as the game tints
// and stacks them. Prints how long drawing the catalogue took.
//
// artsheet --skins SCENE.json SHEET.png
// The skin catalogue of the scene data in browsing order, each skin on a
// board tile with its name and price.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/Art.h"
#include "content/Png.h"
#include "content/Rgba.h"

using zaz::content::Art;
using zaz::content::Image;
using zaz::content::Rgba;

namespace {

// 5 x 7 capitals, digits and a few marks for the labels.
const char* Glyph(char ch) {
  // Each string holds 35 cells, seven rows of five from top to bottom, with '1' for a lit cell.
  // The table is built once, and the pointers handed out refer to literals, so they stay valid for
  // the whole run. The array size must grow with any added mark.
  static const std::array<std::pair<char, const char*>, 42> font{{
      {'A', "01110100011000111111100011000110001"}, {'B', "11110100011000111110100011000111110"},
      {'C', "01110100011000010000100001000101110"}, {'D', "11110100011000110001100011000111110"},
      {'E', "11111100001000011110100001000011111"}, {'F', "11111100001000011110100001000010000"},
      {'G', "01110100011000010111100011000101111"}, {'H', "10001100011000111111100011000110001"},
      {'I', "01110001000010000100001000010001110"}, {'J', "00111000100001000010000101001001100"},
      {'K', "10001100101010011000101001001010001"}, {'L', "10000100001000010000100001000011111"},
      {'M', "10001110111010110101100011000110001"}, {'N', "10001100011100110101100111000110001"},
      {'O', "01110100011000110001100011000101110"}, {'P', "11110100011000111110100001000010000"},
      {'Q', "01110100011000110001101011001001101"}, {'R', "11110100011000111110101001001010001"},
      {'S', "01111100001000001110000010000111110"}, {'T', "11111001000010000100001000010000100"},
      {'U', "10001100011000110001100011000101110"}, {'V', "10001100011000110001100010101000100"},
      {'W', "10001100011000110101101011010101010"}, {'X', "10001100010101000100010101000110001"},
      {'Y', "10001100010101000100001000010000100"}, {'Z', "11111000010001000100010001000011111"},
      {'0', "01110100011001110101110011000101110"}, {'1', "00100011000010000100001000010001110"},
      {'2', "01110100010000100010001000100011111"}, {'3', "11111000100010000010000011000101110"},
      {'4', "00010001100101010010111110001000010"}, {'5', "11111100001111000001000011000101110"},
      {'6', "00110010001000011110100011000101110"}, {'7', "11111000010001000100010000100001000"},
      {'8', "01110100011000101110100011000101110"}, {'9', "01110100011000101111000010001001100"},
      {'_', "00000000000000000000000000000011111"}, {'+', "00000001000010011111001000010000000"},
      {'.', "00000000000000000000000000110001100"}, {':', "00000011000110000000011000110000000"},
      {'/', "00001000010001000100010001000010000"}, {'-', "00000000000000011111000000000000000"},
  }};
  for (const auto& [c, bits] : font) {
    if (c == ch) return bits;
  }
  // Characters without an entry, such as the space or a lower case letter, give null, and the
  // caller has to check for it.
  return nullptr;
}

// An opaque picture to paint on, in pixels with y pointing down. Draw and Text both go through
// Blend, and Blend and the constructor go through Set, which writes full alpha. That is why Blend
// can treat what lies underneath as opaque. Later calls cover earlier ones.
class Sheet {
 public:
  Sheet(int w, int h, Rgba background) : image_(w, h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) Set(x, y, background);
    }
  }
  Image& image() { return image_; }

  // Draws `src` scaled into the box at (x, y, w, h), multiplied by `tint`,
  // with bilinear sampling and straight-alpha "over" blending.
  void Draw(const Image& src, float x, float y, float w, float h, Rgba tint = {1, 1, 1, 1}) {
    // The box is rounded outwards to whole pixels and cut to the sheet, so a box partly outside is
    // clipped and one fully outside draws nothing.
    int x0 = std::max(0, static_cast<int>(std::floor(x))), y0 = std::max(0, static_cast<int>(std::floor(y)));
    int x1 = std::min(image_.width, static_cast<int>(std::ceil(x + w)));
    int y1 = std::min(image_.height, static_cast<int>(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py) {
      for (int px = x0; px < x1; ++px) {
        // Maps the centre of the pixel into the source, where texel i has its centre at i + 0.5.
        // For a 64 pixel picture drawn 192 wide at x = 0, the first pixel gives 0.5 / 192 * 64 -
        // 0.5 = -0.33, slightly left of the first texel's centre.
        float u = (static_cast<float>(px) + 0.5f - x) / w * static_cast<float>(src.width) - 0.5f;
        float v = (static_cast<float>(py) + 0.5f - y) / h * static_cast<float>(src.height) - 0.5f;
        Rgba s = Sample(src, u, v);
        // The tint multiplies the straight colour after sampling, and its alpha fades the whole
        // picture.
        Blend(px, py, {s.r * tint.r, s.g * tint.g, s.b * tint.b, s.a * tint.a});
      }
    }
  }

  // (x, y) is the top left corner of the first letter, and a letter is 5 * scale by 7 * scale
  // pixels. Lines do not wrap; what runs over the edge is dropped by Blend.
  void Text(const std::string& text, int x, int y, int scale, Rgba color) {
    for (char ch : text) {
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which bytes above 127 may be where char is signed.
      const char* bits = Glyph(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
      if (bits) {
        for (int i = 0; i < 35; ++i) {
          // i % 5 is the column and i / 5 the row: cell 17 is column 2 of row 3.
          if (bits[i] != '1') continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) Blend(x + (i % 5) * scale + dx, y + (i / 5) * scale + dy, color);
          }
        }
      }
      // Five columns plus one of space. This also happens when there is no glyph, which is how a
      // space gets its width. At scale 4 a character takes 24 pixels.
      x += 6 * scale;
    }
  }

 private:
  static Rgba Texel(const Image& src, int x, int y) {
    // Positions outside the picture repeat the nearest edge texel, so borders keep their full
    // strength when a picture is enlarged.
    x = std::clamp(x, 0, src.width - 1);
    y = std::clamp(y, 0, src.height - 1);
    const uint8_t* p = src.At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  // Filtering is done on premultiplied values so clear texels add no colour.
  static Rgba Sample(const Image& src, float u, float v) {
    // floor rather than a plain cast, as u may be negative: -0.33 must give texel -1 with a
    // fraction of 0.67. A cast would give 0 and a negative weight.
    int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
    float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
    Rgba acc{};
    for (int k = 0; k < 4; ++k) {
      // The low bit of k picks the column and the high bit the row, so the four rounds visit a 2 x
      // 2 block whose weights add up to 1.
      int dx = k & 1, dy = k >> 1;
      float weight = (dx ? fu : 1 - fu) * (dy ? fv : 1 - fv);
      Rgba t = Texel(src, iu + dx, iv + dy);
      acc.r += t.r * t.a * weight;
      acc.g += t.g * t.a * weight;
      acc.b += t.b * t.a * weight;
      acc.a += t.a * weight;
    }
    // Back to straight colour. Opaque red and a clear texel at half weight each sum to red 0.5 and
    // alpha 0.5, which divides to full red at half alpha. With no alpha the sum stays zero and the
    // division is skipped.
    if (acc.a > 0) acc = {acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a};
    return acc;
  }
  // Does not check the position: callers must stay inside the picture, as the constructor's loops
  // and the test in Blend do.
  void Set(int x, int y, Rgba c) {
    uint8_t* p = image_.At(x, y);
    // Clamped before scaling, since a value above 1 would wrap around in a byte.
    p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
    p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
    p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    p[3] = 255;
  }
  void Blend(int x, int y, Rgba c) {
    // Off-sheet pixels are dropped here, which is what lets Text run past an edge. Fully clear
    // pixels change nothing and leave early.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || c.a <= 0) return;
    const uint8_t* p = image_.At(x, y);
    Rgba d{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    // White at alpha 0.25 over black gives 0.25, stored as 64.
    Set(x, y, {c.r * c.a + d.r * (1 - c.a), c.g * c.a + d.g * (1 - c.a), c.b * c.a + d.b * (1 - c.a), 1});
  }
  Image image_;
};

// The background of both kinds of sheet.
const Rgba kBoard = Rgba::Hex(0x0B0F1A);

// A 5 x 5 board at 1 world unit = `unit` px, stacked the way the scene does.
void MockBoard(Sheet& sheet, const Art& art, int left, int top, float unit) {
  const Rgba color1 = Rgba::Hex(0x1B2440), color2 = Rgba::Hex(0x243056);
  // A tile is three units wide, so the board takes 15 units each way. The caller has to reserve
  // that much room.
  const float tile = 3 * unit;
  // Centres a picture on a cell, sized by its own pixels per unit so that pictures keep their
  // relative sizes. Cells count from the bottom as in the world, while the sheet's y runs down: cy
  // = 4 is the top row.
  auto at = [&](int cx, int cy, const Image& img, float scale = 1, Rgba tint = {1, 1, 1, 1}) {
    float w = static_cast<float>(img.width) / img.pixelsPerUnit * unit * scale;
    float h = static_cast<float>(img.height) / img.pixelsPerUnit * unit * scale;
    float centreX = static_cast<float>(left) + (static_cast<float>(cx) + 0.5f) * tile;
    float centreY = static_cast<float>(top) + (static_cast<float>(4 - cy) + 0.5f) * tile;
    sheet.Draw(img, centreX - w / 2, centreY - h / 2, w, h, tint);
  };
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      bool wall = x == 3 && y == 3, breakable = x == 1 && y == 1, hole = x == 4 && y == 0;
      // A hole shows the bare background, so it gets no outline either.
      if (hole) continue;
      if (wall)
        at(x, y, *art.Find("tile_wall"));
      else if (breakable)
        at(x, y, *art.Find("tile_breakable"));
      else
        at(x, y, *art.Find("tile_basic"), 1, (x + y) % 2 ? color2 : color1);
      // After the tile, so that the outline lies on top of it.
      at(x, y, *art.Find("tile_outline"));
    }
  }
  // At 0.9 a rim of the tile stays visible around the marker. The markers come before the bomb,
  // which shares cell (0, 4) with one of them.
  at(0, 3, *art.Find("tile_danger"), 0.9f);
  at(1, 3, *art.Find("tile_danger"), 0.9f);
  at(0, 4, *art.Find("tile_danger"), 0.9f);
  at(1, 4, *art.Find("tile_danger"), 0.9f);
  at(0, 4, *art.Find("bomb"));
  at(3, 1, *art.Find("coin"));
  at(1, 2, *art.Find("shield"));
  at(2, 2, *art.Find("avatar_default"));
  // A laser left of row 2 firing right, its beam stopped by nothing.
  const Image& beam = *art.Find("laser_beam");
  // Two and a half tiles down is the middle of row 2, counted from either side.
  float rowY = static_cast<float>(top) + 2.5f * tile;
  float beamHeight = 0.6f * unit;
  // The two tile terms cancel, leaving the beam centred on rowY. It is painted after the pickups
  // and so crosses the shield and the avatar in this row.
  sheet.Draw(beam, static_cast<float>(left) - 0.4f * unit, rowY + tile - beamHeight / 2 - tile, 5 * tile, beamHeight);
  const Image& emitter = *art.Find("laser_emitter");
  float ew = 2 * unit;
  sheet.Draw(emitter, static_cast<float>(left) - 1.9f * unit - ew / 2, rowY - ew / 2, ew, ew);
  const Image& start = *art.Find("laser_start");
  // Last, so that it covers the beam's beginning: it spans 1.3 to 0.3 units left of the board, and
  // the beam starts at 0.4.
  sheet.Draw(start, static_cast<float>(left) - 1.3f * unit, rowY - 0.5f * unit, unit, unit);
}

// Labels use the sheet's capitals: accents are dropped, unknown marks skipped.
std::string Caption(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(std::toupper(c));
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      // In UTF-8 the lead byte 0xC3 covers the accented Latin letters U+00C0 to U+00FF. Lower case
      // lies 0x20 above upper case, hence two ranges per letter: 0x89 and 0xA9 are both an
      // accented E. Advancing i consumes the second byte, so it is not looked at again.
      const auto n = static_cast<unsigned char>(utf8[++i]);
      if ((n >= 0x80 && n <= 0x85) || (n >= 0xA0 && n <= 0xA5))
        out += 'A';
      else if ((n >= 0x88 && n <= 0x8B) || (n >= 0xA8 && n <= 0xAB))
        out += 'E';
      else if ((n >= 0x8C && n <= 0x8F) || (n >= 0xAC && n <= 0xAF))
        out += 'I';
      else if ((n >= 0x92 && n <= 0x96) || (n >= 0xB2 && n <= 0xB6))
        out += 'O';
      else if ((n >= 0x99 && n <= 0x9C) || (n >= 0xB9 && n <= 0xBC))
        out += 'U';
      else if (n == 0x87 || n == 0xA7)
        out += 'C';
    }
  }
  return out;
}

int SkinSheet(const std::string& catalogue, const std::string& path) {
  std::ifstream in(catalogue);
  // With exceptions turned off, bad input yields a discarded value instead of a throw. A file that
  // cannot be opened ends up there too, as it reads as empty.
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  // The key must be checked before it is read: operator[] on a const object has no defined result
  // for a missing key.
  if (scene.is_discarded() || !scene.contains("skins") || !scene["skins"].is_array()) {
    std::fprintf(stderr, "artsheet: no skin list in %s\n", catalogue.c_str());
    return 1;
  }
  const Art& art = Art::Get();
  const auto& skins = scene["skins"];
  const int columns = 5, cell = 300, label = 70;
  // Division rounded up: 11 skins need (11 + 4) / 5 = 3 rows.
  const int rows = (static_cast<int>(skins.size()) + columns - 1) / columns;
  Sheet sheet(columns * cell, rows * (cell + label) + 90, kBoard);
  sheet.Text("SKINS: " + std::to_string(skins.size()) + " IN BROWSING ORDER", 30, 30, 4, Rgba::Hex(0x8FA3C8));
  const Image* tile = art.Find("tile_basic");
  const Image* outline = art.Find("tile_outline");
  for (size_t i = 0; i < skins.size(); ++i) {
    const auto& skin = skins[i];
    // The key must be spelled exactly as in the scene data. The fallback applies to a missing key;
    // a value of another type throws.
    const Image* img = art.Find(skin.value("SkinSPrite", std::string()));
    const float x = static_cast<float>(static_cast<int>(i) % columns * cell);
    // Whole-number arithmetic first, then the cast. Skin 7 is in column 2 of row 1, so its cell
    // starts at (600, 460), below the 90 pixels kept for the heading.
    const float y = static_cast<float>(static_cast<int>(i) / columns * (cell + label) + 90);
    // Alternating by index also alternates from row to row, because the number of columns is odd.
    if (tile) sheet.Draw(*tile, x + 20, y + 20, 260, 260, Rgba::Hex(i % 2 ? 0x2A3866 : 0x1B2440));
    if (outline) sheet.Draw(*outline, x + 20, y + 20, 260, 260);
    if (img) sheet.Draw(*img, x + 50, y + 50, 200, 200);
    // At scale 4 the name is 28 pixels high and ends at 320, leaving a gap before the price at
    // 330. Both fit in the 370 pixels of cell and label.
    sheet.Text(Caption(skin.value("SkinName", std::string("?"))), static_cast<int>(x) + 24, static_cast<int>(y) + 292,
               4, Rgba::Hex(0x2BE6FF));
    sheet.Text(std::to_string(skin.value("Price", 0)), static_cast<int>(x) + 24, static_cast<int>(y) + 330, 3,
               Rgba::Hex(0xFFD23F));
  }
  if (!zaz::content::WritePng(sheet.image(), path)) return 1;
  std::printf("skin sheet: %s\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested first, because otherwise the option would be taken for the output directory.
  if (argc == 4 && std::string(argv[1]) == "--skins") return SkinSheet(argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: artsheet OUTDIR [SHEET.png]\n");
    return 2;
  }
  std::filesystem::path outDir = argv[1];
  std::filesystem::create_directories(outDir);
  std::string sheetPath = argc > 2 ? argv[2] : (outDir / "art-sheet.png").string();

  const Art& art = Art::Get();
  std::printf("catalogue painted in %.1f ms (threaded)\n", art.PaintAll());
  auto start = std::chrono::steady_clock::now();
  // The pictures are thrown away, since only the time matters. The names are painted one by one to
  // compare with the threaded figure above.
  for (const auto& name : art.Names()) (void)Art::Paint(name);
  double single = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("all pictures drawn again one after another in %.1f ms (one thread)\n", single);

  auto names = art.Names();
  bool ok = true;
  for (const auto& name : names) {
    const Image& img = *art.Find(name);
    // The write stands before && ok, so one failure does not stop the remaining pictures from
    // being written, while the exit code still reports it.
    ok = zaz::content::WritePng(img, (outDir / (name + ".png")).string()) && ok;
    const auto paintStart = std::chrono::steady_clock::now();
    (void)Art::Paint(name);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paintStart).count();
    std::printf("%-16s %4d x %-4d ppu %g%s  %.1f ms\n", name.c_str(), img.width, img.height, img.pixelsPerUnit,
                img.border ? (" border " + std::to_string(img.border)).c_str() : "", ms);
  }

  const int columns = 7, cell = 290, label = 30, boardUnit = 44;
  const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
  const int boardSize = 15 * boardUnit;
  // Of the extra 160 pixels, 60 lie above the board for its heading and 100 below it.
  const int width = columns * cell, height = rows * (cell + label) + boardSize + 160;
  Sheet sheet(width, height, kBoard);
  for (size_t i = 0; i < names.size(); ++i) {
    const Image& img = *art.Find(names[i]);
    int cx = static_cast<int>(i) % columns * cell, cy = static_cast<int>(i) / columns * (cell + label);
    // Large pictures shrink until the longer side is 220, for example 440 at 0.5. Smaller ones are
    // not enlarged here.
    float fit = std::min(1.0f, 220.0f / static_cast<float>(std::max(img.width, img.height)));
    // Even the largest of these, 64 pixels, comes to 192 and stays inside the 290 pixel cell.
    if (img.width <= 64 && img.height <= 64) fit = 3;  // small pieces shown enlarged
    float w = static_cast<float>(img.width) * fit, h = static_cast<float>(img.height) * fit;
    sheet.Draw(img, static_cast<float>(cx) + (cell - w) / 2, static_cast<float>(cy) + (cell - h) / 2 + 6, w, h);
    char caption[64];
    // Longer captions are cut to fit the buffer and still end with a zero.
    std::snprintf(caption, sizeof caption, "%s %dX%d", names[i].c_str(), img.width, img.height);
    sheet.Text(caption, cx + 10, cy + cell + 4, 2, Rgba::Hex(0x8FA3C8));
  }
  int boardTop = rows * (cell + label) + 60;
  sheet.Text("MOCK BOARD: TINTED TILES, WALLS, DANGER, PICKUPS, LASER", 40, boardTop - 40, 3, Rgba::Hex(0x8FA3C8));
  // The 260 pixels on the left hold the laser, which reaches 2.9 units, about 128 pixels, outside
  // the board.
  MockBoard(sheet, art, 260, boardTop, static_cast<float>(boardUnit));
  // Zaz as the interface stacks him: the frame, then the face over it.
  const Image& body = *art.Find("zaz_body");
  const Image& face = *art.Find("zaz_normal");
  float zx = static_cast<float>(260 + boardSize + 260), zy = static_cast<float>(boardTop + 20);
  sheet.Draw(body, zx, zy, static_cast<float>(body.width), static_cast<float>(body.height));
  sheet.Draw(face, zx + 40, zy + 20, static_cast<float>(face.width), static_cast<float>(face.height));
  sheet.Text("ZAZ: BODY + FACE", static_cast<int>(zx) + 120, boardTop - 40 + 0, 3, Rgba::Hex(0x8FA3C8));
  ok = zaz::content::WritePng(sheet.image(), sheetPath) && ok;
  std::printf("contact sheet: %s\n", sheetPath.c_str());
  return ok ? 0 : 1;
}
