/*
 * Uncovers a new background over the old scene by turning rule bytes into transparency, step by
 * step. TransitionWipe loads the rule, has SetBackground prepare the next set, then runs a paced
 * loop in which RuleWipeDraw::Step must come before Draw. Both drawing routes take their values
 * from RuleAlphaTable, where 0 means shown and 255 hidden. Finish makes the picture opaque before
 * the sets are swapped and the final frame is drawn.
 */
#include "graphics/rule_wipe.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "platform/byte_map.h"
#include "graphics/composition.h"
#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "script/transition_record.h"

namespace {

constexpr uint8_t kHidden = 255;

// The alpha bytes of the new background's picture, w x h, rows from the top of the texture: the
// rule's rows as they lie in memory where it covers the picture, hidden elsewhere (that part comes
// with the final frame).
void FillRuleAlpha(uint8_t* alpha, int32_t w, int32_t h, const BmpView* rule, int32_t width,
                   int32_t steps, int32_t step) {
  uint8_t table[kRuleLevels];
  RuleAlphaTable(table, width, steps, step);
  const plat::ByteMap map(table);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = alpha + static_cast<size_t>(y) * w;
    // Rows below the rule, or a null rule, give 0 and so a fully hidden row; an 800-wide picture
    // with a 640-wide rule has 640 bytes mapped and 160 hidden.
    const int32_t covered = rule != nullptr && y < rule->height ? std::min(w, rule->width) : 0;
    if (covered > 0) {
      map.Apply(row, rule->bits + static_cast<size_t>(y) * rule->width, static_cast<size_t>(covered));
    }
    std::memset(row + covered, kHidden, static_cast<size_t>(w - covered));
  }
}

// Whether the texture shows nothing beyond the top-left iw x ih: every texel outside is transparent.
bool OnlyTheImageShows(const plat::GpuTexture& tex, int32_t iw, int32_t ih) {
  if (iw > tex.Width() || ih > tex.Height()) return false;
  for (int32_t y = 0; y < tex.Height(); ++y) {
    const plat::GpuRowSpan& span = tex.RowSpan(y);
    // A row whose lo equals hi holds nothing to show; any other row must lie above ih and end at
    // or before iw.
    if (span.lo != span.hi && (y >= ih || span.hi > iw)) return false;
  }
  return true;
}

}  // namespace

RuleWipeDraw::RuleWipeDraw(Sprite& next, const BmpView* rule, int32_t width, int32_t steps, uint8_t* scratch)
    : next_(next),
      rule_(rule),
      width_(width),
      steps_(steps),
      scratch_(scratch),
      through_rule_(rule != nullptr && next.m_texture != nullptr &&
                    OnlyTheImageShows(*next.m_texture, next.iw, next.ih)) {}

void RuleWipeDraw::Step(int32_t step) {
  if (!through_rule_) {
    FillRuleAlpha(scratch_, next_.iw, next_.ih, rule_, width_, steps_, step);
    next_.SetAlphaFromMask(scratch_, next_.iw, next_.ih);
    return;
  }
  uint8_t hidden[kRuleLevels];
  RuleAlphaTable(hidden, width_, steps_, step);
  // The table counts how hidden a value is, while drawing through the mask takes opacity, so it is
  // inverted: value 0 has 0 there and 255 here.
  for (int v = 0; v < kRuleLevels; ++v) alpha_[v] = static_cast<uint8_t>(255 - hidden[v]);
}

void RuleWipeDraw::Draw(plat::GpuDevice* device, uint32_t colour) {
  if (through_rule_) {
    // The part of the picture beyond the rule stays hidden: it is not drawn.
    next_.DrawThroughMask(device, colour, rule_->bits, static_cast<size_t>(rule_->width), rule_->width,
                          rule_->height, alpha_);
  } else {
    next_.Draw(device, colour);
  }
}

void RuleWipeDraw::Finish() {
  std::memset(scratch_, 0, static_cast<size_t>(next_.iw) * static_cast<size_t>(next_.ih));
  next_.SetAlphaFromMask(scratch_, next_.iw, next_.ih);
}

void RuleAlphaTable(uint8_t alpha[kRuleLevels], int32_t width, int32_t steps, int32_t step) {
  if (steps < 1) {
    std::memset(alpha, 0, kRuleLevels);
    return;
  }
  steps = std::min(steps, kRuleLevels);
  // With steps 16, width 64 and step 4, base is 4 x 16 = 64 and top is 128, so value 96 gets 32 x
  // 255 / 64 = 127.
  const int64_t base = int64_t(step) * (kRuleLevels / steps);
  const int64_t top = base + width;  // first value above the window
  for (int64_t v = 0; v < kRuleLevels; ++v) {
    if (v == 0 || v < base) {
      alpha[v] = 0;
    } else if (v >= top) {
      alpha[v] = kHidden;
    } else {
      // Reached only with width above 0: otherwise top is not above base and the earlier branches
      // take each value.
      alpha[v] = static_cast<uint8_t>((v - base) * 255 / width);
    }
  }
}

void MakeRuleAlpha(uint8_t* dst, const uint8_t* src, int32_t w, int32_t h, int32_t width,
                   int32_t steps, int32_t step) {
  if (w <= 0 || h <= 0) return;
  uint8_t alpha[kRuleLevels];
  RuleAlphaTable(alpha, width, steps, step);
  plat::MapBytes(dst, src, static_cast<size_t>(w) * static_cast<size_t>(h), alpha);
}

int GfxEngine::TransitionWipe(const char* bg, const char* rule, TransitionRecord& record,
                              int32_t width, uint8_t steps) {
  ReportSceneCall("TransitionWipe", bg, rule, nullptr, &record, width, steps);
  uint32_t words[4];
  LoadImageComposedFrom(m_packs, m_cutBmp, sizeof(m_cutBmp), rule != nullptr ? rule : "",
                        m_ruleBmp, sizeof(m_ruleBmp), words[0], words[1], words[2], words[3]);
  // The record's copy only prepares the next background: its time would crossfade first.
  TransitionRecord prepare = record;
  prepare.time = -1;
  SetBackground(bg, prepare);

  StepLoop loop;
  int32_t cur[3];
  const int curCount = ListVisibleCharsA(cur);
  record.time = ScaledTime(record.time);
  Sprite& a = *m_sceneA.bg;
  Sprite& b = *m_sceneB.bg;
  // m_ruleMask holds one byte per pixel, so a picture too large for it is not wiped; the old scene
  // stays until the final frame.
  const bool hasNext = b.name[0] != '\0' && b.m_texture != nullptr && b.iw > 0 && b.ih > 0 &&
                       static_cast<size_t>(b.iw) * static_cast<size_t>(b.ih) <= sizeof(m_ruleMask);
  BmpView ruleView;
  const bool hasRule =
      ParseBmp(m_ruleBmp, sizeof(m_ruleBmp), &ruleView) && ruleView.bytesPerPixel == 1;
  RuleWipeDraw next(b, hasRule ? &ruleView : nullptr, width, steps, m_ruleMask);
  // A scaled time of 10 gives 20 steps; a steps value of 0 gives none and goes straight to the
  // final frame.
  const int64_t n = steps >= 1 ? 2 * static_cast<int64_t>(record.time) : 0;
  const uint32_t len = PacedStepMs();
  for (int64_t i = 0; i < n; ++i) {
    const StepLoop::Paced step = loop.PacedStep(i, len, record.waitKind);
    if (step == StepLoop::Paced::kEnd) break;
    if (step == StepLoop::Paced::kLate) continue;
    // With steps 16 and n 20 the last i, 19, gives 304 / 20 = 15, so the full count is never
    // reached; Finish shows the rest.
    if (hasNext) next.Step(static_cast<int32_t>(i * steps / n));
    DrawStepFrame(*this, Tail::kTransition, [&] {
      a.Draw(g_Device, kSceneOpaque);
      for (int k = 0; k < curCount; ++k) m_sceneA.ch[cur[k]]->Draw(g_Device, kSceneOpaque);
      // Drawn last, so the wipe covers the old characters as well as the old background.
      if (hasNext) next.Draw(g_Device, kSceneOpaque);
    });
  }
  if (hasNext) next.Finish();
  SwapInNextSet(*this);
  RenderFrame();
  StepLoop::Finish();
  return loop.Ended() ? 1 : 0;
}
