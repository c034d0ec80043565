// The staff roll on the virtual clock: its commands' lists, the scrolling layers and the lines
// drawn at the bottom, the picture phases, the voice cues, and every way it ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "gamekit/assembler.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/effect_loop.h"
#include "graphics/scene_test_support.h"
#include "graphics/sprite_base.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/play_control.h"
#include "script/message_command.h"
#include "script/script_fixture.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/waits.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"
#include "text/staff_roll.h"

namespace {

using gamekit::Arg;

// ---- Recording the roll ----

struct Draw {
  // The file part of the drawn name, so tests compare against "PIC0.IAF" or "STAFFROLL0" whatever
  // folder the picture came from.
  std::string leaf;
  float y;
  uint32_t colour;
  // Virtual time in 64 bits, which keeps draws ordered even when the 32-bit game clock wraps
  // during a roll.
  uint64_t at;
};
// The draw hook is a plain function with no fixture to write into, so the list is a static. It
// outlives a test, which is why SetUp and the tests that need a fresh record clear it.
std::vector<Draw>& Draws() {
  static std::vector<Draw> draws;
  return draws;
}
// Keeps what follows the last backslash, or the whole name when there is none. Entries are
// appended as they are drawn, and LayerY relies on that time order.
void RecordDraw(const char* name, float, float y, uint32_t colour, float, float) {
  const char* slash = std::strrchr(name, '\\');
  Draws().push_back({slash != nullptr ? slash + 1 : name, y, colour, plat::NowMs64()});
}

// The voice plays and music starts and stops it is told.
class VoiceRecorder final : public SoundBackend {
 public:
  // What a and b hold depends on op: for "play" a is the loop count, for "voice" a is the archive
  // and b the volume, and for "stop" both stay 0.
  struct Call {
    std::string op;
    int channel;
    int64_t a, b;
    uint64_t at;
  };
  bool CreateDevice(plat::AudioCaps*, int*) override { return true; }
  void DeleteDevice() override {}
  void CreateVoicePlayer() override {}
  bool HasChannel(int) override { return true; }
  void CreateChannel(int) override {}
  bool HasBuffer(int c) override { return c != 1; }  // no voice effect to lower
  int Play(int c, const char*, int loops, int32_t) override {
    // The comma expression records the call and then returns 1, the same value PlayVoice returns.
    return Add({"play", c, loops, 0, plat::NowMs64()}), 1;
  }
  // The channel is recorded as 3 and the clip offset is dropped, so tests tell voices apart by
  // their time and volume.
  int PlayVoice(int archive, uint32_t offset, int, int32_t volume) override {
    return Add({"voice", 3, archive, volume, plat::NowMs64()}), (void)offset, 1;
  }
  void Stop(int c) override { Add({"stop", c, 0, 0, plat::NowMs64()}); }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int, int32_t) override {}
  int32_t GetVolume(int) override { return 0; }
  std::vector<Call> Of(const std::string& op) {
    std::vector<Call> r;
    for (const Call& c : calls_) {
      if (c.op == op) r.push_back(c);
    }
    return r;
  }
  std::vector<Call> calls_;

 private:
  void Add(Call c) { calls_.push_back(std::move(c)); }
};

// Messages the test window acts on as the input handlers would.
constexpr uint32_t kPress = plat::msg::kUser + 20;       // the press handler: state 1 -> 2
constexpr uint32_t kDeactivate = plat::msg::kUser + 21;  // the activation handler
// A press changes the state only from 1 to 2, so one that arrives in another state has no effect.
// Deactivation clears the window flag as well and then ends the roll the same way.
intptr_t RollWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  if (id == kPress || id == kDeactivate) {
    if (id == kDeactivate) g_WindowActive = 0;
    if (g_EffectState == 1) g_EffectState = 2;
    return 0;
  }
  return plat::DefaultWindowProc(w, id, wp, lp);
}

constexpr int32_t kLines = 40;  // 10 lines scroll: 200 pixels

class StaffRollTest : public ::testing::Test, public scenetest::SceneHarness {
 protected:
  // The clock is reset first, because later steps and every recorded time depend on it. start_ can
  // be set by a derived constructor, which runs before SetUp.
  void SetUp() override {
    plat::headless::Reset(start_);
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetWindowProc(plat::kMainWindow, RollWindowProc);
    StartScene();
    ResetStaffRollLists();
    g_EffectState = 0;
    g_SkipKeyHeld = 0;
    g_FontShadow = 0;
    Draws().clear();
    g_PictureDrawHook = RecordDraw;
    saved_ = g_SoundBackend;
    g_SoundBackend = &sound_;
    g_SoundSetupDone = 1;
    g_OptDsNoUse = 0;
    g_DsState = 1;
    g_OptBgm = 1;
    g_MasterVolume = 100;
    // The cue test expects to find this 80 again after the roll has played cues at a lowered
    // volume.
    g_ChannelVolume[3] = 80;
    for (int32_t& off : g_VoiceGroupOff) off = 0;
    for (int i = 0; i < kLines; ++i) lines_[i] = "";
    WritePicture("PIC0", 0x3060A0);
    WritePicture("PIC1", 0xA06030);
    ScriptShowCg("BLACK", 0, 0, 800, 600, 0, 0);
    // Showing BLACK may itself draw, so the list is emptied again and a test sees only the draws
    // of its own roll.
    Draws().clear();
  }
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    // sound_ is a member of the fixture, so the global pointer must go back to the saved backend
    // before the fixture is destroyed.
    g_SoundBackend = saved_;
    g_BgmNo = 0;
    g_EffectState = 0;
    g_WindowActive = 1;
    StopScene();
    plat::SetWindowProc(plat::kMainWindow, nullptr);
  }

  void WritePicture(const std::string& name, uint32_t rgb) {
    Write(name, gamekit::IafRecord(gfxtest::Picture(800, 600, rgb), {}));
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/" + name + ".IAF", bytes));
  }
  // The time is absolute on the virtual clock. Schedule before starting a roll or script, since
  // those calls return only once they are over.
  static void At(uint64_t t, uint32_t id) {
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = id;
    plat::headless::ScheduleMessage(t, m);
  }

  // The roll over lines_ with the pictures given by name, start and end.
  struct Pic {
    const char* name;
    // Counted in seconds: a start of 1 shows the picture 1000 ms into the roll. Cue times given to
    // Roll are in milliseconds instead.
    uint32_t start, end;
  };
  void Roll(int32_t msPerPixel, std::vector<Pic> pics, std::vector<uint32_t> cueMs = {},
            std::vector<uint32_t> cueOffset = {}) {
    // names_ owns the file names while the roll reads them through plain pointers. It is filled
    // completely before the first c_str() is taken, because a growing vector moves its strings and
    // would leave earlier pointers dangling.
    names_.clear();
    for (const Pic& p : pics) names_.push_back(std::string(p.name) + ".IAF");
    // Unused slots stay null or 0. The arrays have kStaffPicSlots entries, so pics must not hold
    // more than that.
    const char* list[kStaffPicSlots] = {};
    uint32_t start[kStaffPicSlots] = {}, end[kStaffPicSlots] = {};
    for (size_t k = 0; k < pics.size(); ++k) {
      list[k] = names_[k].c_str();
      start[k] = pics[k].start;
      end[k] = pics[k].end;
    }
    std::vector<uint32_t> archive(cueMs.size(), 7);
    // Without explicit offsets each cue gets 100, an ordinary clip. Pass kStaffNone for a cue that
    // should stay silent.
    if (cueOffset.empty()) cueOffset.assign(cueMs.size(), 100);
    t0_ = plat::NowMs64();
    g_Gfx->PlayStaffRoll(lines_, kLines, msPerPixel, list, int32_t(pics.size()), start, end,
                         int32_t(cueMs.size()), cueMs.data(), archive.data(), cueOffset.data(),
                         kStaffFadeStepMs, 5, 2);
    t1_ = plat::NowMs64();
  }
  // The draws of one picture or layer.
  static std::vector<Draw> Of(const std::string& leaf) {
    std::vector<Draw> r;
    for (const Draw& d : Draws()) {
      if (d.leaf == leaf) r.push_back(d);
    }
    return r;
  }
  // The y of the layer's text quad drawn last at or before t.
  static float LayerY(int m, uint64_t t) {
    // A layer not drawn by time t gives this far-off value, so a position check fails instead of
    // matching by chance.
    float y = -1e9f;
    for (const Draw& d : Of("STAFFROLL" + std::to_string(m))) {
      if (d.at <= t) y = d.y;
    }
    return y;
  }
  // The colour of the picture's last draw at or before t (0: not drawn since the last frame).
  static uint32_t ColourAt(const std::string& leaf, uint64_t t) {
    // Layer 0 marks the frames: the first loop finds the time of the latest one at or before t,
    // the second looks for the picture at exactly that time. A picture drawn only in an older
    // frame therefore counts as hidden and gives 0.
    uint64_t frame = 0;
    for (const Draw& d : Draws()) {
      if (d.at <= t && d.leaf == "STAFFROLL0") frame = d.at;
    }
    for (const Draw& d : Draws()) {
      if (d.leaf == leaf && d.at == frame) return d.colour;
    }
    return 0;
  }

  uint64_t start_ = 1000;
  VoiceRecorder sound_;
  SoundBackend* saved_ = nullptr;
  const char* lines_[kLines];
  std::vector<std::string> names_;
  uint64_t t0_ = 0, t1_ = 0;
};

// ---- The lists of 146 and 147 ----

class StaffRollCommandTest : public StaffRollTest {
 protected:
  void Run(gamekit::ScenarioBuilder& b) {
    // Command 156 puts 77 into variable 9. If an earlier command read too many or too few argument
    // bytes, this one would be misread and the check at the end of Run would fail.
    b.Cmd(156, {Arg::Var(9), Arg::Lit(77)});  // the stream stays aligned up to here
    b.End();
    image_ = b.Build();
    // The error text is evaluated only when the check fails, so errors()[0] is not touched on an
    // empty list. A failure here leaves Run, not the calling test.
    ASSERT_TRUE(b.ok()) << b.errors()[0];
    ResetScriptGlobals();
    g_WindowActive = 1;
    ScriptSetImage(image_.data(), uint32_t(image_.size()));
    ScriptRun(0);
    EXPECT_EQ(g_ScriptVars[9], 77);
  }
  std::vector<uint8_t> image_;
};

TEST_F(StaffRollCommandTest, PictureEntriesKeepTheirNamesThroughAResetAndIgnoreIndexesPastTheList) {
  // 27 bytes fit; a double-byte character across the limit goes whole.
  const std::string long27(27, 'A');
  // The double-byte character would take bytes 27 and 28. Only its first byte fits, so the name
  // ends after the 26 letters B, and the "CC" behind it is not pulled forward.
  const std::string cut = std::string(26, 'B') + "\x82\xA0" + "CC";
  gamekit::ScenarioBuilder b;
  b.Cmd(146, {Arg::W(0), Arg::S("ED01"), Arg::W(2), Arg::W(20)});
  b.Cmd(146, {Arg::W(1), Arg::S(long27, 64), Arg::W(30), Arg::W(40)});
  b.Cmd(146, {Arg::W(2), Arg::S(cut, 64), Arg::W(50), Arg::W(60)});
  b.Cmd(146, {Arg::W(10), Arg::S("PAST"), Arg::W(1), Arg::W(1)});
  Run(b);
  EXPECT_STREQ(g_StaffPicList[0], "ED01.IAF");
  EXPECT_EQ(g_StaffPicStart[0], 2u);
  EXPECT_EQ(g_StaffPicEnd[0], 20u);
  EXPECT_EQ(std::string(g_StaffPicList[1]), long27 + ".IAF");
  EXPECT_EQ(std::string(g_StaffPicList[2]), std::string(26, 'B') + ".IAF");
  EXPECT_EQ(g_StaffPicCount, 3) << "index 10 stores nothing";

  gamekit::ScenarioBuilder reset;
  // Index 255 is the reset: the count returns to 0 and the times to their defaults, while the
  // stored names are kept.
  reset.Cmd(146, {Arg::W(255), Arg::S("\x81\x40\x81\x40XY"), Arg::W(1), Arg::W(2)});
  Run(reset);
  EXPECT_EQ(g_StaffPicCount, 0);
  EXPECT_STREQ(g_StaffPicList[0], "ED01.IAF") << "the names stay";
  for (int k = 0; k < kStaffPicSlots; ++k) EXPECT_EQ(g_StaffPicStart[k] + g_StaffPicEnd[k], 19998u);
  EXPECT_EQ(std::string(g_MsgBuf, 4), "\x81\x40\x81\x40") << "the reset's string lands in the scratch";
}

TEST_F(StaffRollCommandTest, CuesStartAsNothingAndEntryZeroResetsTheTimeline) {
  EXPECT_EQ(g_StaffCueTime[0], kStaffNone);
  gamekit::ScenarioBuilder b;
  // Storing entry 3 alone makes the count 4, and its time of 25 tenths of a second becomes 2500
  // ms. Entries 0 to 2 must still read as nothing, and index 16 must not change the count.
  b.Cmd(147, {Arg::W(3), Arg::W(25), Arg::W(4), Arg::D(0x1234)});
  b.Cmd(147, {Arg::W(16), Arg::W(1), Arg::W(1), Arg::D(1)});
  Run(b);
  EXPECT_EQ(g_StaffCueCount, 4);
  EXPECT_EQ(g_StaffCueTime[3], 2500u);
  EXPECT_EQ(g_StaffCueArchive[3], 4u);
  EXPECT_EQ(g_StaffCueOffset[3], 0x1234u);
  EXPECT_EQ(g_StaffCueOffset[0], kStaffNone) << "no stale or zero clip before it";

  gamekit::ScenarioBuilder again;
  // Unlike the picture list, this one is reset by writing entry 0: the count drops to 1 and the
  // old entry 3 is nothing again.
  again.Cmd(147, {Arg::W(0), Arg::W(5), Arg::W(1), Arg::D(9)});
  Run(again);
  EXPECT_EQ(g_StaffCueCount, 1);
  EXPECT_EQ(g_StaffCueTime[0], 500u);
  EXPECT_EQ(g_StaffCueTime[3], kStaffNone);
}

// ---- The scroll ----

TEST_F(StaffRollTest, LayersRecycleEveryFifteenLinesAndTheRollLastsItsLength) {
  const int32_t ms = 10;
  Roll(ms, {{"PIC0", 999, 999}});
  // 10 scrolling lines of 20 pixels at 10 ms each make 2000 ms.
  EXPECT_EQ(t1_ - t0_, uint64_t(kLines - 30) * 20 * ms);
  // (step, base, offset): layer m at ((m + 3 - base) mod 3) x 300 - offset.
  struct Row {
    int step, base, offset;
  } rows[] = {{1, 0, 1}, {19, 0, 19}, {150, 0, 150}, {299, 0, 299}, {300, 1, 0}, {301, 1, 1},
              {199, 0, 199}};
  for (const Row& r : rows) {
    const uint64_t t = t0_ + uint64_t(r.step) * ms;
    for (int m = 0; m < 3; ++m) {
      // This roll ends at 200 pixels, so the rows for steps 299 to 301 are passed over; the long
      // roll below checks the recycling. For step 150, layer 2 is expected at 2 x 300 - 150 = 450.
      if (r.step >= (kLines - 30) * 20) continue;
      EXPECT_FLOAT_EQ(LayerY(m, t), float(((m + 3 - r.base) % 3) * 300 - r.offset))
          << "step " << r.step << " layer " << m;
    }
  }
  EXPECT_EQ(g_EffectState, 0);
  EXPECT_EQ(g_FontShadow, 1);
}

TEST_F(StaffRollTest, ALongRollRecyclesTheTopLayerAndZeroMsPerPixelMovesAPixelPerPass) {
  const char* many[kStaffLineCount];
  for (auto& l : many) l = "";
  const char* list[1] = {"PIC0.IAF"};
  uint32_t start[1] = {999}, end[1] = {999};
  t0_ = plat::NowMs64();
  g_Gfx->PlayStaffRoll(many, kStaffLineCount, 0, list, 1, start, end, 0, nullptr, nullptr,
                       nullptr, kStaffFadeStepMs, 5, 2);
  const uint64_t passes = (kStaffLineCount - 30) * 20;
  // With 0 ms per pixel, pass n runs at t0_ + n - 1, so the last pass comes one millisecond short
  // of the number of passes.
  EXPECT_EQ(plat::NowMs64() - t0_, passes - 1) << "one pixel per pass, the first at once";
  // Step 300 moves base to 1, step 600 to 2, step 900 back to 0: layer 0 then tops the stack.
  EXPECT_FLOAT_EQ(LayerY(0, t0_ + 299), 600.0f);
  EXPECT_FLOAT_EQ(LayerY(0, t0_ + 599), 300.0f);
  // t0_ + 904 is step 905: base is 0 again and the offset is 5, which puts layer 0 at -5.
  EXPECT_FLOAT_EQ(LayerY(0, t0_ + 904), -5.0f);
}

// ---- Pictures ----

TEST_F(StaffRollTest, PicturesFadeInHoldFadeOutAndTheNextFollowsInThreeEvents) {
  const int32_t ms = 1000;  // 200 s of roll
  Roll(ms, {{"PIC0", 1, 10}, {"PIC1", 0, 100}});
  const uint64_t t = t0_;
  EXPECT_EQ(ColourAt("PIC0.IAF", t + 999), 0u) << "hidden before its start";
  for (int s = 1; s < 16; ++s) {
    // Fade event s comes (s - 1) x 150 ms after the start, so the 16th, at 3250 ms, gives full
    // white. The extra millisecond samples just after the event.
    EXPECT_EQ(ColourAt("PIC0.IAF", t + 1000 + uint64_t(s - 1) * 150 + 1), g_AlphaRamp[s]) << s;
  }
  EXPECT_EQ(ColourAt("PIC0.IAF", t + 1000 + 15 * 150 + 1), 0xFFFFFFFFu);
  EXPECT_EQ(ColourAt("PIC0.IAF", t + 9999), 0xFFFFFFFFu) << "held to its end";
  EXPECT_EQ(ColourAt("PIC0.IAF", t + 10000 + 1), g_AlphaRamp[15 - 1]);
  EXPECT_EQ(ColourAt("PIC0.IAF", t + 10000 + 14 * 150 + 1), g_AlphaRamp[0]);
  EXPECT_EQ(ColourAt("PIC0.IAF", t + 10000 + 15 * 150 + 1), 0u) << "hidden after the 16th";
  // Read, unpack and make 150 ms apart; the next entry's start has passed: its first fade step
  // comes at the next pass.
  const uint64_t made = t + 10000 + 15 * 150 + 3 * 150;
  // made is 10000 + 2250 + 450 = 12700 ms, far past PIC1's start of 0, so its fade begins without
  // a wait.
  EXPECT_EQ(ColourAt("PIC1.IAF", made - 1), 0u);
  EXPECT_EQ(ColourAt("PIC1.IAF", made + 1), g_AlphaRamp[1]);
  EXPECT_EQ(ColourAt("PIC1.IAF", made + 150 + 1), g_AlphaRamp[2]);
  EXPECT_EQ(Of("BLACK").front().colour, 0xFFFFFFFFu) << "the current background stays opaque";
}

TEST_F(StaffRollTest, APictureThatCannotBeHadEndsTheRollAsAMissingOneDoes) {
  const std::vector<uint8_t> good = gamekit::IafRecord(gfxtest::Picture(8, 8, 0x102030), {});
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  // Whole, but with its 20-byte trailer one byte too big for the pack buffer.
  const uint32_t n = kPackBufSize - 19;
  std::vector<uint8_t> huge(5 + size_t(n) + 20, 0);
  std::memcpy(huge.data() + 1, &n, 4);
  // A stored stream whose size word asks for more than the work image holds.
  const std::vector<uint8_t> wide = gamekit::RawIafRecord({1, 2, 3}, 0x7FFFFFFF, {});
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
  } rows[] = {{"cut short", cut}, {"too big for the pack buffer", huge}, {"too big to unpack", wide}};
  for (const Row& r : rows) {
    Write("BAD", r.bytes);
    sound_.calls_.clear();
    Draws().clear();
    Roll(10, {{"BAD", 0, 1}});
    // The first picture is loaded before the clock moves, so a failure ends the roll at once,
    // before a draw or the music.
    EXPECT_EQ(t1_, t0_) << r.what;
    EXPECT_TRUE(Draws().empty()) << r.what;
    EXPECT_TRUE(sound_.Of("play").empty()) << r.what << ": no music";
    EXPECT_EQ(g_EffectState, 0) << r.what;

    // The same as the second picture: the roll ends at its read event. The first fades in from
    // the start (16 events, the first at once); its end has passed, so the fade out follows at
    // the next pass, and the read 150 ms after its 16th event.
    Roll(100, {{"PIC0", 0, 1}, {"BAD", 0, 1}});
    // The fade in ends at 2250 ms, the fade out at 4501, and the read follows at 4651. The
    // oversized stream reads well and fails only when unpacked, one event later at 4801.
    const uint64_t bad = t0_ + 15 * 150 + 1 + 15 * 150 + (r.bytes == wide ? 300 : 150);
    EXPECT_EQ(t1_, bad) << r.what;
  }
  Roll(10, {{"NOSUCH", 0, 1}});
  EXPECT_EQ(t1_, t0_) << "a missing first file";
}

// ---- Cues ----

TEST_F(StaffRollTest, CuesFireOnePerPassEvenOnesSilentAndNothingMarksPlayNothing) {
  // Cue 2 carries kStaffNone and leaves no voice, so voices 0 to 3 below are cues 0, 1, 3 and 4.
  // That is why voice 2 is compared with voice 1, and voice 3 with voice 0.
  Roll(10, {{"PIC0", 999, 999}}, {0, 0, 500, 700, 700}, {100, 101, kStaffNone, 103, 104});
  const auto voices = sound_.Of("voice");
  ASSERT_EQ(voices.size(), 4u) << "cue 2 is used up silently";
  EXPECT_EQ(voices[0].at, t0_);
  EXPECT_GT(voices[1].at, voices[0].at) << "equal times: consecutive passes";
  EXPECT_EQ(voices[2].at, t0_ + 700);
  EXPECT_GT(voices[3].at, voices[2].at);
  // Even cues (0 and 4) play at voice volume 0, odd ones (1, 3) at the set volume.
  EXPECT_EQ(voices[0].b, voices[3].b);
  EXPECT_EQ(voices[1].b, voices[2].b);
  EXPECT_LT(voices[0].b, voices[1].b);
  EXPECT_EQ(g_ChannelVolume[3], 80) << "restored";
}

// ---- How it ends ----

TEST_F(StaffRollTest, APressOrAnActivationChangeEndsItWithinAPassAndTheMusicGoesOn) {
  for (uint32_t id : {kPress, kDeactivate}) {
    sound_.calls_.clear();
    g_BgmNo = 0;
    g_WindowActive = 1;
    // 555 is not a multiple of the 10 ms pixel step, so ending at exactly 555 shows that the
    // message itself stops the roll, not the next scroll step.
    At(plat::NowMs64() + 555, id);
    Roll(10, {{"PIC0", 0, 999}});
    EXPECT_EQ(t1_ - t0_, 555u);
    EXPECT_EQ(sound_.Of("play").size(), 1u);
    EXPECT_TRUE(sound_.Of("stop").empty());
    EXPECT_EQ(g_EffectState, 0);
    EXPECT_EQ(g_Gfx->m_sceneB.bg->m_colour, 0u) << "the pictures are cleared";
  }
}

TEST_F(StaffRollTest, AnInactiveWindowSkipsTheRollButTurnsTheShadowOn) {
  g_WindowActive = 0;
  Roll(10, {{"PIC0", 0, 1}});
  EXPECT_EQ(t1_, t0_);
  EXPECT_TRUE(Draws().empty());
  // SetUp cleared the flag, so the 1 can only come from the skipped roll.
  EXPECT_EQ(g_FontShadow, 1);
}

class StaffRollWrapTest : public StaffRollTest {
 protected:
  // The 32-bit clock wraps 701 ms after this start, within the 2000 ms roll, and the 1500 ms cue
  // falls behind the wrap. It is set in the constructor because SetUp already uses it.
  StaffRollWrapTest() { start_ = 0xFFFFFFFFull - 700; }
};

TEST_F(StaffRollWrapTest, TheRollKeepsItsPaceAcrossTheWrapOfTheGameClock) {
  Roll(10, {{"PIC0", 0, 1}}, {1500}, {100});
  EXPECT_EQ(t1_ - t0_, uint64_t(kLines - 30) * 20 * 10);
  ASSERT_EQ(sound_.Of("voice").size(), 1u);
  EXPECT_EQ(sound_.Of("voice")[0].at, t0_ + 1500);
  EXPECT_EQ(ColourAt("PIC0.IAF", t0_ + 1), g_AlphaRamp[1]);
}

// ---- Command 145 ----

TEST_F(StaffRollCommandTest, TheRollCommandSetsTheFlagAndLeavesBlackWhetherClickedOrNot) {
  g_ScenarioFlagCount = kScenarioFlagRoom;
  std::memset(g_ScenarioFlags, 0, sizeof(g_ScenarioFlags));
  // Old text is put in so that the empty line checked at the end proves the command cleared it.
  std::snprintf(g_MsgLines[0], sizeof(g_MsgLines[0]), "old");
  gamekit::ScenarioBuilder b;
  b.Cmd(146, {Arg::W(0), Arg::S("PIC0"), Arg::W(0), Arg::W(5)});
  b.Cmd(145, {Arg::W(9), Arg::W(1), Arg::W(10)});
  // Scheduled before Run, which returns only when the whole script has ended.
  At(plat::NowMs64() + 300, kPress);
  Run(b);
  EXPECT_TRUE(ScenarioFlagSet(kStaffEndFlag));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/SAVE/f_data.flg"));
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_STREQ(g_BgName, "BLACK");
  EXPECT_EQ(g_MsgLines[0][0], '\0');
  EXPECT_EQ(Pixel(400, 300), 0u) << "black";
  const auto plays = sound_.Of("play");
  // Must stop the test on an empty list, since back() below needs an element.
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().a, 1) << "the roll's music with its loops";
  for (const auto& stop : sound_.Of("stop")) {
    if (stop.channel == 0) {
      // Stops on channel 0 are allowed before the roll's music starts, but one at the same
      // millisecond or later would mean it was cut off.
      EXPECT_LT(stop.at, plays.back().at) << "the roll's music goes on";
    }
  }
}

}  // namespace
