// Effect commands over a colour-effect table as saved data may hold it: the command applied to
// the table and the scene layers, and the lookups of pictures on every channel before and after.
//
// Input: 1,540 bytes of the table (32 entries of 48 bytes) and its count (i32), zero-padded when
// the data is shorter, then the command text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/color_effects.h"
#include "script/scene_layers.h"

namespace {

constexpr size_t kTableBytes = sizeof(g_ColorEffects) + sizeof(int32_t);

void Lookups() {
  static const char* const files[] = {"CG\\CGA01", "CG\\EV0102", "X\\", "", "ALLEY", "CH1"};
  for (const char* file : files) {
    for (int channel = -1; channel <= 4; ++channel) {
      const int entry = FindEffect(file, channel);
      if (entry < -1 || entry >= kColorEffectSlots) __builtin_trap();
      if (strnlen(EffectNameAt(entry), kEffectToneField) >= size_t(kEffectToneField)) {
        __builtin_trap();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t table[kTableBytes] = {};
  std::memcpy(table, data, size < kTableBytes ? size : kTableBytes);
  std::memcpy(g_ColorEffects, table, sizeof(g_ColorEffects));
  std::memcpy(&g_ColorEffectCount, table + sizeof(g_ColorEffects), sizeof(int32_t));
  for (SceneLayer& l : g_SceneLayers) CopyNameCut(l.effect, sizeof(l.effect), "NULL");
  Lookups();
  const std::string text = size > kTableBytes
                               ? std::string(reinterpret_cast<const char*>(data) + kTableBytes,
                                             size - kTableBytes)
                               : std::string();
  ParseEffectCommand(text.c_str());
  for (const SceneLayer& l : g_SceneLayers) {
    if (strnlen(l.effect, sizeof(l.effect)) >= sizeof(l.effect)) __builtin_trap();
  }
  Lookups();
  return 0;
}
