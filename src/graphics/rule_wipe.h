// The rule wipe: the new background is uncovered through a rule picture, an 8-bit picture whose
// bytes are the rule values. Value 0 shows the new picture from the first step; as the steps go
// on, a window of `width` rule levels moves up the values: below it the new picture is shown,
// inside it fades in, above it stays hidden until the final frame.
#pragma once
#include <cstdint>

#include "graphics/sprite.h"

struct BmpView;

constexpr int32_t kRuleLevels = 256;

// dst[k] for the w x h rule bytes src[k]: 0 for value 0 and for values below base = step x (256
// / steps), (v - base) x 255 / width inside [base, base + width), 255 above. steps is clamped to
// 1..256; below 1 every byte is 0 (the final state).
void MakeRuleAlpha(uint8_t* dst, const uint8_t* src, int32_t w, int32_t h, int32_t width,
                   int32_t steps, int32_t step);
// The alpha of each of the 256 rule values at the step, as MakeRuleAlpha gives it.
void RuleAlphaTable(uint8_t alpha[kRuleLevels], int32_t width, int32_t steps, int32_t step);

// The new background of a wipe at its steps, shown as the MakeRuleAlpha bytes of the rule say
// (inside the picture but outside the rule: hidden until the final frame). Where nothing of the
// texture beyond the picture shows, the part of the picture the rule covers is drawn through the
// rule's bytes and the step's table, no texel rewritten, and the rest is not drawn; otherwise its
// texture's alpha is rewritten from the rule at each step, through scratch (a byte per pixel of
// the picture). The two show the same pixels.
class RuleWipeDraw {
 public:
  // rule: an 8-bit picture (its rows as they lie in memory) or nullptr; next, rule and scratch
  // stay in place while this lives.
  RuleWipeDraw(Sprite& next, const BmpView* rule, int32_t width, int32_t steps, uint8_t* scratch);
  void Step(int32_t step);
  void Draw(plat::GpuDevice* device, uint32_t colour);
  // The picture's alpha as the final frame shows it: opaque over the whole picture.
  void Finish();
  bool ThroughRule() const { return through_rule_; }

 private:
  Sprite& next_;
  const BmpView* rule_;
  int32_t width_, steps_;
  uint8_t* scratch_;
  bool through_rule_;
  uint8_t alpha_[kRuleLevels] = {};
};
