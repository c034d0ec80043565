// The picture and effect commands run through the interpreter over a headless engine: the
// no-change exit, the kind of a background change, the effects gates, the scene from white, the
// character moves' records, the filter rectangles, the animation while skipping, the shake, and
// the bounds the commands keep on names, positions and table indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/scene_test_support.h"
#include "save/flags.h"
#include "save/save_flow.h"
#include "script/rewind_ring.h"
#include "script_fixture.h"
#include "shell/wndproc.h"

namespace {

using gamekit::Arg;
using gamekit::ScenarioBuilder;
using scenetest::Calls;
using scenetest::Path;

// Short scripts of picture commands are run to their end and judged by the engine calls they cause
// and by the globals they leave, such as g_SceneLayers, g_BgName and g_ScriptVars. The fixture
// installs a hook that logs each engine call in Calls() and, at the same index, the value of
// g_SceneUnchanged in Marks(). Run empties both logs just before the script starts, so Count, Last
// and MarkAt speak of the latest Run, while the scene globals carry over from one Run to the next.
// This constant is the script variable in which the commands that take one leave their result.
constexpr uint16_t kVar = 10;

// g_SceneUnchanged at each engine call (it lives for one command only).
std::vector<uint8_t>& Marks() {
  // A function-local static can be reached from the capture-free hook, which has no access to the
  // fixture object.
  static std::vector<uint8_t> marks;
  return marks;
}

class PictureCommandsTest : public ScriptTest, public scenetest::SceneHarness {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    StartScene();
    g_WindowActive = 1;
    g_ForceRedraw = 0;
    ResetSceneRecords();
    // "NULL" is the name of an empty slot, so each test starts with no picture on any layer.
    for (SceneLayer& l : g_SceneLayers) CopySceneName(l.name, "NULL");
    std::memset(g_CgSeen, 0, sizeof g_CgSeen);
    // The table holds plain pointers. These literals outlive every test, and TearDown still takes
    // them out again.
    static const char* seen[] = {"BGHILL1", "STAND_A", "STAND_C", "NULL", "BLACK", "WHITE"};
    for (int i = 0; i < 6; ++i) g_ChkNameStr[i] = seen[i];
    g_ChkNameCount = 6;
    // Both logs grow together, one entry per call. MarkAt depends on that, since it finds a call
    // in one and reads the same index in the other.
    g_SceneCallHook = [](const SceneCall& c) {
      Calls().push_back(c);
      Marks().push_back(g_SceneUnchanged);
    };
  }
  // Finds the latest call of the method by walking backwards. With i-- > 0 the unsigned index is
  // tested before it is lowered, so the body sees size-1 down to 0 and an empty log is skipped.
  uint8_t MarkAt(const char* method) const {
    for (size_t i = Calls().size(); i-- > 0;) {
      if (Calls()[i].method == method) return Marks()[i];
    }
    // Callers expect 0 or 1, so this value makes the expectation fail when the method was not
    // called.
    return 0xFF;
  }
  void TearDown() override {
    // The count goes to zero before the pointers are nulled, so the table does not claim entries
    // that are gone.
    g_ChkNameCount = 0;
    for (int i = 0; i < 6; ++i) g_ChkNameStr[i] = nullptr;
    StopScene();
    ScriptTest::TearDown();
  }
  // Runs the commands, then the end.
  void Run(std::vector<std::pair<uint16_t, std::vector<Arg>>> commands) {
    ScenarioBuilder b;
    for (auto& [code, args] : commands) b.Cmd(code, args);
    b.End();
    Load(b);
    // Emptied after Load, so that what the logs hold comes from ScriptRun alone.
    Calls().clear();
    Marks().clear();
    ScriptRun(0);
  }
  void SetBackgroundName(const char* name) { CopySceneName(g_BgName, name); }
  // The name table and g_CgSeen share their index: the name is looked up in one and its mark read
  // from the other. A name that is not in the table counts as not seen.
  bool Seen(const char* name) const {
    for (int i = 0; i < g_ChkNameCount; ++i) {
      if (std::strcmp(g_ChkNameStr[i], name) == 0) return g_CgSeen[i] != 0;
    }
    return false;
  }
  // One filled line is enough for MsgLinesEmpty to report that the page has text.
  void PutLine() { std::snprintf(g_MsgLines[0], sizeof g_MsgLines[0], "%s", "text"); }
};

// Operands of command 46 in script order: background, time, wk and the result variable.
std::vector<Arg> BgChange(const char* bg, uint16_t time, uint16_t wk = 0) {
  return {Arg::S(bg), Arg::W(time), Arg::W(wk), Arg::Var(kVar)};
}

// Command 47 has the character's name as its second operand, ahead of the time.
std::vector<Arg> BgCharChange(const char* bg, const char* ch, uint16_t time) {
  return {Arg::S(bg), Arg::S(ch), Arg::W(time), Arg::W(0), Arg::Var(kVar)};
}

TEST_F(PictureCommandsTest, ABackgroundChangeToWhatIsShownDoesNothing) {
  SetBackgroundName("BGHILL1");
  // 77 is a value the command does not write itself. A finished change leaves 0 in the variable,
  // so finding 77 afterwards shows that the command ended before reaching that step.
  g_ScriptVars[kVar] = 77;
  Run({{46, BgChange("BGHILL1", 5, 3)}});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(g_ScriptVars[kVar], 77);
  EXPECT_EQ(g_EffectState, 0);

  // A forced redraw shows it all the same.
  g_ForceRedraw = 1;
  Run({{46, BgChange("BGHILL1", 5, 3)}});
  EXPECT_EQ(Count("SetSceneCrossfade"), 1);
  EXPECT_EQ(g_ForceRedraw, 0);
  EXPECT_EQ(g_EffectState, 0);
}

TEST_F(PictureCommandsTest, TheKindOfABackgroundChange) {
  // The rows fix how the old and new names decide the kind: 0 is a new family, 1 the same family,
  // 2 from BLACK, 3 from WHITE. BGHILL1 and BGHILL2 differ in their seventh byte and are still one
  // family, while UBGHIL1 and UBGHIL2, which differ there too, are not; UBGHIL1X shares all seven
  // bytes and is. BLACK to BLACK gives 1, so sameness outranks the rule for BLACK.
  struct Case {
    const char* what;
    uint16_t op;
    const char* current;
    const char* bg;
    const char* ch;       // two-name forms
    bool lines;           // the page has text
    int kind;             // -1: the scene change from white
    bool unchanged;       // the message window may stay open
  } cases[] = {
      {"46 new", 46, "BGROOM1", "BGHILL1", nullptr, true, 0, false},
      {"46 from BLACK", 46, "BLACK", "BGHILL1", nullptr, false, 2, false},
      {"46 from WHITE", 46, "WHITE", "BGHILL1", nullptr, false, 3, false},
      {"46 same family", 46, "BGHILL1", "BGHILL2", nullptr, true, 1, true},
      {"46 leaf U compares 7 bytes", 46, "UBGHIL1", "UBGHIL2", nullptr, true, 0, false},
      {"46 leaf U family", 46, "UBGHIL1", "UBGHIL1X", nullptr, true, 1, true},
      {"46 same name with text", 46, "BGHILL1", "BGHILL1", "", true, 1, true},
      {"47 BLACK to BLACK", 47, "BLACK", "BLACK", "STAND_B", false, 1, true},
      {"47 from BLACK", 47, "BLACK", "BGHILL1", "STAND_B", false, 2, false},
      {"47 from WHITE", 47, "WHITE", "BGHILL1", "STAND_B", false, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left its own layers behind, so the records start afresh each time.
    ResetSceneRecords();
    SetBackgroundName(c.current);
    // A character on stage, so that no command ends at "nothing changes".
    CopySceneName(g_SceneLayers[0].name, "STAND_C");
    if (c.lines) PutLine();
    g_ScriptVars[kVar] = 77;
    if (c.op == 46) {
      Run({{46, BgChange(c.bg, 5)}});
    } else {
      Run({{47, BgCharChange(c.bg, c.ch, 5)}});
    }
    // Leaving WHITE with a character goes through ChangeScene, which leaves the result variable at
    // 77. The character goes to layer 1, and layer 0, filled with STAND_C above, is emptied.
    if (c.kind < 0) {
      EXPECT_EQ(Count("ChangeScene"), 1);
      EXPECT_EQ(g_ScriptVars[kVar], 77);
      EXPECT_EQ(std::string(g_SceneLayers[0].path), "NULL");
      EXPECT_EQ(std::string(g_SceneLayers[1].path), Path(c.ch));
    } else {
      const SceneCall* call = Last("SetSceneCrossfade");
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->record.kind, c.kind);
      // The flag is read from the log because it no longer has this value once the command is
      // over.
      EXPECT_EQ(MarkAt("SetSceneCrossfade"), c.unchanged ? 1 : 0);
      EXPECT_EQ(g_ScriptVars[kVar], 0);
    }
    // The family test drops the page's text with a new family.
    EXPECT_EQ(!MsgLinesEmpty(), c.lines && c.unchanged);
    EXPECT_STREQ(g_BgName, c.bg);
  }
}

TEST_F(PictureCommandsTest, ShowCgGatesItsTimeAndRecordsTheBackground) {
  // The last column is the time that must reach the engine. An operand of 0xFF asks for a prepared
  // picture and becomes -1, even with effects off, but turns into 0 while skipping or with an
  // inactive window. An ordinary time of 5 passes with effects on and becomes 0 with them off.
  struct Case {
    const char* what;
    int32_t speed;
    int32_t readMode;
    int32_t active;
    uint16_t time;
    int32_t passed;
  } cases[] = {
      {"prepare with effects off", 0, 0, 1, 0xFF, -1},
      {"prepare while skipping", 100, 1, 1, 0xFF, 0},
      {"prepare while inactive", 100, 0, 0, 0xFF, 0},
      {"timed", 100, 0, 1, 5, 5},
      {"timed with effects off", 0, 0, 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_EffectSpeed = c.speed;
    g_ReadMode = c.readMode;
    g_WindowActive = c.active;
    // Raised again for each case: the command clears it, and from the second case on BGHILL1 is
    // already the current background.
    g_ForceRedraw = 1;
    // Gives the command a character to remove, which the check of layer 2 below relies on.
    CopySceneName(g_SceneLayers[2].name, "STAND_C");
    std::memset(g_CgSeen, 0, sizeof g_CgSeen);
    // 0xFFFFFFF6 is -10 as a signed 32-bit number, so this also shows that the scroll position
    // keeps its sign.
    Run({{43, {Arg::S("BGHILL1"), Arg::D(0xFFFFFFF6), Arg::D(20), Arg::W(800), Arg::W(600),
               Arg::W(c.time), Arg::W(2), Arg::Var(kVar)}}});
    const SceneCall* call = Last("SetBackground");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->names[0], Path("BGHILL1"));
    EXPECT_EQ(call->record.time, c.passed);
    EXPECT_EQ(call->record.x, -10);
    EXPECT_EQ(call->record.waitKind, 2);
    EXPECT_EQ(g_BgScrollX, -10);
    EXPECT_EQ(g_BgScrollY, 20);
    EXPECT_STREQ(g_BgName, "BGHILL1");
    EXPECT_STREQ(g_SceneLayers[2].name, "NULL");
    EXPECT_TRUE(Seen("BGHILL1"));
    EXPECT_EQ(g_ForceRedraw, 0);
  }
  // Put back so that the scroll of -10 and 20 does not reach later tests.
  g_BgScrollX = g_BgScrollY = 0;
}

TEST_F(PictureCommandsTest, AWholeSceneFromWhiteIsAChangeOfScene) {
  // The name merely starts with WHITE, and that is enough to count as coming from white.
  SetBackgroundName("WHITE_FLASH");
  PutLine();
  g_ScriptVars[kVar] = 77;
  // Three characters, the background, the three positions 2, 1 and 3, then A, B and the result
  // variable. The middle character is absent, so positions 2 and 3 must land on layers 0 and 2.
  const std::vector<Arg> scene = {Arg::S("STAND_A"), Arg::S("NULL"), Arg::S("STAND_C"),
                                  Arg::S("BGHILL1"), Arg::W(2), Arg::W(1), Arg::W(3),
                                  Arg::W(5), Arg::W(0), Arg::Var(kVar)};
  Run({{52, scene}});
  const SceneCall* change = Last("ChangeScene");
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->record.time, 5);
  EXPECT_EQ(change->record.w, 800);
  EXPECT_EQ(Count("SetSceneFromRecord"), 0);
  EXPECT_EQ(g_ScriptVars[kVar], 77);
  EXPECT_TRUE(MsgLinesEmpty());
  EXPECT_EQ(std::string(g_SceneLayers[1].path), "NULL");
  EXPECT_EQ(std::string(g_SceneLayers[2].path), Path("STAND_C"));
  EXPECT_TRUE(Seen("STAND_A"));
  EXPECT_TRUE(Seen("STAND_C"));
  EXPECT_TRUE(Seen("BGHILL1"));
  // "NULL" is in the name table, so a careless lookup would find it; an empty slot must still not
  // be marked as seen.
  EXPECT_FALSE(Seen("NULL"));
  EXPECT_EQ(g_SceneLayers[0].position, 2);
  EXPECT_EQ(g_SceneLayers[2].position, 3);

  // From anything else: the standing routine with (c1, c2, c3, bg, B, A, 0).
  SetBackgroundName("BGROOM1");
  std::vector<Arg> again = scene;
  // B becomes 1 while A stays 5, so the two values can be told apart in the call's arguments.
  again[8] = Arg::W(1);
  Run({{52, again}});
  const SceneCall* stand = Last("SetSceneFromRecord");
  ASSERT_NE(stand, nullptr);
  EXPECT_EQ(stand->args[0], 1);  // t = B, through the gate
  EXPECT_EQ(stand->args[1], 5);  // p = A
  EXPECT_EQ(stand->args[2], 0);
  // The variable still held 77 from the first run, so the 0 was written by this one.
  EXPECT_EQ(g_ScriptVars[kVar], 0);
  EXPECT_EQ(Count("ChangeScene"), 0);
}

TEST_F(PictureCommandsTest, CharacterMovesAdditionsAndRemovalsHandOverTheirRecord) {
  // The record's fields change meaning with the command. For a move the words are from and to for
  // each character: 207 with 1 to 3 and 101 to 5 gives {1, 3, 101, 5, -1, -1}, where -1 fills the
  // third pair. For a change the position codes sit in x, w and word4, as in {2, 0, 4, 0, -1, 0}
  // for 216.
  struct Case {
    uint16_t op;
    std::vector<Arg> args;
    const char* method;
    int32_t words[6];      // x, y, w, h, word4, word5
    uint8_t fades[3];
    bool unchanged;
  } cases[] = {
      {207, {Arg::S("stand_a"), Arg::W(1), Arg::W(3), Arg::S("stand_c"), Arg::W(101),
             Arg::W(5), Arg::W(4), Arg::W(1)},
       "MoveCharacters", {1, 3, 101, 5, -1, -1}, {0, 0, 0}, true},
      {210, {Arg::S("stand_a"), Arg::W(1), Arg::W(3), Arg::S("stand_c"), Arg::W(0),
             Arg::W(102), Arg::W(4), Arg::W(1)},
       "MoveCharacters", {1, 3, 0, 102, -1, -1}, {1, 1, 0}, true},
      {212, {Arg::S("stand_a"), Arg::W(2), Arg::W(4), Arg::W(1)}, "ChangeCharacters",
       {2, 0, 0, 0, 0, 0}, {0, 0, 0}, true},
      {216, {Arg::S("stand_a"), Arg::W(2), Arg::S("stand_c"), Arg::W(4), Arg::W(4), Arg::W(1)},
       "ChangeCharacters", {2, 0, 4, 0, -1, 0}, {1, 1, 0}, true},
      {219, {Arg::S("stand_a"), Arg::S("stand_c"), Arg::W(4), Arg::W(1)}, "RemoveCharacters",
       {0, 0, 0, 0, 0, 0}, {0, 0, 0}, true},
      {220, {Arg::S("stand_a"), Arg::S("stand_b"), Arg::S("stand_c"), Arg::W(4), Arg::W(1)},
       "RemoveCharacters", {0, 0, 0, 0, 0, 0}, {0, 0, 0}, false},
      {223, {Arg::S("stand_a"), Arg::S("stand_b"), Arg::S("stand_c"), Arg::W(4), Arg::W(1)},
       "RemoveCharacters", {0, 0, 0, 0, 0, 0}, {1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Run({{c.op, c.args}});
    const SceneCall* call = Last(c.method);
    ASSERT_NE(call, nullptr);
    const TransitionRecord& r = call->record;
    const int32_t words[6] = {r.x, r.y, r.w, r.h, r.word4, r.word5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(words[i], c.words[i]) << i;
    // The three fade values travel in waitKind, filter and flag3, one after the other.
    EXPECT_EQ(r.waitKind, c.fades[0]);
    EXPECT_EQ(r.filter, c.fades[1]);
    EXPECT_EQ(r.flag3, c.fades[2]);
    EXPECT_EQ(r.time, 4);
    EXPECT_EQ(r.amount, 1);
    // The script gives the name in lower case; the path is the same because path building raises
    // it to upper case.
    EXPECT_EQ(call->names[0], Path("STAND_A"));
    // Taking down the characters' records must come last, after the move, change or removal
    // itself.
    EXPECT_EQ(Calls().back().method, "RecordSceneCharacters");
    EXPECT_EQ(MarkAt(c.method), c.unchanged ? 1 : 0);
  }
}

// A character the moves left at a place that placing by count never gives keeps it when the scene
// is built again from its records; a standing scene set by the script afterwards places by count
// again, even for the same character.
TEST_F(PictureCommandsTest, AStandingSceneAfterTheMovesStandsByCountAgain) {
  const std::vector<Arg> alone = {Arg::S("STAND_B"), Arg::S("NULL"), Arg::S("NULL"),
                                  Arg::S("BGHILL1"), Arg::W(1), Arg::W(1), Arg::W(1),
                                  Arg::W(0), Arg::W(0), Arg::Var(kVar)};
  // The move takes STAND_B from code 102 to code 2, so it ends at g_CharX[2]. A lone character
  // placed by count stands at g_CharX[1], which makes the two results distinguishable.
  Run({{52, alone}, {218, {Arg::S("stand_b"), Arg::W(0), Arg::W(0)}},
       {206, {Arg::S("stand_b"), Arg::W(102), Arg::W(2), Arg::W(0), Arg::W(0)}}});
  const OrderedSprite& slot1 = *engine_->m_sceneA.ch[0];
  ASSERT_EQ(std::string(slot1.name), Path("STAND_B"));
  EXPECT_EQ(slot1.x, g_CharX[2]);
  RebuildScene(0);
  EXPECT_EQ(engine_->m_sceneA.ch[0]->x, g_CharX[2]);
  // A cleared character has a key of 0, so this shows that the rebuilt one is really in place.
  EXPECT_NE(engine_->m_sceneA.ch[0]->m_key, 0);

  Run({{52, alone}});
  EXPECT_EQ(engine_->m_sceneA.ch[0]->x, g_CharX[1]);
  RebuildScene(0);
  EXPECT_EQ(engine_->m_sceneA.ch[0]->x, g_CharX[1]);
}

TEST_F(PictureCommandsTest, AFilteredBackgroundKeepsItsRectangleAndSettings) {
  // Command 196 works out the rectangle itself: the first row is inset by one pixel on each side
  // (1 + 798 + 1 = 800), the second covers all 800 by 600. Command 197 carries its rectangle as
  // four operands after kind, size and passes.
  struct Case {
    uint16_t op;
    std::vector<Arg> args;
    int32_t rect[4];
    int32_t kind, size, passes;
  } cases[] = {
      {196, {Arg::S("BGHILL1"), Arg::W(1), Arg::W(3), Arg::W(2), Arg::W(5)}, {1, 1, 798, 598},
       1, 3, 2},
      {196, {Arg::S("BGHILL1"), Arg::W(2), Arg::W(5), Arg::W(1), Arg::W(5)}, {0, 0, 800, 600},
       2, 5, 1},
      // Stored as given, whatever the filter will make of them.
      {197, {Arg::S("BGHILL1"), Arg::W(7), Arg::W(65535), Arg::W(40000), Arg::W(10), Arg::W(20),
             Arg::W(300), Arg::W(200), Arg::W(5)},
       {10, 20, 300, 200}, 7, 65535, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    CopySceneName(g_SceneLayers[1].name, "STAND_B");
    Run({{c.op, c.args}});
    const SceneLayer& back = g_SceneLayers[kBgLayer];
    // For the background layer, offset holds the rectangle's left edge.
    EXPECT_EQ(back.offset, c.rect[0]);
    EXPECT_EQ(back.filterY, c.rect[1]);
    EXPECT_EQ(back.filterW, c.rect[2]);
    EXPECT_EQ(back.filterH, c.rect[3]);
    EXPECT_EQ(back.filterKind, c.kind);
    EXPECT_EQ(back.filterSize, c.size);
    EXPECT_EQ(back.filterPasses, c.passes);
    EXPECT_STREQ(g_SceneLayers[1].name, "NULL");
    const SceneCall* call = Last("CrossfadeBackground");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->names[0], Path("BGHILL1"));
    EXPECT_EQ(call->args[0], 5);
  }
}

TEST_F(PictureCommandsTest, AnAnimationWhileSkippingLeavesTheScreenBlack) {
  SetBackgroundName("BGHILL1");
  // Records an entry with 8 beforehand, so that the 0 read after the command is a change and not
  // the starting state.
  RewindRecordScene(RewindType::kMessage, 8);
  g_ReadMode = 1;
  Run({{229, {Arg::S("anim"), Arg::W(10), Arg::W(0)}}});
  EXPECT_EQ(Count("PlayIafAnimation"), 0);
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("BLACK"));
  EXPECT_EQ(RewindNewestOffset(), 0u);
  // The screen is black, yet the script's own record still names the old background.
  EXPECT_STREQ(g_BgName, "BGHILL1");

  // Playing: the path beside the working folder, a rate of 0 as one frame a second, then white.
  g_ReadMode = 0;
  Run({{229, {Arg::S("anim"), Arg::W(10), Arg::W(0)}}});
  const SceneCall* play = Last("PlayIafAnimation");
  ASSERT_NE(play, nullptr);
  // Unlike the picture paths, this one keeps the name's lower case.
  EXPECT_EQ(play->names[0], "CG\\anim");
  EXPECT_EQ(play->args[0], 10);
  EXPECT_EQ(play->args[1], 1000);
  EXPECT_EQ(play->args[2], 1);
  EXPECT_STREQ(g_BgName, "WHITE");
  EXPECT_EQ(std::string(engine_->m_sceneA.bg->name), Path("WHITE"));
}

TEST_F(PictureCommandsTest, TheScreenShakeIsHorizontalWhateverTheEffects) {
  // Effects off and skipping would bring a gated time down to 0, but the 30 must arrive unchanged.
  g_EffectSpeed = 0;
  g_ReadMode = 1;
  Run({{184, {Arg::W(2), Arg::W(8), Arg::W(30), Arg::W(400)}}});
  const SceneCall* shake = Last("ShakeScreen");
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->record.x, 400);
  EXPECT_EQ(shake->record.time, 30);
  EXPECT_EQ(shake->record.waitKind, 2);
  EXPECT_EQ(shake->record.amount, 8);
  EXPECT_EQ(shake->record.mode, 0);
}

TEST_F(PictureCommandsTest, NamesPositionsAndIndexesStayInBounds) {
  const std::string longName = "STAND_A_WITH_A_VERY_LONG_NAME";
  // Position table: entries 0..5 only.
  const int32_t saved[6] = {g_CharX[0], g_CharX[1], g_CharX[2], g_CharX[3], g_CharX[4],
                            g_CharX[5]};
  // Index 6 lies past the table and must change nothing. Entries are stored less 400, so 650 at
  // index 5 becomes 250.
  Run({{120, {Arg::W(6), Arg::D(900)}}, {120, {Arg::W(5), Arg::D(650)}}});
  EXPECT_EQ(g_CharX[5], 250);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_CharX[i], saved[i]) << i;
  // A place at either end of the word's range is held far off the screen, not wrapped around.
  Run({{120, {Arg::W(5), Arg::D(0x80000048u)}}});
  EXPECT_EQ(g_CharX[5], -0x0FFFFFFF - 400);
  Run({{120, {Arg::W(5), Arg::D(0x7FFFFFFFu)}}});
  EXPECT_EQ(g_CharX[5], 0x0FFFFFFF - 400);
  g_CharX[5] = saved[5];

  // Names into the 16-byte records are cut at 15 bytes.
  Run({{53, {Arg::S(longName), Arg::W(0), Arg::W(0), Arg::Var(kVar)}}});
  EXPECT_STREQ(g_SceneLayers[1].name, "STAND_A_WITH_A_");
  EXPECT_EQ(Last("SetCentreCharacter")->names[0], Path(longName.c_str()));
  Calls().clear();
  Run({{53, {Arg::S(longName), Arg::W(0), Arg::W(0), Arg::Var(kVar)}}});
  EXPECT_EQ(Count("SetCentreCharacter"), 0);  // the same character stands there already
  Run({{200, {Arg::S(longName + "2")}}});
  EXPECT_STREQ(g_SceneLayers[1].name, "STAND_A_WITH_A_");
  Run({{52, {Arg::S("NULL"), Arg::S(longName), Arg::S("NULL"), Arg::S("BGHILL1_BUT_LONGER"),
             Arg::W(1), Arg::W(1), Arg::W(1), Arg::W(0), Arg::W(0), Arg::Var(kVar)}}});
  EXPECT_STREQ(g_SceneLayers[1].name, "STAND_A_WITH_A_");
  EXPECT_STREQ(g_BgName, "BGHILL1_BUT_LON");

  // The band picture's name keeps 259 bytes.
  const std::string band(300, 'B');
  // 300 bytes are too many for the name buffer as well as for the path; the name keeps 259 and its
  // closing zero.
  Run({{15, {Arg::S(band), Arg::W(0)}}});
  EXPECT_EQ(std::strlen(g_FullPicName), 259u);
  EXPECT_EQ(g_FullPicParam1, 150);
  EXPECT_EQ(g_FullPicParam2, 300);
  EXPECT_EQ(Last("SlideInBand")->names[0], "");  // its path does not fit: the dummy picture

  // Position codes outside 0-5 and 101-103 become 0.
  Run({{206, {Arg::S("stand_a"), Arg::W(6), Arg::W(104), Arg::W(1), Arg::W(0)}}});
  EXPECT_EQ(Last("MoveCharacters")->record.x, 0);
  EXPECT_EQ(Last("MoveCharacters")->record.y, 0);
  Run({{212, {Arg::S("stand_a"), Arg::W(100), Arg::W(1), Arg::W(0)}}});
  EXPECT_EQ(Last("ChangeCharacters")->record.x, 0);
  // The last three operands are position codes: 103 and 5 are valid and pass, 7 is not and becomes
  // 0.
  Run({{187, {Arg::W(1), Arg::W(4), Arg::W(30), Arg::W(2), Arg::W(103), Arg::W(7), Arg::W(5)}}});
  const SceneCall* shake = Last("ShakeCharacters");
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->record.w, 103);
  EXPECT_EQ(shake->record.h, 0);
  EXPECT_EQ(shake->record.word4, 5);
  EXPECT_EQ(shake->record.x, 200);
  EXPECT_EQ(shake->record.mode, 1);
}

}  // namespace
