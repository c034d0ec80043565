// Shared set-up of the toolkit tests: a headless engine over a game folder with a button sheet,
// a log of every picture draw (name, place, colour, scale), and table builders.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/gfx_test_support.h"
#include "graphics/glyph_stub.h"
#include "graphics/picture_names.h"
#include "ui/label_tables.h"
#include "ui/panel.h"
#include "ui/panel_button.h"
#include "ui/static_pict.h"
#include "ui/text_button.h"

namespace uitest {

struct DrawCall {
  std::string name;
  float x, y;
  uint32_t colour;
  float sx, sy;
};
inline std::vector<DrawCall>& Draws() {
  static std::vector<DrawCall> draws;
  return draws;
}

// The button sheet "BTNS", 256 x 64, masked: column band k (32 pixels wide) has red 10 k + 10;
// row y has green y; the mask is 0 (opaque) except a transparent last column of each band.
inline gamekit::Image ButtonSheet() {
  gamekit::Image img = gamekit::SolidImage(256, 64, 0, true);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[2] = static_cast<uint8_t>(10 * (x / 32) + 10);
      p[1] = static_cast<uint8_t>(y);
      p[0] = static_cast<uint8_t>(x);
      img.Mask(x, y) = x % 32 == 31 ? 255 : 0;
    }
  }
  return img;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/BTNS.IAF", gamekit::IafRecordOf(ButtonSheet(), 0, 0)));
    engine_ = gfxtest::MakeEngine();
    engine_->SetTextStyle(1, 16, 400, 0x00FFFFFF, 0x00000000);
    gfxtest::SeedBlockGlyph(*engine_, gfxtest::kGlyphA, 16);
    g_LetterboxX = g_LetterboxY = 0;
    g_FontShadow = 1;
    g_FocusEdit = nullptr;
    Draws().clear();
    g_PictureDrawHook = [](const char* name, float x, float y, uint32_t colour, float sx, float sy) {
      Draws().push_back({name, x, y, colour, sx, sy});
    };
    sheet_ = folder_ + "/CG\\BTNS";
  }
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    engine_.reset();
    g_Gfx = nullptr;
    std::filesystem::remove_all(folder_);
  }

  // Table builders: one control per call.
  void Add(uint32_t type, ControlRect rect, ControlImageRect pic = {}) {
    types_.push_back(type);
    rects_.push_back(rect);
    pics_.push_back(pic);
  }
  void Build(Panel& panel, const std::vector<ControlGroup>& groups = {}) {
    panel.CreateControls(sheet_.c_str(), static_cast<int>(types_.size()), rects_.data(),
                         pics_.data(), types_.data(), static_cast<int>(groups.size()),
                         groups.empty() ? nullptr : groups.data());
  }
  template <typename T>
  static T* Control(Panel& panel, int i) {
    return static_cast<T*>(panel.Slot(i)->control);
  }
  size_t DrawsAt(float x, float y) const {
    size_t n = 0;
    for (const DrawCall& d : Draws()) n += d.x == x && d.y == y ? 1 : 0;
    return n;
  }

  std::string folder_;
  std::string sheet_;
  std::unique_ptr<GfxEngine> engine_;
  std::vector<uint32_t> types_;
  std::vector<ControlRect> rects_;
  std::vector<ControlImageRect> pics_;
};

// A picture rectangle of band k of the sheet, w x h from its top.
inline ControlImageRect Pic(int k, int32_t w = 30, int32_t h = 20, int alt = -1) {
  ControlImageRect r{{32 * k, 0, w, h}, {0, 0, 0, 0}};
  if (alt >= 0) r.alt = {32 * alt, 0, w, h};
  return r;
}

}  // namespace uitest
