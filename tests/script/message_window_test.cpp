// The message window functions against the headless engine: tab stops, the choice between the
// engine's reveal and the per-character modes, the colour pairs, the name plate and its variants,
// opening and closing, clearing and redrawing the page, and the bounds of the line buffers.
#include <cstring>

#include "gamekit/movie_writer.h"
#include "message_fixture.h"
#include "shell/waits.h"
#include "sound/movie_player.h"

namespace {

using msgtest::MessageTest;

// Compares rendered pictures byte for byte. The helpers copy the engine's text planes and name
// plate, and the expected picture comes from drawing the same text by a simpler route. Reference()
// and PlateOf() draw on the same engine as the code under test and wipe their output afterwards,
// so call them before the draw whose result is to be checked.
class MessageWindowTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    MakeEngine();
  }
  // Joins both planes, A then B, so one comparison covers the two. The result is a copy and stays
  // valid while the engine goes on drawing.
  std::vector<uint8_t> Planes() const {
    std::vector<uint8_t> v(engine_->m_planeA, engine_->m_planeA + kPlaneSize);
    v.insert(v.end(), engine_->m_planeB, engine_->m_planeB + kPlaneSize);
    return v;
  }
  // The planes after drawing each line at its place at once, from empty planes.
  std::vector<uint8_t> Reference(const std::vector<std::pair<std::string, std::pair<int, int>>>& lines) {
    engine_->ResetTextPlanes();
    // Speed 0 makes the lines appear without a reveal. A draw may park the speed in
    // g_PendingTextSpeed, so that is put back to -1 below; otherwise a later restore would pick up
    // a value from this helper. The last argument 0 leaves the stored lines alone, which lets a
    // test call this between storing text and redrawing it.
    const int32_t speed = g_TextSpeed;
    g_TextSpeed = 0;
    for (const auto& [text, at] : lines) DrawMessageLine(text.c_str(), at.first, at.second, 0);
    g_TextSpeed = speed;
    g_PendingTextSpeed = -1;
    auto v = Planes();
    engine_->ResetTextPlanes();
    return v;
  }
  std::vector<uint8_t> Plate() const {
    // Without a plate texture the result is empty, so two absent plates compare equal. A test
    // needs one comparison that proves a plate was drawn at all.
    const TexturePtr& t = engine_->m_msgLayer.m_plateTex;
    if (t == nullptr) return {};
    return std::vector<uint8_t>(t->Bits(), t->Bits() + size_t(t->Pitch()) * t->Height());
  }
  // Draws through the engine directly, past ShowSpeakerName(), so the expected plate does not
  // depend on the choice of name being tested.
  std::vector<uint8_t> PlateOf(const char* name) {
    engine_->DrawNamePlate(name);
    auto v = Plate();
    engine_->ClearMessageLayer();
    return v;
  }
};

// Two bytes in Shift-JIS, with 0x82 as the lead byte. The tests on byte limits and frames per
// character depend on that width.
const std::string kA = "\x82\xA0";  // "あ"

TEST_F(MessageWindowTest, TabsMoveToTheNextStopAndAStepFromASaveNeverDividesByZero) {
  OpenMessageWindow(1);
  // At font size 24 the stops are (24 x 8 + 16) / 2 = 104 apart. From 10 the tab goes to 104, and
  // from 104, already a stop, it moves on to 208.
  for (const auto& [from, stop] : {std::pair{0, 104}, std::pair{10, 104}, std::pair{104, 208}}) {
    SCOPED_TRACE(from);
    const auto want = Reference({{"X", {stop, 0}}});
    DrawMessageLine("\tX", from, 0, 0);
    EXPECT_EQ(Planes(), want);
    engine_->ResetTextPlanes();
  }
  g_FontSize = -2;  // (size x 8 + 16) / 2 is 0
  DrawMessageLine("\tX\t", 0, 0, 0);
  SUCCEED() << "no division by zero";
}

TEST_F(MessageWindowTest, TheLineIsRevealedOrDrawnPerCharacterByModeSpeedReadStateAndEffectState) {
  enum Path { kReveal, kFramePerChar, kNoFrames };
  struct Case {
    const char* what;
    int32_t mode, speed, auto_speed;
    uint8_t read;
    int32_t state;
    Path want;
    // What g_PendingTextSpeed holds after the draw; -1 means that no speed was parked.
    int32_t want_pending;
  };
  // Mode -2 takes its speed from g_AutoSpeed: the first auto row still reveals with g_TextSpeed at
  // 0. In state 22 the line appears at once, with the speed 10 parked and g_TextSpeed at 0 until
  // RestorePendingTextSpeed() returns it.
  const Case cases[] = {
      {"typing at a speed", 0, 10, 0, 0, 21, kReveal, -1},
      {"typing at speed 0", 0, 0, 0, 0, 21, kNoFrames, 0},
      {"outside the typing state", 0, 10, 0, 0, 1, kFramePerChar, -1},
      {"a click finished the typing", 0, 10, 0, 0, 22, kNoFrames, 10},
      {"skip mode", 2, 10, 0, 0, 1, kNoFrames, -1},
      {"auto over unread text", -2, 0, 10, 0, 21, kReveal, -1},
      {"auto over unread text outside typing", -2, 0, 10, 0, 1, kFramePerChar, -1},
      {"auto over read text", -2, 10, 10, 1, 1, kNoFrames, -1},
  };
  OpenMessageWindow(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_ReadMode = c.mode;
    g_TextSpeed = c.speed;
    g_AutoSpeed = c.auto_speed;
    g_MsgReadState = c.read;
    g_EffectState = c.state;
    g_PendingTextSpeed = -1;
    const uint64_t f0 = engine_->m_logicalPresents;
    const uint32_t t0 = plat::NowMs();
    // Three characters in six bytes, so the per-character path must give 3 frames; 6 would mean
    // that it counts bytes.
    DrawMessageLine((kA + kA + kA).c_str(), 0, 0, 0);
    const uint64_t frames = engine_->m_logicalPresents - f0;
    switch (c.want) {
      case kReveal: EXPECT_GE(frames, 6u); break;  // one per step of the soft edge's travel
      case kFramePerChar: EXPECT_EQ(frames, 3u); break;
      case kNoFrames: EXPECT_EQ(frames, 0u); break;
    }
    if (c.want == kFramePerChar) {
      // Both per-character rows run at speed 10, and 3 characters x 10 ms give the 30 ms.
      EXPECT_GE(plat::NowMs() - t0, 30u) << "a deadline per character";
    }
    EXPECT_EQ(g_PendingTextSpeed, c.want_pending);
    if (c.want_pending != -1) {
      EXPECT_EQ(g_TextSpeed, 0);
      RestorePendingTextSpeed();
      EXPECT_EQ(g_TextSpeed, c.want_pending);
    }
    EXPECT_EQ(g_FontKind, 0);
  }
}

TEST_F(MessageWindowTest, ColoursFollowTheReplayAndTheReadState) {
  struct Case {
    const char* what;
    bool replay;
    uint8_t read, mode;
    int32_t kcolchg;
    uint8_t no_read_skip;
    int32_t want;
  };
  // The second row is the one that gets KCOLOR. Each other row changes a single input of it, so a
  // failure points to the condition that was missed. The first row also shows that a replay wins
  // over KCOLCHG.
  const Case cases[] = {
      {"replay: RCOLOR", true, 1, 0, 1, 0, 0x00808080},
      {"read with KCOLCHG: KCOLOR", false, 1, 0, 1, 0, 0x0000FFFF},
      {"unread: CCOLOR", false, 0, 0, 1, 0, 0x00FFFFFF},
      {"without KCOLCHG: CCOLOR", false, 1, 0, 0, 0, 0x00FFFFFF},
      {"extras scenes: CCOLOR", false, 1, 0, 1, 1, 0x00FFFFFF},
      {"choice panel: CCOLOR", false, 1, GameMode::kSelect, 1, 0, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An index of 0 or more is a replay position in the ring; the tests use -2 for no replay.
    g_RewindIndex = c.replay ? 3 : -2;
    g_MsgReadState = c.read;
    g_GameMode = c.mode;
    g_OptKColChg = c.kcolchg;
    g_NoReadSkip = c.no_read_skip;
    g_EffectState = 1;
    DrawMessageLine("ab", 0, 0, 0);
    EXPECT_EQ(engine_->m_textStyle.colour, static_cast<uint32_t>(c.want));
  }
  g_RewindIndex = -2;
}

TEST_F(MessageWindowTest, TheNamePlateTakesItsVariantAndIsDrawnAgainOnlyForSpeakersOneToThree) {
  struct Case {
    int32_t speaker;
    uint32_t state;
    int64_t want;
  };
  // Speaker 1 has entries of its own, 49 and 50 for states 3 and 4. Elsewhere in the table a
  // variant is an offset: 2 in state 3 gives 2 + 50 = 52, and 2 in state 2 gives 2 + 125 = 127.
  // Speaker 5 keeps index 5 whatever its state here.
  const Case table[] = {{2, 0, 2},  {1, 3, 49}, {1, 4, 50}, {2, 3, 52}, {2, 2, 127},
                        {3, 1, 53}, {5, 2, 5},  {0, 2, 125}};
  for (const Case& c : table) {
    EXPECT_EQ(SpeakerNameIndex(c.speaker, c.state), c.want) << c.speaker << " " << c.state;
    if (c.speaker <= 3) {
      g_SpeakerState[c.speaker] = c.state;
      EXPECT_EQ(GetSpeakerNameIndex(c.speaker), static_cast<uint8_t>(c.want));
      // Back to 0, or the plain name "N2" expected further down would come out as a variant.
      g_SpeakerState[c.speaker] = 0;
    }
  }
  OpenMessageWindow(1);
  const auto v49 = PlateOf("V49");
  const auto n2 = PlateOf("N2");
  const auto v52 = PlateOf("V50+2");
  const auto n5 = PlateOf("N5");
  const auto none = PlateOf("");
  // Keeps the plate comparisons below from passing just because nothing was drawn.
  ASSERT_NE(v49, none);

  g_SpeakerState[1] = 3;
  ShowSpeakerName(1);
  EXPECT_EQ(Plate(), v49);
  EXPECT_EQ(g_PendingNamePlate, 1);
  EXPECT_EQ(engine_->m_textStyle.size, kPlateFontSize);

  // The same speaker 2 again is drawn again with its new variant.
  ShowSpeakerName(2);
  EXPECT_EQ(Plate(), n2);
  // State 7 selects the + 50 variant as well, so the unchanged speaker 2 must now show entry 52,
  // "V50+2".
  g_SpeakerState[2] = 7;
  ShowSpeakerName(2);
  EXPECT_EQ(Plate(), v52);
  // Speaker 5 again is left as it is.
  ShowSpeakerName(5);
  EXPECT_EQ(Plate(), n5);
  // Wiping the layer behind ShowSpeakerName()'s back makes a skipped draw visible: the plate stays
  // blank if speaker 5 is not drawn again.
  engine_->ClearMessageLayer();
  ShowSpeakerName(5);
  EXPECT_EQ(Plate(), none);
  // A replay takes the state of the record at the replay position.
  g_SpeakerState[1] = 0;
  // The live state 0 would give "N1"; only state 3 from record 4 leads to entry 49.
  g_RewindRing[4].speaker_state = 3;
  g_RewindIndex = 4;
  ShowSpeakerName(1);
  EXPECT_EQ(Plate(), v49);
  g_RewindIndex = -2;
  // 0 clears; an index past the table or an absent entry draws an empty name.
  ShowSpeakerName(0);
  EXPECT_EQ(Plate(), none);
  EXPECT_EQ(g_PendingNamePlate, 0);
  for (const auto& [speaker, state] : {std::pair{200, 0u}, std::pair{4, 0u}, std::pair{7, 0u}}) {
    if (speaker <= 3) g_SpeakerState[speaker] = state;
    ShowSpeakerName(speaker);
    EXPECT_EQ(Plate(), none) << speaker;
    // The speaker is remembered even when its name is blank.
    EXPECT_EQ(g_PendingNamePlate, speaker);
  }
}

TEST_F(MessageWindowTest, TheWindowOpensWithItsFrameOutsideTheSaveAndLoadScreens) {
  for (const uint8_t mode : {GameMode::kLoadScreen, GameMode::kSaveScreen, uint8_t{12}}) {
    g_GameMode = mode;
    OpenMessageWindow(1);
    EXPECT_EQ(g_MsgWindowOpen, 0) << int(mode);
    EXPECT_EQ(engine_->m_msgLayer.m_shown, 0);
  }
  g_GameMode = GameMode::kReading;
  OpenMessageWindow(1);
  EXPECT_EQ(g_MsgWindowOpen, 1);
  EXPECT_NE(std::string(engine_->m_msgLayer.name).find("WAKU30"), std::string::npos);
  EXPECT_EQ(engine_->m_msgLayer.m_shown, 1);
  // Gives the close a stored line and a pending plate to clear, so the checks after it are not
  // true from the start.
  CopyMessageLine(g_MsgLines[0], "x");
  g_PendingNamePlate = 2;
  CloseMessageWindow();
  EXPECT_EQ(g_MsgWindowOpen, 0);
  EXPECT_EQ(engine_->m_msgLayer.m_shown, 0);
  EXPECT_TRUE(MsgLinesEmpty());
  EXPECT_EQ(g_PendingNamePlate, 0);
  // Set while the window is closed, because the frame picture is chosen on opening.
  g_MsgFrameAlt = 1;
  OpenMessageWindow(1);
  EXPECT_NE(std::string(engine_->m_msgLayer.name).find("WAKU20"), std::string::npos);
}

TEST_F(MessageWindowTest, ClearingKeepsTheLinesOnlyWhenAskedAndTheRedrawPutsThemBack) {
  OpenMessageWindow(1);
  const auto empty = Planes();
  const std::string l0 = kA + "one", l1 = "two", l3 = kA;
  const auto want = Reference({{l0, {0, 0}}, {l1, {0, 26}}, {l3, {0, 78}}});
  CopyMessageLine(g_MsgLines[0], l0.c_str());
  CopyMessageLine(g_MsgLines[1], l1.c_str());
  CopyMessageLine(g_MsgLines[3], l3.c_str());
  // Drawn but not stored: it must vanish with the clear and not return with the redraw.
  DrawMessageLine("zz", 0, 0, 0);
  ClearMessageText(0);
  EXPECT_EQ(Planes(), empty);
  EXPECT_STREQ(g_MsgLines[1], "two");

  // The choice panel's mode and a speed other than 0 are set so that the redraw has something to
  // override; the mode must be back afterwards.
  g_GameMode = GameMode::kSelect;
  g_TextSpeed = 30;
  const uint64_t f0 = engine_->m_logicalPresents;
  RedrawMessageText();
  EXPECT_EQ(Planes(), want);
  EXPECT_EQ(engine_->m_logicalPresents - f0, 2u) << "the upload's frame and the render, none per character";
  EXPECT_EQ(g_GameMode, GameMode::kSelect);
  EXPECT_EQ(g_MsgLineFlag, -1);

  // A free line is drawn at its own place.
  DrawMessageLine("free", 300, 40, 1);
  EXPECT_EQ(g_FreeLineX, 300);
  // A free line takes slot 0 and empties the page lines, so the redraw finds a single line and its
  // place in g_FreeLineX and g_FreeLineY.
  EXPECT_STREQ(g_MsgLines[0], "free");
  EXPECT_TRUE(g_MsgLines[1][0] == '\0');
  const auto free_want = Reference({{"free", {300, 40}}});
  RedrawMessageText();
  EXPECT_EQ(Planes(), free_want);

  ClearMessageText(1);
  EXPECT_TRUE(MsgLinesEmpty());
}

TEST_F(MessageWindowTest, LineBuffersTakeAtMost95BytesOnACharacterBoundaryAndALeadByteEndsTheWalk) {
  OpenMessageWindow(1);
  std::string long_line;
  for (int i = 0; i < 60; ++i) long_line += kA;  // 120 bytes
  PutMessageLine(long_line.c_str(), 1);
  // 95 bytes would cut the 48th character in half, so the copy stops after 47 x 2 = 94. The
  // single-byte line below fills all 95, leaving the last byte for the NUL.
  EXPECT_EQ(std::strlen(g_MsgLines[1]), 94u);
  EXPECT_EQ(g_MsgLines[1][94], '\0');
  EXPECT_EQ(g_MsgLines[1][95], '\0');
  DrawMessageLine(std::string(120, 'b').c_str(), 0, 0, 1);
  EXPECT_EQ(std::strlen(g_MsgLines[0]), 95u);
  PutMessageLine("", 7);  // no such page line
  // "A" and a lead byte right before the NUL: only "A" is drawn, nothing past the string read.
  const auto want = Reference({{"A", {0, 0}}});
  // The bytes after the first NUL form a whole character. A walk that took the NUL for a trail
  // byte would run on and draw it, and the planes would differ.
  const char bytes[] = {'A', '\x82', '\0', '\x82', '\xA0', '\0'};
  DrawMessageLine(bytes, 0, 0, 0);
  EXPECT_EQ(Planes(), want);
}

TEST_F(MessageWindowTest, PutMessageLineStartsTheTypingOpensTheWindowAndHoldsTheSpeed) {
  g_TextSpeed = 0;
  CopyMessageLine(g_MsgLines[2], "old");
  PutMessageLine("", 0);
  EXPECT_EQ(g_MsgWindowOpen, 0) << "an empty line opens nothing";
  EXPECT_EQ(g_EffectState, 21);
  EXPECT_TRUE(MsgLinesEmpty());
  PutMessageLine("x", 1);
  EXPECT_EQ(g_MsgWindowOpen, 1);
  EXPECT_EQ(g_MsgLineFlag, -1);
  EXPECT_EQ(g_FreeLineX, -1);
}

TEST_F(MessageWindowTest, RepaintDrawsTheScreenOnlyWhenItMayAndNotTwice) {
  plat::ShowMainWindow();
  struct Case {
    uint8_t busy;
    int32_t repaint_state;
    uint8_t waiting;
    bool drawn;
  };
  // When idle, g_RepaintState decides. With g_Busy at 2 the repaint is refused, unless the script
  // is waiting.
  for (const Case c : {Case{0, 1, 0, true}, Case{0, 0, 0, false}, Case{2, 1, 0, false},
                       Case{2, 1, 1, true}}) {
    g_Busy = c.busy;
    g_RepaintState = c.repaint_state;
    g_ScriptWaiting = c.waiting;
    const uint64_t f0 = engine_->m_logicalPresents;
    Repaint();
    EXPECT_EQ(engine_->m_logicalPresents - f0, c.drawn ? 1u : 0u) << int(c.busy) << c.repaint_state;
  }
  g_Busy = 0;
  g_RepaintState = 1;
  // Otherwise the same settings as the first row, which draws, so only the guard against a nested
  // repaint can stop this one.
  g_Repainting = 1;
  const uint64_t f0 = engine_->m_logicalPresents;
  Repaint();
  EXPECT_EQ(engine_->m_logicalPresents, f0);
  g_Repainting = 0;
  // A minimised window always repaints when it may.
  plat::MinimizeMainWindow();
  EXPECT_EQ(IsClientVisible(), 0);
  // With the window visible, state 0 drew nothing in the second row; minimised, it must still give
  // one frame.
  g_RepaintState = 0;
  Repaint();
  EXPECT_EQ(engine_->m_logicalPresents, f0 + 1);
  plat::RestoreMainWindow();
  EXPECT_EQ(IsClientVisible(), 1);
}

TEST_F(MessageWindowTest, APaintDuringAMovieGoesToItsPlayerNotTheScene) {
  plat::ShowMainWindow();
  gamekit::MovieSpec spec;
  spec.frames = 5;
  spec.audio = false;
  ASSERT_TRUE(gamekit::WriteMovieFile(folder_ + "/OP.MPG", spec));
  // Has to outlive the Repaint() below, which shows the last frame after Play() has returned.
  MoviePlayer player;
  ASSERT_EQ(player.Play("OP.MPG", plat::kMainWindow, 0, 0, 0), 1);
  // Fills the back buffer with a green of 0xFF, far from the movie's 0x60, so a paint that leaves
  // the buffer untouched is noticed.
  engine_->m_device->Clear(0xFF00FF00);
  g_MovieState = MovieState::kPlaying;  // as while it plays
  g_Busy = 2;
  g_RepaintState = 1;
  // Two counters tell the routes apart: a scene render raises m_logicalPresents, while the movie's
  // paint raises only the device's count.
  const uint64_t scenes = engine_->m_logicalPresents;
  const uint64_t presents = engine_->m_device->PresentCount();
  Repaint();
  EXPECT_EQ(engine_->m_logicalPresents, scenes);
  EXPECT_EQ(engine_->m_device->PresentCount(), presents + 1);
  // The pixel at (400, 400), 4 bytes per pixel; p[1] is its green byte. The tolerance of 8 allows
  // for the lossy video coding.
  const uint8_t* p = engine_->m_device->BackBufferBits() + 400 * engine_->m_device->BackBufferPitch() + 400 * 4;
  EXPECT_NEAR(p[1], 0x60, 8) << "the movie's last frame, not the green";
  // ResetMessageState() sets neither of these globals, so the test puts them back itself.
  g_MovieState = MovieState::kIdle;
  g_Busy = 0;
}

}  // namespace
