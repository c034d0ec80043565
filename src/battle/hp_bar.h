// HpBar: the battle's vertical HP gauge, drawn over the scene while a battle runs. A frame picture
// and a 24 x 380 bar; HP lost clears bar rows from the top (one row per paced frame when effects
// are on and the game is not skipping, else all at once). A rise of HP is not shown until the bar
// is built again. One instance at a time, in g_HpBar (graphics/frame.h).
#pragma once
#include <cstdint>

#include "graphics/ordered_sprite.h"
#include "graphics/sprite.h"

constexpr int32_t kHpBarRows = 380;
constexpr int32_t kHpBarWidth = 24;

class HpBar {
 public:
  HpBar() = default;
  ~HpBar();
  HpBar(const HpBar&) = delete;
  HpBar& operator=(const HpBar&) = delete;

  // Cuts and makes each picture that is not built (a picture counts as built when it has a
  // name); placement and colour are set even when the cut fails, which leaves the name empty so
  // the next draw tries again.
  void Build();
  // While shown and no band picture is up: built when needed, then the frame and the bar.
  void Draw();
  // Both textures dropped and both names emptied: the next Draw builds them again.
  void Release();
  // Clears the rows the HP lost since the last update (see the file comment).
  void Update(int animate);
  void SetHp(int32_t hp, int32_t max);
  void SetAnimated(int32_t hp, int animate);
  // After a device reset: built again, the rows of the current HP cleared at once.
  void Recreate();

  // The rows HP hp of max clears: (max - hp) * 380 / max, 0..380; a full bar when max <= 0.
  static int32_t LostRows(int32_t hp, int32_t max);

  int32_t m_shown = 0;
  int32_t m_hp = 100;
  int32_t m_hpMax = 100;
  Sprite m_base;
  OrderedSprite m_bar;
  int32_t m_clearedRows = 0;

 private:
  bool Built() const { return m_base.name[0] != '\0' && m_bar.name[0] != '\0'; }
};
