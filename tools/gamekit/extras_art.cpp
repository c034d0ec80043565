#include "gamekit/extras_art.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "gamekit/pack_writer.h"
#include "gamekit/sheet_builder.h"
#include "gamekit/sound_writer.h"

namespace gamekit {

namespace {

// A framed button look: a border of the frame colour around the fill.
void Button(Image& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t fill,
            uint32_t frame) {
  FillRect(image, x, y, w, h, frame);
  FillRect(image, x + 2, y + 2, w - 4, h - 4, fill);
}

// Seven-bar digits are too much: a page digit is p small squares in a row.
void Digit(Image& image, int32_t x, int32_t y, int p) {
  FillRect(image, x, y, 24, 28, 0x202840);
  for (int k = 0; k < p; ++k) FillRect(image, x + 3 + 4 * k, y + 10, 3, 8, 0xF0F0FF);
}

// The list buttons of the three extras screens: the gallery, the scene list, the music room and
// return.
const char* const kListLabels[4] = {"ギャラリー", "シーン回想", "音楽鑑賞", "戻る"};

}  // namespace

Image ExtrasSheet() {
  Image sheet = SolidImage(400, 420, 0x000000);
  for (int k = 0; k < 4; ++k) {
    Button(sheet, 0, 24 * k, 272, 24, 0x283858, 0x6080C0);          // list buttons, resting
    Button(sheet, 0, 192 + 24 * k, 272, 24, 0x4868A8, 0xC0D8FF);    // and hovered
  }
  Button(sheet, 0, 96, 272, 24, 0x806020, 0xFFD080);   // the gallery's own button, current
  Button(sheet, 0, 120, 272, 24, 0x806020, 0xFFD080);  // the scene list's
  const int32_t xs[4] = {0, 36, 60, 84}, ws[4] = {36, 24, 24, 36};
  for (int k = 0; k < 4; ++k) {
    Button(sheet, xs[k], 288, ws[k], 20, 0x283858, 0x6080C0);
    Button(sheet, xs[k], 308, ws[k], 20, 0x4868A8, 0xC0D8FF);
  }
  FillRect(sheet, 120, 288, 280, 132, 0x303030);  // the placeholder of a locked cell
  FillDisc(sheet, 180, 300, 8, 0x606060);
  for (int p = 1; p <= 5; ++p) Digit(sheet, (p - 1) * 24, 328, p);
  // The labels over every look of the buttons: the lists and return, then the page buttons.
  SheetBuilder labelled(std::move(sheet));
  const auto label = [&](int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t size,
                         uint32_t colour) {
    SheetPiece p;
    p.shape = PieceShape::kFrame;  // no fill: only the label over the button
    p.x = x, p.y = y, p.w = w, p.h = h;
    p.label = text, p.labelSize = size, p.labelColour = colour;
    labelled.Add(p);
  };
  for (int k = 0; k < 4; ++k) {
    label(0, 24 * k, 272, 24, kListLabels[k], 16, 0xD8E0F8);
    label(0, 192 + 24 * k, 272, 24, kListLabels[k], 16, 0xFFFFFF);
  }
  label(0, 96, 272, 24, kListLabels[0], 16, 0xFFF0C0);
  label(0, 120, 272, 24, kListLabels[1], 16, 0xFFF0C0);
  const char* const pages[4] = {"≪", "＜", "＞", "≫"};
  for (int k = 0; k < 4; ++k) {
    label(xs[k], 288, ws[k], 20, pages[k], 14, 0xD8E0F8);
    label(xs[k], 308, ws[k], 20, pages[k], 14, 0xFFFFFF);
  }
  return labelled.image();
}

Image GalleryPage(int page) {
  Image image = SolidImage(600, 576, 0x000000);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 5; ++c) {
      const uint32_t hue = uint32_t(page * 53 + r * 29 + c * 17) & 0xFF;
      FillRect(image, c * 120, r * 144, 120, 90, 0x204000 | hue << 16 | (255 - hue));
      FillDisc(image, c * 120 + 60, r * 144 + 45, 24, 0xF0E0A0);
    }
  }
  return image;
}

Image ScenePage(int page) {
  Image image = SolidImage(600, 360, 0x000000);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 5; ++c) {
      const uint32_t hue = uint32_t(page * 41 + r * 23 + c * 31) & 0xFF;
      FillRect(image, c * 120, r * 90, 120, 90, hue << 16 | 0x3000 | (hue / 2));
      FillRect(image, c * 120 + 20, r * 90 + 60, 80, 10, 0xE0E0E0);
    }
  }
  return image;
}

// The music room's tracks: our own titles.
const char* const kTrackTitles[18] = {
    "星降る丘",       "夏の約束",     "夕暮れの道",   "ふたりの部屋", "風の便り",
    "遠い町の灯り",   "流れ星を数えて", "古い手紙",   "夜明け前",     "丘の上の天文台",
    "雨の日の記憶",   "追いかける影", "眠れない夜",   "百番目の願い", "きらめく空",
    "帰り道",         "おまけの時間", "夜空のむこうへ",
};

Image MusicSheet() {
  SheetBuilder sheet(1384, 644, 0x000000, false);
  for (int k = 0; k < 23; ++k) {
    const int32_t y = k * 28;
    const std::string title = k < 18 ? kTrackTitles[k] : "";  // rows 12..17: the right column
    const auto add = [&](int32_t x, uint32_t fill, uint32_t rim, uint32_t text) {
      SheetPiece p;
      p.x = x, p.y = y, p.w = 280, p.h = 28;
      p.shape = PieceShape::kRect;
      p.fill = fill, p.rim = rim, p.rimWidth = rim != fill ? 2 : 0;
      p.label = title, p.labelColour = text, p.labelSize = 16;
      sheet.Add(p);
    };
    add(0, 0x182030, 0x182030, 0x8090B0);  // the columns' resting looks
    add(280, 0x304870, 0xB0C8F0, 0xFFFFFF);
    add(560, 0x705020, 0xFFD890, 0xFFF0C0);
  }
  const int32_t ys[4] = {0, 24, 144, 72};
  for (int b = 0; b < 4; ++b) {
    for (int hover = 0; hover < 2; ++hover) {
      SheetPiece p;
      p.x = 840 + 272 * hover, p.y = ys[b], p.w = 272, p.h = 24;
      p.fill = hover != 0 ? 0x4868A8 : 0x283858;
      p.rim = hover != 0 ? 0xC0D8FF : 0x6080C0;
      p.rimWidth = 2;
      p.label = kListLabels[b];
      sheet.Add(p);
    }
  }
  return sheet.image();
}

bool WriteExtrasPictures(const std::string& folder) {
  mkdir((folder + "/CG").c_str(), 0755);
  auto write = [&](const std::string& name, const Image& image) {
    return WriteFileBytes(folder + "/CG/" + name + ".IAF", IafRecordOf(image, 0, 0, PackMode::Lzss));
  };
  bool ok = write("MENUCG00", GradientImage(800, 600, 0x101830, 0x302040)) &&
            write("MENUH00", GradientImage(800, 600, 0x102018, 0x203030)) &&
            write("MENUBGM", GradientImage(800, 600, 0x201010, 0x102030)) &&
            write("MENUXB", ExtrasSheet()) && write("MENUBGMB", MusicSheet());
  for (int p = 1; ok && p <= 5; ++p) {
    char name[24];
    std::snprintf(name, sizeof(name), "MenuCG%d1", p);
    if (p <= 4) ok = write(name, GalleryPage(p));
    std::snprintf(name, sizeof(name), "MenuH%d1", p);
    ok = ok && write(name, ScenePage(p));
  }
  return ok;
}

}  // namespace gamekit
