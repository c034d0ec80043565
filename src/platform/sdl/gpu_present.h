// The sdl presenter of the graphics device: the back buffer goes to an SDL streaming texture
// (ARGB8888) and is drawn into the window's renderer, fitted as the device asks, on black.
// The window code attaches its window; until then (and always in headless runs) the device
// captures its frames instead (gpu.h).
#pragma once
#include <cstdint>

#include "platform/gpu.h"

struct SDL_Window;

namespace plat {

// Presents into window from now on (nullptr detaches and frees the presenter's SDL objects).
// The window's existing renderer is used when it has one; otherwise the presenter makes one,
// accelerated or software as the device's GpuPresenter says.
void GpuAttachWindow(SDL_Window* window);
bool GpuWindowAttached();

// Shows width x height pixels (rows width * 4 bytes apart) in the attached window and hands the
// destination rectangle to the window (SetPresentTransform, window.h) for the mouse mapping.
// False when no window is attached (the caller captures the frame instead). An SDL failure
// shows nothing for this frame and still returns true.
bool GpuPresentToWindow(const uint32_t* pixels, int width, int height, GpuFit fit,
                        GpuPresenter presenter);

// Shows the last frame again with the menu strip and its open menu as they are now (after the
// menu changed between frames). Nothing before the first frame.
void GpuRefreshWindow();

}  // namespace plat
