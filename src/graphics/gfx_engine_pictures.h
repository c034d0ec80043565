// The engine's picture helpers outside the engine class: the click poll of the staff roll and the
// message layer's part in dimming the scene (GfxEngine::DimScene).
#pragma once
#include <cstdint>

class MsgLayer;

// The message layer's owner installs these while the layer exists (an empty entry does nothing;
// window_open empty counts as closed).
struct DimLinks {
  void (*set_msg_layer_shown)(MsgLayer* layer, int shown) = nullptr;
  int (*msg_window_open)() = nullptr;  // g_MsgWindowOpen
};
extern DimLinks g_DimLinks;

constexpr uint32_t kDimColour = 0xFF7F7F7Fu;
constexpr uint32_t kUndimColour = 0xFFFFFFFFu;

// Pumps the messages, then removes every pending mouse message one by one (pumping between them);
// 1 when one of them was a left-button release.
int CheckMouseClick();
