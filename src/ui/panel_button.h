// PanelButton: the push button and the grouped toggle of a panel. The panel's background shows
// every button at rest, so a button draws only what differs from it: picture 0 (its hover look)
// while highlighted or in state 0, picture 1 (its "on" look) in state 1.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/ordered_sprite.h"

class PanelButton {
 public:
  uint32_t m_active = 0;       // 1 once a picture was set; an inactive button draws nothing
  int32_t m_state = -1;        // 0: picture 0 shown; 1: picture 1 shown; -1: nothing shown
  uint32_t m_enabled = 1;      // 0: hit testing passes it by
  uint32_t m_hasNormal = 0;    // picture 0 was made
  uint32_t m_pictureCount = 0;
  OrderedSprite m_pictures[2];
  int32_t m_w = 0, m_h = 0;    // of the last picture set

  // Picture k (0 or 1) from the image in part (size bytes), w x h, at (x, y), hidden; cut is
  // the cut's result (1: with its mask as alpha). An empty size makes no picture (for k = 0 the
  // button then has no normal picture). name: the sheet the picture was cut from.
  void SetImage(int k, const uint8_t* part, size_t size, const char* name, int32_t x, int32_t y,
                int32_t w, int32_t h, int cut);
  // Picture k's image replaced.
  void ReloadImage(int k, const uint8_t* part, size_t size, int cut);
  void SetActive(int on) { m_active = on != 0 ? 1 : 0; }
  void Move(int32_t x, int32_t y);
  // 0: picture 0 shown, 1 hidden. 1 with two pictures: picture 1 shown, 0 hidden. Anything else
  // (1 with one picture too): state -1, both hidden.
  void SetState(int32_t s);
  // Each picture whose colour is not 0.
  void Draw();
  // Picture k opaque white whatever its colour, its extra offset back to (0, 0); then hidden,
  // unless the state is 1 and k is 1.
  void DrawHighlighted(int k);
};
