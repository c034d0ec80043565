// The tones a picture is shown in: the built-in ones and the tone curves, over the colour BMP of
// a decoded picture (its mask behind it is left alone).
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/color_effects.h"
#include "graphics/picture_names.h"
#include "graphics/tone_curves.h"

namespace {

// SEPIA: the luma weights as single-precision constants, the sums and products in double; the
// three output factors (145/255, 200/255 and 240/255 to six places) are single-precision
// constants too. Each result is truncated toward zero. This is the one place of that precision.
constexpr float kLumaR = 0.298912f, kLumaG = 0.586611f, kLumaB = 0.114477f;
constexpr float kSepiaB = 0.568627f, kSepiaG = 0.784314f, kSepiaR = 0.941176f;

void Sepia(uint8_t* p) {
  const double s = p[2] * double(kLumaR) + p[1] * double(kLumaG) + p[0] * double(kLumaB);
  p[0] = static_cast<uint8_t>(static_cast<int>(s * double(kSepiaB)));
  p[1] = static_cast<uint8_t>(static_cast<int>(s * double(kSepiaG)));
  p[2] = static_cast<uint8_t>(static_cast<int>(s * double(kSepiaR)));
}

void Mono(uint8_t* p) {
  const uint8_t v = static_cast<uint8_t>((p[0] + p[1] + p[2] + 1) / 3);
  p[0] = p[1] = p[2] = v;
}

void RevMono(uint8_t* p) {
  const int v = p[2] * 298 / 1000 + p[1] * 587 / 1000 + p[0] * 114 / 1000;
  p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - v);
}

void Halve(uint8_t* p) {
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] >> 1);
}

void Black(uint8_t* p) { p[0] = p[1] = p[2] = 0; }
void White(uint8_t* p) { p[0] = p[1] = p[2] = 255; }

void Negative(uint8_t* p) {
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
}

// Red, green and blue tables of the curve buffer; pixels are stored blue, green, red.
void Curve(uint8_t* p) {
  p[0] = g_ToneCurve[512 + p[0]];
  p[1] = g_ToneCurve[256 + p[1]];
  p[2] = g_ToneCurve[p[2]];
}

using PixelTone = void (*)(uint8_t* p);

struct BuiltIn {
  const char* name;
  PixelTone tone;  // null: nothing
};
constexpr BuiltIn kBuiltIns[] = {
    {"NONE", nullptr},   {"NULL", nullptr}, {"MONO", Mono},   {"REVMONO", RevMono},
    {"TDOWN", Halve},    {"SEPIA", Sepia},  {"BLACK", Black}, {"WHITE", White},
    {"NEGA", Negative},
};

void EachPixel(uint8_t* bmp, size_t capacity, PixelTone tone) {
  BmpView view;
  if (!ParseBmp(bmp, capacity, &view) || view.bytesPerPixel != 3) return;
  ClearLastImageName();  // the picture changes in place
  uint8_t* p = bmp + (view.bits - bmp);
  const size_t bytes = view.RowBytes() * static_cast<size_t>(view.height);
  for (size_t i = 0; i < bytes; i += 3) tone(p + i);
}

}  // namespace

void ApplyEffect(const char* effectName, uint8_t* bmp, size_t capacity) {
  if (effectName == nullptr || bmp == nullptr) return;
  for (const BuiltIn& b : kBuiltIns) {
    if (std::strcmp(effectName, b.name) != 0) continue;
    if (b.tone != nullptr) EachPixel(bmp, capacity, b.tone);
    return;
  }
  if (LoadToneCurveFile(effectName, g_ToneCurve) == 0 &&
      LoadToneCurveFromPack(effectName, g_ToneCurve) == 0) {
    return;
  }
  EachPixel(bmp, capacity, Curve);
}
