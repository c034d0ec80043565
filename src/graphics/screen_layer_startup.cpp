// The screen-wide text layer as start-up makes it (right after the engine) and shutdown deletes
// it. Kept apart from the layer's code so that the start-up tests can record these two calls.
#include "graphics/frame.h"
#include "graphics/text_layer.h"

void ScreenLayerCreate() {
  if (g_ScreenLayer == nullptr) g_ScreenLayer = new ScreenLayer();
}

void ScreenLayerDelete() {
  delete g_ScreenLayer;
  g_ScreenLayer = nullptr;
}
