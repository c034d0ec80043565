#include "gamekit/battle_art.h"

#include <cstdio>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/sheet_builder.h"

namespace gamekit {
namespace {

constexpr uint8_t kClear = 255;

bool Write(const std::string& folder, const std::string& name, const Image& image) {
  return WriteBytes(folder + "/CG/" + name + ".IAF", IafRecordOf(image, 0, 0));
}

// A sheet of cells stacked downwards, one label each.
SheetBuilder LabelledCells(int32_t w, int32_t h, const std::vector<std::string>& labels,
                           uint32_t fill, uint32_t rim, int32_t labelSize) {
  SheetBuilder sheet(w, h * static_cast<int32_t>(labels.size()), 0, true, kClear);
  for (size_t i = 0; i < labels.size(); ++i) {
    SheetPiece p;
    p.x = 0;
    p.y = h * static_cast<int32_t>(i);
    p.w = w;
    p.h = h;
    p.fill = fill;
    p.rim = rim;
    p.rimWidth = 1;
    p.label = labels[i];
    p.labelSize = labelSize;
    sheet.Add(p);
  }
  return sheet;
}

}  // namespace

Image HpFrameImage() {
  // 48 x 396 around the bar, which sits 12 right and 8 down of the frame's corner.
  Image image = SolidImage(48, 396, 0x303848, true);
  FillRect(image, 2, 2, 44, 392, 0x8890A8, 0);
  FillRect(image, 4, 4, 40, 388, 0x202430, 0);
  FillRect(image, 10, 6, 28, 384, 0x101010, 0);
  return image;
}

Image HpBarImage() {
  // Deep red at the bottom to warm yellow at the top, a light edge on the left.
  Image image = SolidImage(24, 380, 0, true);
  for (int32_t y = 0; y < 380; ++y) {
    const int32_t t = y * 255 / 379;
    const uint32_t rgb = (0xE0u << 16) | (static_cast<uint32_t>(200 - t * 160 / 255) << 8) |
                         static_cast<uint32_t>(40 - t * 30 / 255);
    FillRect(image, 0, y, 24, 1, rgb, 0);
    FillRect(image, 1, y, 3, 1, rgb | 0x303030, 0);
  }
  return image;
}

namespace {

const char* const kButtonLabels[4] = {"一 ・ 薙ぎ払い", "二 ・ 迎え撃ち", "三 ・ 崩し", "四 ・ 奥義"};

// The buttons as the base shows them (plain) and as the sheet has them (lit, shown while hovered).
SheetPiece ButtonPiece(int i, int32_t x, int32_t y, bool lit) {
  SheetPiece p;
  p.x = x;
  p.y = y;
  p.w = 456;
  p.h = 40;
  p.fill = lit ? 0x4870B8 : 0x283C64;
  p.rim = lit ? 0xFFF0C0 : 0x8090B0;
  p.rimWidth = lit ? 2 : 1;
  p.label = kButtonLabels[i];
  p.labelColour = lit ? 0xFFFFFF : 0xC8D0E0;
  p.labelSize = 20;
  return p;
}

SheetBuilder BattlePanelBase() {
  SheetBuilder base(808, 600, 0, true, kClear);
  // The information box behind the style, the two actions and their numbers, and the box behind
  // the buttons: dark, half see-through, with a light rim.
  SheetPiece box;
  box.shape = PieceShape::kRect;
  box.fill = 0x101828;
  box.rim = 0xA0B0D0;
  box.rimWidth = 2;
  box.mask = 96;
  box.x = 160, box.y = 24, box.w = 496, box.h = 56;
  base.Add(box);
  box.x = 156, box.y = 132, box.w = 480, box.h = 208;
  base.Add(box);
  for (int i = 0; i < 4; ++i) base.Add(ButtonPiece(i, 168, 144 + 48 * i, false));
  return base;
}

}  // namespace

Image BattlePanelBaseImage() { return BattlePanelBase().image(); }

bool WriteBattlePictures(const std::string& folder) {
  bool ok = Write(folder, "QZB_HPBASE", HpFrameImage()) && Write(folder, "QZB_HPBAR", HpBarImage()) &&
            BattlePanelBase().WritePicture(folder, "QZBSEL_BASE");
  SheetBuilder buttons(456, 160, 0, true, kClear);
  for (int i = 0; i < 4; ++i) buttons.Add(ButtonPiece(i, 0, 40 * i, true));
  ok = ok && buttons.WritePicture(folder, "QZBSEL_BTN");
  const char* const styles[3][5] = {
      {"疾風の型", "烈火の型", "流水の型", "迅雷の型", "月影の型"},
      {"猛虎の型", "飛燕の型", "鉄壁の型", "幻影の型", "天狼の型"},
      {"紅蓮の型", "蒼穹の型", "白夜の型", "黒曜の型", "星辰の型"},
  };
  for (int b = 1; b <= 3; ++b) {
    const std::string charge = b == 3 ? "連撃" : "突進";
    char name[32];
    std::snprintf(name, sizeof(name), "QZBSEL_ACT%d", b);
    ok = ok && LabelledCells(92, 24, {"強打", charge, "受け流し", "回避", "必殺", "？？？"}, 0x402020,
                             0xE0A080, 16)
                   .WritePicture(folder, name);
    std::snprintf(name, sizeof(name), "QZSTYLE%d", b);
    ok = ok && LabelledCells(128, 20, std::vector<std::string>(styles[b - 1], styles[b - 1] + 5), 0x204030, 0x80E0B0, 16)
                   .WritePicture(folder, name);
  }
  SheetBuilder digits(132, 24, 0, true, kClear);
  for (int d = 0; d <= 10; ++d) {
    SheetPiece p;
    p.x = 12 * d;
    p.y = 0;
    p.w = 12;
    p.h = 24;
    p.shape = PieceShape::kRect;
    p.fill = 0x101828;
    p.label = d < 10 ? std::string(1, static_cast<char>('0' + d)) : "-";
    p.labelColour = 0xFFF0C0;
    p.labelSize = 20;
    digits.Add(p);
  }
  return ok && digits.WritePicture(folder, "QZB_NUM");
}

}  // namespace gamekit
