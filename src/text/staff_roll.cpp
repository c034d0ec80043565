// GfxEngine::PlayStaffRoll: the blocking loop of the staff roll.
//
// Three text layers of 302 rows, each 15 strips of 20 pixels, stand one above the other 300
// pixels apart and move up one pixel per step; the top one, once it has left the screen, goes to
// the bottom and its strips are filled again one by one, each line drawn as it reaches y 600.
// Behind the text the next background carries the pictures of the list: each fades in over 16
// events, stays until its end time, fades out over 16 events and is replaced by the next in three
// further events (read, unpack, make), so no pass does more than one costly step. The voice cues
// fire one per pass when their time has come.
//
// Times are 64-bit milliseconds of the one clock from the roll's start. The loop waits for its
// next due step (at least 1 ms) while the messages are pumped; it ends when the text has gone, at
// a click (a pending release, or the press handler turning state 1 into 2), when the activation
// changes (state 2 too), when the program quits, or when a picture cannot be read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/effect_loop.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/picture_archive.h"
#include "graphics/scene_build.h"
#include "graphics/scene_pictures.h"
#include "graphics/text_layer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "save/options.h"
#include "script/play_control.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"

namespace {

constexpr int kLayers = 3;
constexpr int32_t kLayerHeight = 302;
constexpr int32_t kStrip = 20;
constexpr int kStripsPerLayer = 15;
constexpr int32_t kLayerStep = kStrip * kStripsPerLayer;  // 300
constexpr int32_t kTextX = 28;
constexpr int kFirstScrolledLine = 30;  // lines 0..30 are drawn before the roll moves
constexpr int kFadeSteps = 16;

enum class Phase { kFadeIn, kFadeOut, kRead, kUnpack, kMake, kDone };

class Roll {
 public:
  Roll(GfxEngine& gfx, const char* const* lines, int32_t lineCount, int32_t msPerPixel,
       const char* const* picNames, int32_t picCount, const uint32_t* picStart,
       const uint32_t* picEnd, int32_t cueCount, const uint32_t* cueTime,
       const uint32_t* cueArchive, const uint32_t* cueOffset, int32_t fadeStepMs)
      : gfx_(gfx), lines_(lines), lineCount_(lineCount),
        msPerPixel_(std::max<int32_t>(msPerPixel, 0)), picNames_(picNames), picCount_(picCount),
        picStart_(picStart), picEnd_(picEnd),
        cueCount_(std::clamp<int32_t>(cueCount, 0, kCueSlots)), cueTime_(cueTime),
        cueArchive_(cueArchive), cueOffset_(cueOffset),
        fadeStepMs_(std::max<int32_t>(fadeStepMs, 0)) {}

  // Makes the layers and draws lines 0 to 30.
  void MakeLayers() {
    for (int m = 0; m < kLayers; ++m) {
      layers_[m] = std::make_unique<TextLayer>(g_ScreenWidth, kLayerHeight);
      char name[24];
      std::snprintf(name, sizeof(name), "STAFFROLL%d", m);
      layers_[m]->SetName(name);
      layers_[m]->SetVisible(1);
    }
    for (int i = 0; i <= kFirstScrolledLine && i < lineCount_; ++i) {
      layers_[i / kStripsPerLayer]->DrawText(Line(i), kTextX, (i % kStripsPerLayer) * kStrip, 0);
    }
    PlaceLayers();
  }

  // Reads and unpacks entry 0 into the work image; false when it cannot be had.
  bool LoadFirstPicture() {
    if (picNames_ == nullptr || picNames_[0] == nullptr) return false;
    if (!Read(0)) return false;
    gfx_.m_sceneA.bg->SetColor(kSceneOpaque);
    if (!Unpack()) return false;
    MakeNextBackground(0);
    return true;
  }

  // Runs the loop from t0 = now; the first picture waits in the next background.
  void Run() {
    t0_ = plat::NowMs64();
    nextPicture_ = t0_ + Seconds(picStart_ != nullptr ? picStart_[0] : 0);
    nextScroll_ = t0_ + uint64_t(msPerPixel_);
    while (g_EffectState != 2) {
      if (CheckMouseClick() == 1) break;
      if (PumpMessages() == 0 || g_Quitting != 0) break;
      const uint64_t now = plat::NowMs64();
      Cue(now);
      if (!PictureEvent(now)) break;
      bool draw = redraw_;
      if (nextScroll_ <= now) {
        nextScroll_ += uint64_t(msPerPixel_);
        if (!Scroll()) break;
        draw = true;
      }
      if (draw) Draw();
      if (g_EffectState == 2) break;
      if (!WaitForNextStep()) break;
    }
  }

  void End() {
    gfx_.m_sceneA.bg->Clear();
    gfx_.m_sceneB.bg->Clear();
    for (auto& layer : layers_) layer.reset();
  }

 private:
  static constexpr int kCueSlots = 16;

  static uint64_t Seconds(uint32_t s) { return uint64_t(s) * 1000u; }
  const char* Line(int i) const {
    const char* line = lines_ != nullptr ? lines_[i] : nullptr;
    return line != nullptr ? line : "";
  }

  // Layer m at (0, ((m + 3 - base) mod 3) x 300 - offset).
  void PlaceLayers() {
    for (int m = 0; m < kLayers; ++m) {
      layers_[m]->SetPos(0, ((m + kLayers - base_) % kLayers) * kLayerStep - offset_);
    }
  }

  // One pixel up; a new line into the bottom layer every 20 pixels. False once the text is out.
  bool Scroll() {
    ++offset_;
    if (offset_ % kStrip == 0) {
      ++line_;
      if (line_ >= lineCount_) return false;
      if (line_ % kStripsPerLayer == 0) {
        offset_ = 0;
        base_ = (base_ + 1) % kLayers;
      }
      TextLayer& bottom = *layers_[(base_ + 2) % kLayers];
      const int32_t y = (line_ % kStripsPerLayer) * kStrip;
      bottom.ClearRect(0, y, g_ScreenWidth, kStrip);
      bottom.DrawText(Line(line_), kTextX, y, 0);
    }
    PlaceLayers();
    return true;
  }

  // The next cue when its time has come: at most one per pass. An even cue plays with the voice
  // volume taken as 0 for that call.
  void Cue(uint64_t now) {
    if (cue_ >= cueCount_ || cueTime_ == nullptr) return;
    const uint32_t time = cueTime_[cue_];
    if (t0_ + time > now) return;
    const uint32_t archive = cueArchive_ != nullptr ? cueArchive_[cue_] : kNone;
    const uint32_t offset = cueOffset_ != nullptr ? cueOffset_[cue_] : kNone;
    if (time != kNone && archive != kNone && offset != kNone) {
      if (cue_ % 2 == 0) {
        const int32_t saved = g_ChannelVolume[3];
        g_ChannelVolume[3] = 0;
        PlayVoice(int(archive), int32_t(offset));
        g_ChannelVolume[3] = saved;
      } else {
        PlayVoice(int(archive), int32_t(offset));
      }
    }
    ++cue_;
  }

  // The picture event when it is due; false when the roll must end (a picture not to be had).
  bool PictureEvent(uint64_t now) {
    if (nextPicture_ > now) return true;
    nextPicture_ = now + uint64_t(fadeStepMs_);
    Sprite& next = *gfx_.m_sceneB.bg;
    switch (phase_) {
      case Phase::kFadeIn:
        ++step_;
        redraw_ = true;
        if (step_ == kFadeSteps) {
          phase_ = Phase::kFadeOut;
          step_ = 0;
          nextPicture_ = t0_ + Seconds(picEnd_ != nullptr ? picEnd_[k_] : 0);
          next.SetColor(kSceneOpaque);
        } else {
          next.SetColor(g_AlphaRamp[step_]);
        }
        return true;
      case Phase::kFadeOut:
        redraw_ = true;
        ++step_;
        if (step_ == kFadeSteps) {
          phase_ = Phase::kRead;
          step_ = 0;
          next.SetColor(0);
        } else {
          next.SetColor(g_AlphaRamp[kFadeSteps - 1 - step_]);
        }
        return true;
      case Phase::kRead:
        ++k_;
        phase_ = Phase::kUnpack;
        if (k_ >= picCount_ || k_ >= kPictureSlots) {
          phase_ = Phase::kDone;
          return true;
        }
        return picNames_[k_] != nullptr && Read(k_);
      case Phase::kUnpack:
        phase_ = Phase::kMake;
        return Unpack();
      case Phase::kMake:
        nextPicture_ = t0_ + Seconds(picStart_ != nullptr ? picStart_[k_] : 0);
        phase_ = Phase::kFadeIn;
        MakeNextBackground(k_);
        return true;
      case Phase::kDone:
        return true;
    }
    return true;
  }

  // Entry k's record into the packed buffer.
  bool Read(int k) {
    plat::File file;
    if (file.Open(picNames_[k], plat::PathOrigin::kData, plat::OpenMode::kRead) !=
        plat::FileError::kNone) {
      return false;
    }
    return ReadIafPacked(gfx_.m_packs, file, &packed_, &word_);
  }

  bool Unpack() {
    return UnpackIafPacked(gfx_.m_packs, packed_, word_, gfx_.m_workBmp, sizeof(gfx_.m_workBmp),
                           &size_);
  }

  // The next background from the work image, hidden until its fade starts.
  void MakeNextBackground(int k) {
    Sprite& next = *gfx_.m_sceneB.bg;
    next.Clear();
    next.CreateNamed(g_Device, picNames_[k], gfx_.m_workBmp, size_);
    next.SetPos(g_BgScrollX, g_BgScrollY);
  }

  void Draw() {
    redraw_ = false;
    if (GfxEngine::BeginFrame() < 0) return;
    gfx_.m_sceneA.bg->Draw(g_Device, kSceneOpaque);
    if (phase_ == Phase::kFadeIn || phase_ == Phase::kFadeOut) {
      gfx_.m_sceneB.bg->DrawIfVisible(g_Device);
    }
    for (auto& layer : layers_) layer->Draw();
    gfx_.EndFrame();
  }

  // Until the earliest of the next scroll step, picture event and cue (at least 1 ms), pumping;
  // false when the wait was ended by the finish state or the program quitting.
  bool WaitForNextStep() {
    uint64_t due = nextScroll_;
    if (phase_ != Phase::kDone) due = std::min(due, nextPicture_);
    if (cue_ < cueCount_ && cueTime_ != nullptr) due = std::min(due, t0_ + cueTime_[cue_]);
    const uint64_t now = plat::NowMs64();
    const uint64_t ms = due > now ? std::min<uint64_t>(due - now, 0x7FFFFFFF) : 1;
    WaitTime(0, uint32_t(ms));
    WaitTime(1, 4);
    return g_Quitting == 0;
  }

  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr int kPictureSlots = 10;

  GfxEngine& gfx_;
  const char* const* lines_;
  int32_t lineCount_;
  int32_t msPerPixel_;
  const char* const* picNames_;
  int32_t picCount_;
  const uint32_t* picStart_;
  const uint32_t* picEnd_;
  int32_t cueCount_;
  const uint32_t* cueTime_;
  const uint32_t* cueArchive_;
  const uint32_t* cueOffset_;
  int32_t fadeStepMs_;

  std::unique_ptr<TextLayer> layers_[kLayers];
  int base_ = 0;
  int32_t offset_ = 0;
  int line_ = kFirstScrolledLine;
  Phase phase_ = Phase::kFadeIn;
  int step_ = 0;
  int k_ = 0;
  int cue_ = 0;
  uint64_t t0_ = 0, nextPicture_ = 0, nextScroll_ = 0;
  bool redraw_ = false;
  uint32_t packed_ = 0, word_ = 0, size_ = 0;
};

}  // namespace

void GfxEngine::PlayStaffRoll(const char* const* lines, int32_t lineCount, int32_t msPerPixel,
                              const char* const* picNames, int32_t picCount,
                              const uint32_t* picStart, const uint32_t* picEnd, int32_t cueCount,
                              const uint32_t* cueTime, const uint32_t* cueArchive,
                              const uint32_t* cueOffset, int32_t fadeStepMs, int32_t bgmNo,
                              int32_t bgmLoops) {
  g_FontShadow = 1;
  if (g_WindowActive == 0) return;
  SetTextStyle(0, 18, 900, 0xFFFFFF, 0);
  Roll roll(*this, lines, lineCount, msPerPixel, picNames, picCount, picStart, picEnd, cueCount,
            cueTime, cueArchive, cueOffset, fadeStepMs);
  roll.MakeLayers();
  g_EffectState = effect_state::kAnimation;
  if (roll.LoadFirstPicture()) {
    if (g_SkipKeyHeld != 0) SyncSoundAfterSkip();
    PlayBgm(bgmNo, bgmLoops, 0);
    if (g_EffectState != 2) roll.Run();
  }
  roll.End();
  g_EffectState = effect_state::kIdle;
}
