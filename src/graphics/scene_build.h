// Steps the engine's scene methods share: pictures made from the work image into a set, and the
// swap that makes the next set the one on screen.
#pragma once
#include <cstdint>

#include "graphics/gfx_engine.h"

constexpr uint32_t kSceneOpaque = 0xFFFFFFFFu;
constexpr int kBgChannel = 3;

// A slot record names a picture: neither empty nor "NULL".
bool SlotNamed(const char* name);

// The background from the work image: cleared, named, placed at the scroll position (its colour
// is left to the caller).
void BuildBackground(GfxEngine& gfx, Sprite& bg, const char* name);
// A character from the work image at x, y with the picture's placement words as offsets and
// draw-order key key (its colour is left to the caller).
void BuildCharacter(GfxEngine& gfx, OrderedSprite& ch, const char* name, int32_t x, int32_t y,
                    int32_t key);
// The end of a transition: with a named next background the on-screen one is cleared and the two
// swap; each on-screen character is cleared and swaps with its next one (the change pictures
// cleared); the background goes to the scroll position; every picture now on screen is opaque.
// always_background swaps the backgrounds even when the next one has no name.
void SwapInNextSet(GfxEngine& gfx, bool always_background = false);

// A transition time in tenths of a second scaled by the OVERLAP percentage (toward zero).
int32_t ScaledTime(int32_t time);
// The step length of the paced loops: half the OVERLAP percentage, in milliseconds.
uint32_t PacedStepMs();
// p - (p - target) x i / n: a position on its way to target at step i of n.
int32_t Toward(int32_t from, int32_t target, int64_t i, int64_t n);

// One step frame of an effect: draw() puts its pictures into the back buffer, the tail follows
// and the frame is presented (nothing when the device refuses the frame).
template <typename Draw>
void DrawStepFrame(GfxEngine& gfx, GfxEngine::Tail tail, Draw draw) {
  if (GfxEngine::BeginFrame() < 0) return;
  draw();
  gfx.DrawEffectTail(tail);
  gfx.EndFrame();
}
