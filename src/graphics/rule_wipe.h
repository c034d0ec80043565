// The rule wipe: the new background is uncovered through a rule picture, an 8-bit picture whose
// bytes are the rule values. Value 0 shows the new picture from the first step; as the steps go
// on, a window of `width` rule levels moves up the values: below it the new picture is shown,
// inside it fades in, above it stays hidden until the final frame.
#pragma once
#include <cstdint>

constexpr int32_t kRuleLevels = 256;

// dst[k] for the w x h rule bytes src[k]: 0 for value 0 and for values below base = step x (256
// / steps), (v - base) x 255 / width inside [base, base + width), 255 above. steps is clamped to
// 1..256; below 1 every byte is 0 (the final state).
void MakeRuleAlpha(uint8_t* dst, const uint8_t* src, int32_t w, int32_t h, int32_t width,
                   int32_t steps, int32_t step);
// The alpha of each of the 256 rule values at the step, as MakeRuleAlpha gives it.
void RuleAlphaTable(uint8_t alpha[kRuleLevels], int32_t width, int32_t steps, int32_t step);
