// Settings screen 2 on the virtual clock over a recording sound back-end: live volumes and their
// 100 ms pacing, the switches that exclude each other on one stream, the all-voices state, the
// page without DirectSound, Apply's lines, the DirectSound confirmation, the music test and the
// test voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "screens/config_page2.h"
#include "script/interpreter.h"
#include "script/sound_commands.h"
#include "settings_fixture.h"
#include "shell/utilities.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"

// The message box answers as the test says and counts its boxes.
namespace {
// Drives settings screen 2 through its own entry points (clicks, drags, mouse moves, Apply) and
// checks the effect in three places: the page's members, the sound globals and the calls logged by
// a recording back-end. The page takes its values from the globals when it is built, so a test
// sets those first, then calls Open, which builds a page and empties the log. Option lines are
// judged after ForgetLines, so that just the writes of the following Apply count. Time stands
// still unless a test moves the virtual clock.
int g_boxAnswer = 1;
int g_boxes = 0;
}  // namespace
// Defined outside the unnamed namespace so that the page's own calls link to it. Every box gets
// the same answer until a test changes g_boxAnswer: 1 is OK, 2 is Cancel.
int MsgBox(const char*, const char*, uint32_t) {
  ++g_boxes;
  return g_boxAnswer;
}

namespace {

// Logs plays, voices, stops and volume settings in call order and produces no sound. The remaining
// members give fixed answers, so the page finds a device and all its channels at once.
struct Recorder final : SoundBackend {
  // For a voice, channel holds the archive number; a stop has value 0, and stops and volume
  // settings have plays 0.
  struct Call {
    std::string op;
    int channel;
    int32_t value;
    int plays;
  };
  bool CreateDevice(plat::AudioCaps*, int*) override { return true; }
  void DeleteDevice() override {}
  void CreateVoicePlayer() override {}
  bool HasChannel(int) override { return true; }
  void CreateChannel(int) override {}
  bool HasBuffer(int c) override { return buffer[c]; }
  int Play(int c, const char*, int plays, int32_t v) override {
    calls.push_back({"play", c, v, plays});
    return 1;
  }
  int PlayVoice(int archive, uint32_t offset, int plays, int32_t v) override {
    calls.push_back({"voice", archive, v, plays});
    // Call has no field for the offset, so just the offset of the latest voice is kept.
    voiceOffset = offset;
    return 1;
  }
  void Stop(int c) override { calls.push_back({"stop", c, 0, 0}); }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int c, int32_t v) override { calls.push_back({"vol", c, v, 0}); }
  // Does not follow SetVolume; the volumes that were set have to be read from the log through
  // Volumes.
  int32_t GetVolume(int) override { return 0; }
  // Keeps the order of the calls, so front() is the first volume the channel received and back()
  // the one in force.
  std::vector<int32_t> Volumes(int c) const {
    std::vector<int32_t> v;
    for (const Call& call : calls) {
      if (call.op == "vol" && call.channel == c) v.push_back(call.value);
    }
    return v;
  }
  size_t Count(const std::string& op) const {
    size_t n = 0;
    for (const Call& call : calls) n += call.op == op;
    return n;
  }
  // Each channel reports a buffer from the start, without a Play before it.
  bool buffer[4] = {true, true, true, true};
  uint32_t voiceOffset = 0;
  std::vector<Call> calls;
};

// Only the address is used: cast to SndDevice* it makes g_SndDevice non-null, which tells the page
// that a device object exists. It must not be used as a device.
int g_deviceObject = 0;

// Puts every global the page reads here into a known state, so that the tests do not depend on
// their order.
class Page2Test : public settingstest::SettingsTest {
 protected:
  void SetUp() override {
    plat::headless::Reset(1000);  // the virtual clock
    SettingsTest::SetUp();
    rec_ = Recorder{};
    // Points into the fixture itself, so TearDown has to clear it before rec_ goes away.
    g_SoundBackend = &rec_;
    g_SoundSetupDone = 1;
    // State 1 with the no-use option at 0 means DirectSound is in use; state 2, or the option at
    // 1, takes it away.
    g_DsState = 1;
    g_OptDsNoUse = 0;
    g_SndDevice = reinterpret_cast<SndDevice*>(&g_deviceObject);
    // Entry 0 is a hundred times the slider's value: -1000 shows as -10 on the -30..0 slider.
    // Entry 3 is different, a percentage by which a test voice's volume is scaled.
    g_ChannelVolume[0] = -1000;
    g_ChannelVolume[1] = -500;
    g_ChannelVolume[2] = -300;
    g_ChannelVolume[3] = 80;
    g_MasterVolume = 100;
    g_DuckPercent = 50;
    g_OptMusicDown = 1;
    g_OptBgm = 1;
    g_OptSe = 0;
    g_OptVoice = 0;
    g_VseVolumeFlag = 0;
    g_OptVoiceCut = 0;
    g_OptAllSound = 0;
    g_BgmNo = 0;
    g_BgmLoops = 0;
    g_VoicePlaying = 0;
    g_BgmDucked = 0;
    g_ScriptLock = 0;
    g_QuitAfterSettings = 0;
    for (int i = 0; i < kVoiceGroupCount; ++i) {
      g_VoiceGroupOff[i] = 0;
      // Gives each character its own volume (0, -200, -400 and so on), so a value stored under the
      // wrong index shows up.
      g_VoiceGroupVolume[i] = -200 * i;
    }
    g_boxAnswer = 1;
    g_boxes = 0;
  }
  void TearDown() override {
    // The page goes first, while the back-end and the device pointer it works with are still set.
    page_.reset();
    g_SndDevice = nullptr;
    g_SoundBackend = nullptr;
    g_QuitAfterSettings = 0;
    g_ScriptLock = 0;
    SettingsTest::TearDown();
  }
  // The reference is good until the next Open, which destroys the page it refers to.
  ConfigPage2& Open() {
    // Without this reset the new page would be built while the old one still exists, since the
    // assignment below destroys the old page only after make_unique has finished.
    page_.reset();
    page_ = std::make_unique<ConfigPage2>();
    // Drops whatever building the page logged, so the counts in the tests start at zero.
    rec_.calls.clear();
    return *page_;
  }
  // Goes through the page's hit test at the centre of control i, so a control that cannot be hit
  // does nothing here either.
  void ClickOn(int i, int* result = nullptr) {
    int32_t x, y;
    Centre(g_Config2Tables, i, &x, &y);
    const int r = page_->Click(x, y);
    if (result != nullptr) *result = r;
  }
  // Sets an absolute time rather than adding to the present one.
  static void At(uint64_t ms) { plat::ResetVirtualClock(ms); }
  // The x of value v on a slider of the page's tables over [min, max].
  static int32_t KnobX(int i, int32_t v, int32_t min, int32_t max) {
    const ControlRect& r = g_Config2Tables.rects[i];
    // The value is spread over the track width less 12, and 6 is added to reach the knob's middle.
    // On a track at x 100 and 112 wide, 50 of 0..100 gives 100 + 50 * 100 / 100 + 6 = 156. The
    // division drops the remainder, which is why the tests allow a difference of 1.
    return r.x + (v - min) * (r.w - 12) / (max - min) + 6;
  }
  // The value has to be the one the slider shows now, or the point misses the knob. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void GrabSlider(int i, int32_t v, int32_t min, int32_t max) {
    const ControlRect& r = g_Config2Tables.rects[i];
    page_->BeginDrag(KnobX(i, v, min, max), r.y + 4);
    ASSERT_EQ(page_->m_dragged, i);
  }
  void MoveTo(int i, int32_t v, int32_t min, int32_t max) {
    // Takes off the 6 that KnobX adds, because a move is read as the position of the knob's left
    // edge.
    page_->OnMouseMove(KnobX(i, v, min, max) - 6, g_Config2Tables.rects[i].y + 4);
  }
  Recorder rec_;
  std::unique_ptr<ConfigPage2> page_;
};

// One drag in five moves: the volume calls are counted after each, then the release is checked for
// the value that was still held back.
TEST_F(Page2Test, AMasterDragSetsTheBuffersAtMostEveryHundredMillisecondsAndItsReleaseStores) {
  ConfigPage2& page = Open();
  GrabSlider(0, 100, 0, 100);
  // The move at 1000 sets the volumes and makes the next update due at 1100, so 1030 and 1060 are
  // held back. The move at 1100 passes and puts off the next to 1200, so 1130 is held back too.
  const struct {
    uint64_t at;
    int32_t value;
    bool sets;
  } moves[] = {{1000, 90, true}, {1030, 80, false}, {1060, 70, false}, {1100, 60, true}, {1130, 50, false}};
  size_t expected = 0;
  for (const auto& m : moves) {
    SCOPED_TRACE(m.at);
    At(m.at);
    MoveTo(0, m.value, 0, 100);
    expected += m.sets ? 1 : 0;
    EXPECT_EQ(rec_.Volumes(0).size(), expected);
    EXPECT_EQ(rec_.Volumes(2).size(), expected);
  }
  // m_master changes only with an update, while GetControlValue already gives the 50 of the
  // held-back move.
  EXPECT_LE(std::abs(page.m_master - 60), 1) << "the value at the second update";
  EXPECT_EQ(rec_.Volumes(0).back(), ScaleVolume(-1000, page.m_master));
  EXPECT_EQ(rec_.Volumes(2).back(), ScaleVolume(-300, page.m_master));
  const int32_t last = page.GetControlValue(0);
  EXPECT_LE(std::abs(last - 50), 1);
  // A release arrives as a Click at the pointer's place. The clock still says 1130, so this also
  // shows that the release does not wait for 1200.
  page.Click(KnobX(0, 50, 0, 100) - 6, g_Config2Tables.rects[0].y + 4);
  EXPECT_EQ(g_MasterVolume, last) << "the release keeps the last value";
  EXPECT_EQ(rec_.Volumes(0).back(), ScaleVolume(-1000, last));
}

// A master update also changes the music volume, so it has to respect the time the music slider's
// own drag has set.
TEST_F(Page2Test, MasterWaitsWhileAFamilyTimeIsPendingAndTheClockWrapLetsUpdatesThrough) {
  Open();
  GrabSlider(1, -10, -30, 0);
  // The music update at 1000 makes the next one due at 1100; the master moves below fall before
  // and exactly on that time.
  At(1000);
  MoveTo(1, -20, -30, 0);
  EXPECT_EQ(rec_.Volumes(0), std::vector<int32_t>{ScaleVolume(page_->m_music * 100, 100)});
  page_->Click(KnobX(1, -20, -30, 0) - 6, g_Config2Tables.rects[1].y + 4);
  // The release sets volumes as well; they must not count as the master's.
  rec_.calls.clear();
  GrabSlider(0, 100, 0, 100);
  At(1050);
  MoveTo(0, 40, 0, 100);
  EXPECT_TRUE(rec_.Volumes(2).empty()) << "the music family's time is still to come";
  At(1100);
  MoveTo(0, 30, 0, 100);
  EXPECT_EQ(rec_.Volumes(2).size(), 1u);
  // A deadline set just before the 32-bit clock wraps is past right after the wrap.
  At(0xFFFFFF00u);
  // The last drag was not released, so the stored master is still 100 and the new page's knob can
  // be grabbed there.
  Open();
  GrabSlider(0, 100, 0, 100);
  MoveTo(0, 90, 0, 100);
  ASSERT_EQ(rec_.Volumes(0).size(), 1u);
  // The low 32 bits are now 0x10, while the deadline was 0xFFFFFF00 + 100 = 0xFFFFFF64. Compared
  // as plain numbers it would seem far ahead; the wrapped difference 0x10 - 0xFFFFFF64 is 0xAC, so
  // it passed 172 ms ago.
  At(0x100000010ull);
  MoveTo(0, 80, 0, 100);
  EXPECT_EQ(rec_.Volumes(0).size(), 2u);
}

TEST_F(Page2Test, OnOneStreamMusicAndSoundEffectsExcludeEachOther) {
  g_SndDevice = nullptr;  // kind 1
  g_OptBgm = 2;           // music off, sound effects on
  ConfigPage2& page = Open();
  EXPECT_EQ(page.m_deviceKind, 1);
  ClickOn(6);  // music on
  EXPECT_EQ(page.m_musicOff, 0);
  EXPECT_EQ(page.m_seOff, 1);
  EXPECT_EQ(page.GetControlValue(9), 1) << "sound effects off";
  // The switch takes effect at the click, without an Apply: g_OptBgm is 1 for music on and 2 for
  // off.
  EXPECT_EQ(g_OptBgm, 1);
  ClickOn(8);  // sound effects on
  EXPECT_EQ(page.m_seOff, 0);
  EXPECT_EQ(page.m_musicOff, 1);
  EXPECT_EQ(page.GetControlValue(7), 1) << "music off";
  // With the device object both may be on.
  g_SndDevice = reinterpret_cast<SndDevice*>(&g_deviceObject);
  ConfigPage2& both = Open();
  // Music is put off first so that the next click really switches it on, the step that silenced
  // the sound effects on one stream.
  ClickOn(7);
  ClickOn(6);
  EXPECT_EQ(both.m_seOff, 0);
  EXPECT_EQ(g_OptBgm, 1);
}

TEST_F(Page2Test, TheAllVoicesStateFollowsTheCharactersAndAMixShowsNeitherToggle) {
  // The state is 0 when all characters are on, 1 when all are off and -1 for a mix; on and
  // offToggle are the values of controls 10 and 11.
  struct Case {
    std::vector<int32_t> off;
    int8_t state;
    int32_t on, offToggle;
  } cases[] = {{{0, 0, 0, 0, 0}, 0, 1, 0}, {{1, 1, 1, 1, 1}, 1, 0, 1}, {{0, 1, 0, 0, 0}, -1, 0, 0}};
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) g_VoiceGroupOff[i] = c.off[static_cast<size_t>(i)];
    ConfigPage2& page = Open();
    EXPECT_EQ(page.m_allVoices, c.state);
    EXPECT_EQ(page.GetControlValue(10), c.on);
    EXPECT_EQ(page.GetControlValue(11), c.offToggle);
  }
  // Every voice on, then one character off: neither toggle shows, and Apply writes VOICE -1.
  for (int i = 0; i < 5; ++i) g_VoiceGroupOff[i] = 0;
  ConfigPage2& page = Open();
  ClickOn(28);  // character 1 off
  EXPECT_EQ(page.m_allVoices, -1);
  EXPECT_EQ(page.GetControlValue(10), 0);
  EXPECT_EQ(page.GetControlValue(11), 0);
  ClickOn(11);  // every voice off
  EXPECT_EQ(page.m_allVoices, 1);
  // Character r has its on toggle at 25 + 2r and its off toggle at 26 + 2r, so character 1 uses 27
  // and 28.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(page.GetControlValue(26 + 2 * r), 1) << r;
  ClickOn(27);  // character 1 on again: mixed
  ForgetLines();
  page.Apply();
  EXPECT_EQ(OptionValue(kOptVoice), -1);
  EXPECT_EQ(g_VoiceGroupOff[1], 0);
  EXPECT_EQ(g_VoiceGroupOff[0], 1);
}

TEST_F(Page2Test, WithoutDirectSoundTheVolumesAreInertTheRowsUnhittableAndNoVolumeIsWritten) {
  for (const bool dsNoUse : {false, true}) {
    SCOPED_TRACE(dsNoUse);
    // Two ways to be without DirectSound: the first round has state 2 with the option at 0, the
    // second state 1 with the option at 1.
    g_DsState = dsNoUse ? 1 : 2;
    g_OptDsNoUse = dsNoUse ? 1 : 0;
    ConfigPage2& page = Open();
    for (const int i : {0, 1, 2, 3, 4, 18, 22}) EXPECT_EQ(page.Slot(i)->type, uint32_t{kInertRegion}) << i;
    EXPECT_EQ(page.Slot(5)->type, uint32_t{kSlider});
    // Width 0 is what keeps these controls from being hit.
    for (const int i : {25, 26, 33, 40, 44}) EXPECT_EQ(page.Slot(i)->w, 0) << i;
    int32_t x, y;
    Centre(g_Config2Tables, 0, &x, &y);
    EXPECT_EQ(page.Click(x, y), 0);
    // Written straight into the members, as the controls cannot change them here. Apply then finds
    // values that differ from the stored ones and still must not write them.
    page.m_master = 10;
    page.m_music = -20;
    page.m_charVolume[0] = -5;
    ForgetLines();
    page.Apply();
    const std::set<int> lines = WrittenLines();
    for (const int line : {kOptVolumeAll, kOptVolumeMus, kOptVolumeSnd, kOptVolumeVic, kOptVolumeDwn,
                           kOptVolumeC01}) {
      EXPECT_EQ(lines.count(line), 0u) << line;
    }
    EXPECT_TRUE(rec_.Volumes(0).empty());
  }
}

TEST_F(Page2Test, ApplyStoresTheChangedVolumesAndBoundsTheCharacterValues) {
  ConfigPage2& page = Open();
  // Music was opened at -10 and character 2 at -4, so both count as changed; the master stays at
  // 100 and must not be written.
  page.m_music = -20;
  page.m_charVolume[2] = -12;
  page.m_voiceOff[3] = 7;  // outside 0..1: stored as 0 (on)
  ForgetLines();
  page.Apply();
  const std::set<int> lines = WrittenLines();
  EXPECT_EQ(lines.count(kOptVolumeMus), 1u);
  EXPECT_EQ(lines.count(kOptVolumeAll), 0u);
  // The character lines count from 1: index 2 is stored in C03 and index 3 in C04.
  EXPECT_EQ(lines.count(kOptVolumeC03), 1u);
  EXPECT_EQ(lines.count(kOptVolumeC02), 0u);
  EXPECT_EQ(lines.count(kOptBgm), 0u) << "the music switch did not change";
  EXPECT_EQ(lines.count(kOptMusicDown), 0u);
  EXPECT_EQ(g_ChannelVolume[0], -2000);
  EXPECT_EQ(g_VoiceGroupVolume[2], -1200);
  EXPECT_EQ(g_VoiceGroupOff[3], 0);
  EXPECT_EQ(OptionValue(kOptVolumeC04, 0), 0);
  // Defaults change MUSICDOWN's copy only; Apply then writes it.
  g_OptMusicDown = 0;
  ConfigPage2& again = Open();
  again.SetDefaults();
  ForgetLines();
  again.Apply();
  EXPECT_EQ(OptionValue(kOptMusicDown), 1);
  EXPECT_EQ(g_MasterVolume, 80);
  EXPECT_EQ(OptionValue(kOptVolumeAll), 80);
}

TEST_F(Page2Test, ACdAudioMusicSettingShowsOnAndIsNotRewritten) {
  // The page knows just on and off, while the setting also has 0. Writing back the shown "on"
  // would turn 0 into 1, so Apply writes the line only after a real change.
  g_OptBgm = 0;
  ConfigPage2& page = Open();
  EXPECT_EQ(page.m_musicOff, 0);
  EXPECT_EQ(page.GetControlValue(6), 1);
  EXPECT_EQ(page.GetControlValue(5), 50) << "the music-under-voice slider keeps its value";
  ForgetLines();
  page.Apply();
  EXPECT_EQ(WrittenLines().count(kOptBgm), 0u);
  ClickOn(7);
  ForgetLines();
  page.Apply();
  EXPECT_EQ(OptionValue(kOptBgm), 2);
}

TEST_F(Page2Test, AConfirmedDirectSoundChangeEndsTheGameOnCloseAndACancelWritesNothing) {
  // Both boxes of the first half get this answer.
  g_boxAnswer = 2;  // Cancel
  ConfigPage2& page = Open();
  ClickOn(17);
  ForgetLines();
  page.Apply();
  EXPECT_EQ(g_boxes, 2) << "the question and the cancellation";
  EXPECT_EQ(WrittenLines().count(kOptDsNoUse), 0u);
  EXPECT_EQ(g_OptDsNoUse, 0);
  EXPECT_EQ(g_QuitAfterSettings, 0);
  g_boxAnswer = 1;  // OK
  g_boxes = 0;
  ConfigPage2& ok = Open();
  ClickOn(17);
  int result = 0;
  ClickOn(61, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(g_boxes, 1);
  // Both fields of the line are written with the new value.
  EXPECT_EQ(OptionValue(kOptDsNoUse, 0), 1);
  EXPECT_EQ(OptionValue(kOptDsNoUse, 1), 1);
  EXPECT_EQ(g_ScriptLock, 255);
  EXPECT_EQ(g_QuitAfterSettings, 1);
  // A device reset puts the script lock back to 0; the quit button still closes to end the game.
  g_ScriptLock = 0;
  ok.Recreate();
  ClickOn(54, &result);
  EXPECT_EQ(result, 1);
}

TEST_F(Page2Test, TheMusicTestTwiceRestoresThePreviousTrackAndLoops) {
  g_BgmNo = 3;
  g_BgmLoops = 2;
  ConfigPage2& page = Open();
  ClickOn(39);
  // Holds the track to go back to while the test plays; 255 means that no test is running.
  EXPECT_EQ(page.m_testBgmNo, 3);
  EXPECT_EQ(g_BgmNo, 4);
  EXPECT_EQ(g_BgmLoops, 255);
  ClickOn(39);
  EXPECT_EQ(g_BgmNo, 3);
  EXPECT_EQ(g_BgmLoops, 2);
  EXPECT_EQ(page.m_testBgmNo, 255);
  EXPECT_EQ(rec_.Count("play"), 2u);
}

TEST_F(Page2Test, ATestVoicePlaysTheCharactersSampleDuckedWithTheVoiceEffectsSilenced) {
  g_SampleVoiceSet[0] = 1;
  g_SampleVoiceArchive[0] = 2;
  g_SampleVoiceOffset[0] = 4096;
  // Slot 3 is the first of character 1, as each character has three slots.
  g_SampleVoiceSet[3] = 0;  // character 1 has no sample
  g_VoiceGroupVolume[0] = -600;
  // A place without a control, so the move that follows the click leaves nothing hovered.
  plat::SetCursorClientPos(5, 5);
  ConfigPage2& page = Open();
  SeedRandom(7);
  std::vector<int> sequence;
  // Nine draws are noted and the seed is set again. If the click draws once, the eight draws after
  // it equal the second to ninth noted here.
  for (int i = 0; i < 9; ++i) sequence.push_back(Random(3));
  SeedRandom(7);
  ClickOn(40);
  std::vector<int> after;
  for (int i = 0; i < 8; ++i) after.push_back(Random(3));
  EXPECT_EQ(after, std::vector<int>(sequence.begin() + 1, sequence.end())) << "one draw was made";
  ASSERT_EQ(rec_.Count("voice"), 1u);
  const auto voice = std::find_if(rec_.calls.begin(), rec_.calls.end(), [](const auto& c) { return c.op == "voice"; });
  EXPECT_EQ(voice->channel, 2);
  EXPECT_EQ(rec_.voiceOffset, 4096u);
  // The character's -600 is scaled by the voice percentage of 80, then by the master of 100.
  EXPECT_EQ(voice->value, ScaleVolume(ScaleVolume(-600, 80), 100));
  // -10000 is the lowest volume DirectSound has, so channel 1 is silent under the voice.
  EXPECT_EQ(rec_.Volumes(1), std::vector<int32_t>{-10000});
  EXPECT_EQ(rec_.Volumes(0).front(), ScaleVolume(ScaleVolume(-1000, 100), 50)) << "ducked";
  EXPECT_EQ(g_BgmDucked, 1);
  EXPECT_EQ(g_VoicePlaying, 1);
  EXPECT_EQ(page.m_hovered, -1) << "the move after it took the pointer's place";
  // A second test stops the voice first; a character without a sample plays nothing.
  rec_.calls.clear();
  ClickOn(41);
  EXPECT_EQ(rec_.Count("voice"), 0u);
  EXPECT_GE(rec_.Count("stop"), 1u);
  // Without music-under-voice lowering the music is left alone.
  g_VoicePlaying = 0;
  g_BgmDucked = 0;
  g_OptMusicDown = 0;
  Open();
  ClickOn(40);
  EXPECT_EQ(rec_.Count("voice"), 1u);
  EXPECT_TRUE(rec_.Volumes(0).empty());
  EXPECT_EQ(g_BgmDucked, 0);
  // SetUp does not touch the sample table, so the entry is cleared here for later tests.
  g_SampleVoiceSet[0] = 0;
}

}  // namespace
