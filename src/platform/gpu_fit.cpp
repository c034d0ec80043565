// Where Present puts the game-size back buffer inside the window.
#include <algorithm>
#include <cmath>

#include "platform/gpu.h"

namespace plat {

GpuPresentTransform GpuComputePresentTransform(int gw, int gh, int aw, int ah, GpuFit fit) {
  GpuPresentTransform t;
  t.width = gw;
  t.height = gh;
  // Sizes of zero or less leave before the divisions below, with the game size kept as the result.
  if (gw <= 0 || gh <= 0 || aw <= 0 || ah <= 0) return t;
  switch (fit) {
    case GpuFit::Native:
      break;
    case GpuFit::Stretch:
      t.width = aw;
      t.height = ah;
      break;
    case GpuFit::Letterbox: {
      // The smaller ratio lets both sides fit: 640x480 in 1920x1080 takes min(3, 2.25), giving
      // 1440x1080 at offset (240, 0).
      double s = std::min(static_cast<double>(aw) / gw, static_cast<double>(ah) / gh);
      t.width = std::clamp(static_cast<int>(std::lround(gw * s)), 1, aw);
      t.height = std::clamp(static_cast<int>(std::lround(gh * s)), 1, ah);
      break;
    }
  }
  // Taken from the rounded size, so the two scales can differ slightly under Letterbox.
  t.scale_x = static_cast<float>(t.width) / gw;
  t.scale_y = static_cast<float>(t.height) / gh;
  // Negative when a Native picture exceeds the window: 1024 in 800 gives -112, an equal overhang
  // on both sides.
  t.offset_x = (aw - t.width) / 2;
  t.offset_y = (ah - t.height) / 2;
  return t;
}

}  // namespace plat
