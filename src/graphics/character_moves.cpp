// Characters moving between the standing places, coming in and going out, and the slot
// bookkeeping that keeps the on-screen slots ordered.
//
// Character x values are offsets from the screen's centre line x 400 (the picture's placement
// words centre it), and the squeeze of ChangeCharacters and RemoveCharacters scales about that
// line: a game wider or narrower than 800 pixels places its characters off centre.
#include <algorithm>
#include <cstring>

#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "graphics/transition_sound.h"
#include "save/options.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"
#include "shell/game_state.h"

namespace {

// Position codes.
constexpr int32_t kCentre = 3;
constexpr int32_t kOffLeft = 101;
constexpr int32_t kOffRight = 102;
constexpr int32_t kBelow = 103;
constexpr int32_t kOnScreenCodes = 100;  // codes below stay on screen
constexpr int32_t kArrangeTime = 1;

bool Named(const char* name) { return name != nullptr && name[0] != '\0'; }
bool Holds(const OrderedSprite* s) { return s->name[0] != '\0'; }
bool Standard(int32_t code) { return code >= 1 && code <= 5; }

// Where a character that comes into the scene is made, by its start code.
int32_t PlaceX(int32_t code) {
  if (code == kOffLeft) return -g_ScreenWidth;
  if (code == kOffRight) return g_ScreenWidth;
  if (Standard(code) && code != kCentre) return g_CharX[code];
  return g_CharX[kCentre];
}

struct Point {
  int32_t x = 0, y = 0;
};

// A move's start or end point by its code; codes that name no place keep the present one.
Point PointOf(int32_t code, const OrderedSprite& s) {
  Point p{s.x, s.y};
  if (Standard(code)) {
    p.x = g_CharX[code];
  } else if (code == kOffLeft) {
    p.x = -(s.iw + s.dx);
  } else if (code == kOffRight) {
    p.x = s.dx + g_ScreenWidth;
  } else if (code == kBelow) {
    p.y = s.dy + s.y + g_ScreenHeight;
  }
  return p;
}

uint32_t RampIn(int64_t i, int64_t n) { return g_AlphaRamp[size_t(kAlphaRampSteps * i / n)]; }
uint32_t RampOut(int64_t i, int64_t n) {
  return g_AlphaRamp[size_t(kAlphaRampSteps - 1 - kAlphaRampSteps * i / n)];
}

// An effect's steps stop early when effects are off, the state says finish, or the player skips.
bool StopsEarly(const StepLoop& loop) {
  return g_EffectSpeed == 0 || loop.Finishing() || IsSkipping();
}

// The steps of a move, addition or removal: 2 x time steps (the time unscaled) of the pace of
// the paced loops, each the sound's step, the deadline, the frame (the background on its way to
// the scroll target, then draw(i, n)) and the wait; stopping early when effects are off, the
// state says finish or the player skips.
template <typename Draw>
void RunMoveSteps(GfxEngine& gfx, StepLoop& loop, int32_t time, Draw draw) {
  TransitionSound sound;
  sound.TakeOver();
  Sprite& bg = *gfx.m_sceneA.bg;
  const Point from{bg.x, bg.y};
  const int64_t n = 2 * static_cast<int64_t>(time);
  for (int64_t i = 0; i < n; ++i) {
    if (StopsEarly(loop)) {
      loop.Stop();
      break;
    }
    sound.Step(static_cast<int32_t>(i), static_cast<int32_t>(n));
    StepLoop::Arm(PacedStepMs());
    DrawStepFrame(gfx, GfxEngine::Tail::kTransition, [&] {
      bg.SetPos(Toward(from.x, g_BgScrollX, i, n), Toward(from.y, g_BgScrollY, i, n));
      bg.DrawIfVisible(g_Device);
      draw(i, n);
    });
    if (!loop.Wait(0)) break;
  }
}

// New characters made into the next set take on-screen slots at the end of an operation.
struct Newcomers {
  int next[3] = {-1, -1, -1};     // next-set slot of each newcomer
  int claimed[3] = {-1, -1, -1};  // on-screen slot it goes to
  int count = 0;
};

// The first empty on-screen slot no newcomer has claimed, or -1.
int FreeSlot(const GfxEngine& gfx, const Newcomers& n) {
  for (int k = 0; k < 3; ++k) {
    if (Holds(gfx.m_sceneA.ch[k])) continue;
    if (std::find(n.claimed, n.claimed + n.count, k) != n.claimed + n.count) continue;
    return k;
  }
  return -1;
}

// Loads name with its colour tone (the lookup by the slot it will take) into next-set slot next
// at x, draw-order key key.
void MakeNewcomer(GfxEngine& gfx, Newcomers& n, int next, int claimed, const char* name,
                  int32_t x, int32_t key) {
  const int slot = claimed >= 0 ? claimed : next;
  gfx.LoadLayerImage(name, g_SceneLayers[slot], slot);
  OrderedSprite& s = *gfx.m_sceneB.ch[next];
  s.Clear();
  BuildCharacter(gfx, s, name, x, 0, key);
  n.next[n.count] = next;
  n.claimed[n.count] = claimed;
  ++n.count;
}

// Each newcomer goes to its claimed slot, or the first empty one; those that find none are
// cleared, so no prepared picture stays behind in the next set. Each one placed is shown opaque
// and its scene record takes its name and tone.
void PlaceNewcomers(GfxEngine& gfx, const Newcomers& n) {
  for (int k = 0; k < n.count; ++k) {
    OrderedSprite*& next = gfx.m_sceneB.ch[n.next[k]];
    if (!Holds(next)) continue;  // it left the scene during its move
    int slot = n.claimed[k];
    if (slot < 0 || Holds(gfx.m_sceneA.ch[slot])) {
      slot = -1;
      for (int j = 0; j < 3 && slot < 0; ++j) {
        if (!Holds(gfx.m_sceneA.ch[j])) slot = j;
      }
    }
    if (slot < 0) {
      next->Clear();
      continue;
    }
    gfx.m_sceneA.ch[slot]->Clear();
    std::swap(gfx.m_sceneA.ch[slot], next);
    OrderedSprite& placed = *gfx.m_sceneA.ch[slot];
    placed.SetColor(kSceneOpaque);
    SceneLayer& layer = g_SceneLayers[slot];
    CopySceneName(layer.name, PictureLeaf(placed.name));
    CopyNameCut(layer.appliedEffect, sizeof(layer.appliedEffect),
                gfx.m_charTone[&placed - gfx.m_chars]);
  }
}

// The end of every move, addition and removal.
void EndOfMove(GfxEngine& gfx) {
  gfx.SortCharacters();
  gfx.m_sceneA.bg->SetPos(g_BgScrollX, g_BgScrollY);
  gfx.RenderFrame();
  FinishTransitionSound();
}

struct Mover {
  OrderedSprite* sprite = nullptr;
  Point from, to;
  int fade = 0;  // 1 fades in, -1 fades out
  bool leaves = false;
};

// The moves of up to three characters; true when input or the finish state ended them early.
bool Move(GfxEngine& gfx, const char* const names[3], const TransitionRecord& record) {
  StepLoop loop(effect_state::kTransition, StepLoop::Start::kKeepFinish);
  const int32_t starts[3] = {record.x, record.w, record.word4};
  const int32_t ends[3] = {record.y, record.h, record.word5};
  const uint8_t fades[3] = {record.waitKind, record.filter, record.flag3};
  Mover movers[3];
  Newcomers newcomers;
  for (int c = 0; c < 3; ++c) {
    if (!Named(names[c])) continue;
    Mover& m = movers[c];
    if (fades[c] != 0 && !(starts[c] < kOnScreenCodes && ends[c] < kOnScreenCodes)) {
      m.fade = ends[c] < kOnScreenCodes ? 1 : -1;
    }
    const int slot = gfx.FindCharacter(names[c]);
    if (slot >= 0) {
      m.sprite = gfx.m_sceneA.ch[slot];
      m.sprite->m_key = 1;
    } else {
      const int claimed = FreeSlot(gfx, newcomers);
      int next = claimed >= 0 && !Holds(gfx.m_sceneB.ch[claimed]) ? claimed : -1;
      for (int j = 0; j < 3 && next < 0; ++j) {
        bool used = std::find(newcomers.next, newcomers.next + newcomers.count, j) !=
                    newcomers.next + newcomers.count;
        if (!used && !Holds(gfx.m_sceneB.ch[j])) next = j;
      }
      if (next < 0) continue;  // no free slot for it: it does not come
      MakeNewcomer(gfx, newcomers, next, claimed, names[c], PlaceX(starts[c]), 1);
      m.sprite = gfx.m_sceneB.ch[next];
    }
    m.leaves = ends[c] > kOnScreenCodes;
    m.from = PointOf(starts[c], *m.sprite);
    m.to = PointOf(ends[c], *m.sprite);
  }
  RunMoveSteps(gfx, loop, record.time, [&](int64_t i, int64_t n) {
    auto draw = [&](OrderedSprite& s) {
      const Mover* m = nullptr;
      for (const Mover& mv : movers) {
        if (mv.sprite == &s) m = &mv;
      }
      if (m == nullptr) {
        s.Draw(g_Device, kSceneOpaque);
        return;
      }
      s.SetPos(m->from.x + int32_t((int64_t(m->to.x) - m->from.x) * i / n),
               m->from.y + int32_t((int64_t(m->to.y) - m->from.y) * i / n));
      s.Draw(g_Device, m->fade > 0 ? RampIn(i, n) : m->fade < 0 ? RampOut(i, n) : kSceneOpaque);
    };
    int32_t list[3];
    const int count = gfx.ListVisibleCharsA(list);
    for (int k = 0; k < count; ++k) draw(*gfx.m_sceneA.ch[list[k]]);
    for (int k = 0; k < newcomers.count; ++k) draw(*gfx.m_sceneB.ch[newcomers.next[k]]);
  });
  StepLoop::Finish();
  for (Mover& m : movers) {
    if (m.sprite == nullptr) continue;
    m.sprite->SetPos(m.to.x, m.to.y);
    if (m.leaves) m.sprite->Clear();
  }
  PlaceNewcomers(gfx, newcomers);
  EndOfMove(gfx);
  return loop.Ended();
}

// A move of the characters listed to the end codes given, from where they stand.
bool MoveTo(GfxEngine& gfx, const int32_t slots[], const int32_t codes[], int count,
            int32_t time) {
  const char* names[3] = {nullptr, nullptr, nullptr};
  char copies[3][kPictureNameSize];
  TransitionRecord r;
  int32_t* ends[3] = {&r.y, &r.h, &r.word5};
  for (int k = 0; k < count; ++k) {
    std::memcpy(copies[k], gfx.m_sceneA.ch[slots[k]]->name, kPictureNameSize);
    names[k] = copies[k];
    *ends[k] = codes[k];
  }
  r.time = time;
  return Move(gfx, names, r);
}

// The slots of the characters in the scene, ordered by x (left first).
int InSceneByX(const GfxEngine& gfx, int32_t slots[3]) {
  const int count = gfx.ListVisibleCharsA(slots);
  std::stable_sort(slots, slots + count, [&](int32_t a, int32_t b) {
    return gfx.m_sceneA.ch[a]->x < gfx.m_sceneA.ch[b]->x;
  });
  return count;
}

// Moves the characters in the scene to codes (ordered by x) unless they stand there already.
bool ArrangeTo(GfxEngine& gfx, const int32_t slots[], const int32_t codes[], int count,
               int32_t time) {
  bool there = true;
  for (int k = 0; k < count; ++k) there = there && gfx.m_sceneA.ch[slots[k]]->x == g_CharX[codes[k]];
  return there ? false : MoveTo(gfx, slots, codes, count, time);
}

}  // namespace

void GfxEngine::MoveCharacters(const char* name0, const char* name1, const char* name2,
                               const TransitionRecord& record) {
  ReportSceneCall("MoveCharacters", name0, name1, name2, &record);
  const char* names[3] = {name0, name1, name2};
  Move(*this, names, record);
}

void GfxEngine::ArrangeCharacters() {
  ReportSceneCall("ArrangeCharacters");
  static constexpr int32_t kPlaces[3][3] = {{kCentre}, {2, 4}, {1, 3, 5}};
  int32_t slots[3];
  const int count = InSceneByX(*this, slots);
  if (count == 0) return;
  ArrangeTo(*this, slots, kPlaces[count - 1], count, kArrangeTime);
}

bool GfxEngine::MakeRoomForCharacters(const char* const names[3], const int32_t codes[3],
                                      const TransitionRecord& record) {
  int32_t slots[3];
  const int present = InSceneByX(*this, slots);
  if (present == 3) return false;
  int32_t fresh[3];
  int freshCount = 0;
  for (int k = 0; k < 3; ++k) {
    if (Named(names[k]) && FindCharacter(names[k]) < 0) fresh[freshCount++] = codes[k];
  }
  bool cut = false;
  if (record.amount != 0 && present >= 1) {
    int32_t to[2] = {0, 0};
    if (present == 1 && freshCount == 1) {
      to[0] = fresh[0] == 2 ? 4 : fresh[0] == 4 ? 2 : 0;
    } else if (present == 1 && freshCount == 2) {
      // Two newcomers on two of 1, 3 and 5: the one present takes the third.
      const int32_t a = std::min(fresh[0], fresh[1]), b = std::max(fresh[0], fresh[1]);
      if (a == 1 && b == 3) to[0] = 5;
      if (a == 1 && b == 5) to[0] = 3;
      if (a == 3 && b == 5) to[0] = 1;
    } else if (present == 2 && freshCount == 1) {
      if (fresh[0] == 1) to[0] = 3, to[1] = 5;
      if (fresh[0] == 3) to[0] = 1, to[1] = 5;
      if (fresh[0] == 5) to[0] = 1, to[1] = 3;
    }
    if (to[0] != 0) cut = MoveTo(*this, slots, to, present, record.time / 2);
  }
  for (OrderedSprite* ch : m_sceneA.ch) {
    if (ch->m_key != 0) ch->m_key += 3;
  }
  return cut;
}

int GfxEngine::ChangeCharacters(const char* name0, const char* name1, const char* name2,
                                const TransitionRecord& record) {
  ReportSceneCall("ChangeCharacters", name0, name1, name2, &record);
  const char* names[3] = {name0, name1, name2};
  const int32_t codes[3] = {record.x, record.w, record.word4};
  const uint8_t fades[3] = {record.waitKind, record.filter, record.flag3};
  const StepLoop start(effect_state::kTransition, StepLoop::Start::kKeepFinish);
  const bool cut = MakeRoomForCharacters(names, codes, record);
  // The room-making move left the state at 0: this part takes it again, finishing at once when
  // input cut that move short.
  StepLoop loop(effect_state::kTransition, StepLoop::Start::kKeepFinish);
  if (cut) g_EffectState = effect_state::kTransition + 1;
  Newcomers newcomers;
  int fadeOf[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (!Named(names[k])) continue;
    fadeOf[newcomers.count] = fades[k];
    MakeNewcomer(*this, newcomers, k, FreeSlot(*this, newcomers), names[k], PlaceX(codes[k]),
                 k + 1);
  }
  RunMoveSteps(*this, loop, record.time, [&](int64_t i, int64_t n) {
    int32_t list[3];
    const int count = ListVisibleCharsA(list);
    for (int k = 0; k < count; ++k) m_sceneA.ch[list[k]]->Draw(g_Device, kSceneOpaque);
    for (int k = 0; k < newcomers.count; ++k) {
      OrderedSprite& s = *m_sceneB.ch[newcomers.next[k]];
      s.SetColor(fadeOf[k] != 0 ? RampIn(i, n) : kSceneOpaque);
      s.DrawScaled(g_Device, static_cast<float>(i + 1), static_cast<float>(n));
    }
  });
  PlaceNewcomers(*this, newcomers);
  EndOfMove(*this);
  StepLoop::Finish();
  return 0;
}

int GfxEngine::RemoveCharacters(const char* name0, const char* name1, const char* name2,
                                const TransitionRecord& record) {
  ReportSceneCall("RemoveCharacters", name0, name1, name2, &record);
  const char* names[3] = {name0, name1, name2};
  const uint8_t fades[3] = {record.waitKind, record.filter, record.flag3};
  StepLoop loop(effect_state::kTransition, StepLoop::Start::kKeepFinish);
  int32_t list[3];
  const int count = ListVisibleCharsA(list);
  int leaving[3] = {-1, -1, -1};  // per slot: the fade flag of the name that sends it off
  for (int k = 0; k < count; ++k) {
    const OrderedSprite& s = *m_sceneA.ch[list[k]];
    for (int c = 0; c < 3 && leaving[list[k]] < 0; ++c) {
      if (Named(names[c]) && std::strcmp(s.name, names[c]) == 0) leaving[list[k]] = fades[c];
    }
  }
  RunMoveSteps(*this, loop, record.time, [&](int64_t i, int64_t n) {
    for (int k = 0; k < count; ++k) {
      OrderedSprite& s = *m_sceneA.ch[list[k]];
      if (leaving[list[k]] < 0) {
        s.Draw(g_Device, kSceneOpaque);
        continue;
      }
      s.SetColor(leaving[list[k]] != 0 ? RampOut(i, n) : kSceneOpaque);
      s.DrawScaled(g_Device, static_cast<float>(n - 1 - i), static_cast<float>(n));
    }
  });
  for (int k = 0; k < 3; ++k) {
    if (leaving[k] >= 0) m_sceneA.ch[k]->Clear();
  }
  EndOfMove(*this);
  StepLoop::Finish();
  if (record.amount != 0) {
    static constexpr int32_t kPlaces[2][2] = {{kCentre}, {2, 4}};
    int32_t slots[3];
    const int left = InSceneByX(*this, slots);
    if (left == 1 || left == 2) ArrangeTo(*this, slots, kPlaces[left - 1], left, record.time / 2);
  }
  return 0;
}

int GfxEngine::FindCharacter(const char* name) const {
  if (!Named(name)) return -1;
  for (int i = 0; i < 3; ++i) {
    if (std::strcmp(m_sceneA.ch[i]->name, name) == 0) return i;
  }
  return -1;
}

void GfxEngine::SortCharacters() {
  int holding[3];
  OrderedSprite* pictures[3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (Holds(m_sceneA.ch[i])) {
      holding[count] = i;
      pictures[count++] = m_sceneA.ch[i];
    }
  }
  std::stable_sort(pictures, pictures + count,
                   [](const OrderedSprite* a, const OrderedSprite* b) { return a->x < b->x; });
  for (int k = 0; k < count; ++k) m_sceneA.ch[holding[k]] = pictures[k];
  OrderedSprite* ranked[3];
  int inScene = 0;
  for (OrderedSprite* ch : m_sceneA.ch) {
    if (ch->m_key != 0) ranked[inScene++] = ch;
  }
  std::stable_sort(ranked, ranked + inScene,
                   [](const OrderedSprite* a, const OrderedSprite* b) { return a->m_key < b->m_key; });
  for (int k = 0; k < inScene; ++k) ranked[k]->m_key = k + 1;
}
