// The sdl presenter of the graphics device: the back buffer goes to the window, fitted as the
// device asks, on black, with the menu strip and its open menu above it. Three kinds:
//   Accelerated  an SDL streaming texture (ARGB8888) drawn by SDL's GPU renderer
//   Software     the same through SDL's software renderer
//   Reference    no renderer at all: a plain copy into the window's own surface
// The window code attaches its window; the presenter the device will most likely ask for is made
// then (Accelerated where a GPU renders, else Reference), so its set-up overlaps the rest of the
// start-up. Until a window is attached (and always in headless runs) the device captures its
// frames instead (gpu.h).
#pragma once
#include <cstdint>

#include "platform/gpu.h"

struct SDL_Window;

namespace plat {

// Presents into window from now on (nullptr detaches and frees the presenter's SDL objects).
void GpuAttachWindow(SDL_Window* window);
bool GpuWindowAttached();

// Whether the attached window can be presented through a GPU that is not a software
// rasteriser: a render node exists, Mesa is not told to render in software, and SDL has an
// accelerated renderer. True without a window (the device then only captures).
bool GpuWindowAccelerated();

// Makes the presenter of the given kind for the attached window (true at once when it exists
// already or no window is attached); false when it cannot be made.
bool GpuPreparePresenter(GpuPresenter presenter);
// Whether the given kind can stream the frame into the window (a streaming ARGB texture, or the
// window's surface for Reference). True without a window.
bool GpuPresenterStreams(GpuPresenter presenter);

// Shows width x height pixels (rows width * 4 bytes apart) in the attached window and hands the
// destination rectangle to the window (SetPresentTransform, window.h) for the mouse mapping.
// False when no window is attached (the caller captures the frame instead). An SDL failure
// shows nothing for this frame and still returns true. A frame equal to the one the window
// shows is not sent again.
// changed: the part that changed since the caller's last present (empty: nothing; nullptr: not
// known, the frame is compared); with an unscaled reference presenter only that part is sent.
bool GpuPresentToWindow(const uint32_t* pixels, int width, int height, GpuFit fit,
                        GpuPresenter presenter, const GpuRect* changed = nullptr);

// The window's contents were lost or changed size (exposed, shown, resized): the next present
// draws in full even when its frame equals the last one.
void GpuWindowDamaged();
// The renderer's textures are gone (its device or render targets were reset): made again at the
// next present, which sends the whole frame. Nothing without a presenter.
void GpuWindowTexturesLost();

// Shows the last frame again with the menu strip and its open menu as they are now (after the
// menu changed between frames). Nothing before the first frame.
void GpuRefreshWindow();

}  // namespace plat
