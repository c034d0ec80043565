// The thirteen display routines on a headless engine: each calls its one engine method with the
// upper-cased paths and exactly its own record fields, gates the time where it should, and closes
// the message window unless the scene is marked unchanged; the whole-scene routine's record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "graphics/scene_test_support.h"
#include "link_gaps.h"
#include "script/transition_record.h"

namespace {

using scenetest::Calls;
using scenetest::Path;

// Turns the thirteen checked fields into one line, so a single comparison also catches a value in
// a field the routine should leave at 0. The "t" before the time is the mark by which the skipping
// pass finds and replaces it.
std::string Fields(const TransitionRecord& r) {
  char text[128];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d t%d | %u %u %u %u %u %u", r.x, r.y, r.w, r.h,
                r.word4, r.word5, r.time, r.waitKind, r.filter, r.flag3, r.mode, r.amount, r.kind);
  return text;
}

// Kept at file level so that the link's lambda can count without capturing anything.
int g_closes = 0;

class DisplayRoutinesTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    g_closes = 0;
    g_DisplayRoutineLinks.close_message_window = [] { ++g_closes; };
    saved_centre_ = g_CharX[3];
    g_CharX[3] = 12;  // a centre offset the records can be told apart by
  }
  void TearDown() override {
    g_CharX[3] = saved_centre_;
    // The last pass of the routine table leaves this at 1, which would make later tests run as if
    // skipping.
    g_ReadMode = 0;
    SceneTest::TearDown();
  }
  int32_t saved_centre_ = 0;
};

// One row describes a routine's call and what the engine must receive. An empty entry in names
// means that path must be empty, and args are the two integers passed beside the record.
struct RoutineCase {
  const char* what;
  std::function<int()> call;
  const char* method;
  std::string names[3];
  const char* fields;   // the record with effects on
  bool gated;           // while skipping the time becomes 0
  bool closes;
  int32_t args[2];
};

TEST_F(DisplayRoutinesTest, EachRoutineFillsItsOwnFieldsAndCallsItsMethod) {
  const std::string bg = Path("BGHILL1"), ch = Path("STAND_B"), rule = Path("RULE1");
  // The arguments are mostly distinct small numbers, so each can be followed to its place.
  // ScriptShowCg's 1 2 3 4 become x, y, w and h, its 5 the time and its 6 waitKind;
  // ScriptShowCgAlt differs from it just in filter being 1.
  const RoutineCase cases[] = {
      {"ScriptShowCg", [] { return ScriptShowCg("bghill1", 1, 2, 3, 4, 5, 6); }, "SetBackground",
       {bg}, "1 2 3 4 0 0 t5 | 6 0 0 0 0 0", true, true, {0, 0}},
      {"ScriptShowCgAlt", [] { return ScriptShowCgAlt("bghill1", 1, 2, 3, 4, 5, 6); },
       "SetBackground", {bg}, "1 2 3 4 0 0 t5 | 6 1 0 0 0 0", true, true, {0, 0}},
      {"ScriptShowCg2", [] { return ScriptShowCg2("bghill1", "rule1", 5, 6, 7); },
       "SetSceneWithRule", {bg, "", rule}, "0 0 800 600 0 0 t5 | 6 0 0 1 0 0", true, true, {7, 0}},
      {"ScriptShowCgRule", [] { return ScriptShowCgRule("bghill1", "stand_b", 5, 6); },
       "SetBackgroundAndCharacter", {bg, ch}, "12 0 0 0 0 0 t5 | 6 0 0 0 0 0", true, true, {0, 0}},
      {"ScriptShowSprite", [] { return ScriptShowSprite("stand_b", 5, 6); }, "SetCentreCharacter",
       {ch}, "12 0 0 0 0 0 t5 | 6 0 0 0 1 0", true, true, {0, 0}},
      {"ScriptShowLayer", [] { return ScriptShowLayer("bghill1", nullptr, 2, 5, 6); },
       "SetSceneAndWait", {bg}, "0 0 800 600 0 0 t5 | 6 0 0 0 0 0", false, true, {2, 0}},
      {"ScriptShowLayerEx",
       [] { return ScriptShowLayerEx("bghill1", "stand_b", 3, 2, 1, 2, 3, 4, 5, 6, 7, 8); },
       "SetSceneAndWait", {bg, ch}, "1 2 3 4 5 6 t7 | 8 0 0 3 0 0", false, true, {2, 0}},
      {"ScriptShowOverlay", [] { return ScriptShowOverlay("bghill1", 5, 6, 1, 2); },
       "SetSceneCrossfade", {bg}, "0 0 800 600 0 0 t5 | 6 0 0 1 0 2", true, true, {0, 0}},
      {"ScriptShowOverlay2", [] { return ScriptShowOverlay2("bghill1", "stand_b", 5, 6, 1, 2); },
       "SetSceneCrossfade", {bg, ch}, "12 0 0 0 0 0 t5 | 6 0 0 1 0 2", true, true, {0, 0}},
      {"ScriptShowCgTimed", [] { return ScriptShowCgTimed("bghill1", "rule1", 5, 6, 16, 4); },
       "TransitionWipe", {bg, rule}, "0 0 0 0 0 0 t5 | 6 0 0 0 0 0", true, true, {16, 4}},
      {"ScriptShowStanding",
       [] { return ScriptShowStanding("stand_a", "NULL", "stand_c", "bghill1", 5, 7, 9); },
       "SetSceneFromRecord", {bg}, "0 0 0 0 0 0 t5 | 0 0 0 0 0 0", true, true, {5, 7}},
      {"ScriptQuake", [] { return ScriptQuake(1, 8, 30, 4, 6); }, "ShakeScreen", {},
       "400 0 0 0 0 0 t30 | 6 0 0 1 8 0", false, false, {0, 0}},
      {"ScriptCrossfade", [] { return ScriptCrossfade(5); }, "CrossfadeEx", {},
       "0 0 800 600 0 0 t5 | 0 0 0 0 0 0", false, false, {-2, -4}},
  };
  for (const RoutineCase& c : cases) {
    // Pass 1 expects the same engine call as pass 0 and differs only in the window staying open;
    // pass 2 changes the time of the gated routines.
    for (int pass = 0; pass < 3; ++pass) {
      // Pass 0: effects on; 1: the scene marked unchanged; 2: skipping.
      SCOPED_TRACE(std::string(c.what) + " pass " + std::to_string(pass));
      g_SceneUnchanged = pass == 1 ? 1 : 0;
      g_ReadMode = pass == 2 ? 1 : 0;
      g_closes = 0;
      // The check below reads the front of the list, which would otherwise still be the previous
      // pass's call.
      Calls().clear();
      EXPECT_EQ(c.call(), 0);
      ASSERT_FALSE(Calls().empty());
      const SceneCall& call = Calls().front();
      EXPECT_EQ(call.method, c.method);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(call.names[i], c.names[i]) << i;
      std::string want = c.fields;
      if (pass == 2 && c.gated) {
        // t is the position of the space before the mark, so the search for the next space starts
        // one further on. In "0 0 t5 | 6" the piece " t5" becomes " t0", whatever number of digits
        // the time has.
        const size_t t = want.find(" t");
        want.replace(t, want.find(' ', t + 1) - t, " t0");
      }
      EXPECT_EQ(Fields(call.record), want);
      // ScriptShowStanding passes its time as the first integer instead of in the record, so that
      // is where skipping must give 0. The row is recognised by its value 5: another gated row
      // must not use 5 there for anything but a time.
      const int32_t first = (pass == 2 && c.gated && c.args[0] == 5) ? 0 : c.args[0];
      EXPECT_EQ(call.args[0], first);
      EXPECT_EQ(call.args[1], c.args[1]);
      // ScriptQuake and ScriptCrossfade leave the window alone in all three passes.
      EXPECT_EQ(g_closes, c.closes && pass != 1 ? 1 : 0);
    }
  }
  g_SceneUnchanged = 0;
  EXPECT_EQ(ReturnZero(), 0);
}

TEST_F(DisplayRoutinesTest, TheWholeSceneRoutineWritesTheRecordItBuildsFrom) {
  // These are the depth codes the order is built from. Code 1 belongs to slot 2, code 2 to slot 0
  // and code 3 to slot 1, so order must read 2, 0, 1.
  g_SceneLayers[0].position = 2;
  g_SceneLayers[1].position = 3;
  g_SceneLayers[2].position = 1;
  ScriptShowStanding("stand_a", "NULL", "stand_c_with_a_long_name", "bghill1", 0, 0, 0);
  // A reference, not a copy: the checks after the second call read that call's results through it.
  const SceneLayer& back = g_SceneLayers[kBgLayer];
  // Composition order: for depth code c, the slot with that code.
  EXPECT_EQ(back.order[0], 2);
  EXPECT_EQ(back.order[1], 0);
  EXPECT_EQ(back.order[2], 1);
  // Two named arguments: slots 1 and 3 at positions 2 and 4; slot 2 keeps position 3.
  EXPECT_EQ(back.offset, 200);
  EXPECT_EQ(back.x, 412);
  EXPECT_EQ(back.filterW, 580);
  // The stored name keeps the case it was passed in, while the path is the one for the upper-case
  // name.
  EXPECT_STREQ(g_BgName, "bghill1");
  EXPECT_EQ(std::string(back.path), Path("BGHILL1"));
  // With a named background, a "NULL" argument is written into its slot like any other name.
  EXPECT_STREQ(g_SceneLayers[1].name, "NULL");
  EXPECT_EQ(std::string(g_SceneLayers[1].path), Path("NULL"));
  // The name field keeps the first 15 characters, but the path is built from the full argument, so
  // a long name still finds its file.
  EXPECT_STREQ(g_SceneLayers[2].name, "stand_c_with_a_");
  EXPECT_EQ(std::string(g_SceneLayers[2].path), Path("stand_c_with_a_long_name"));

  // A "NULL" background keeps the background and every slot whose argument is "NULL".
  CopySceneName(g_SceneLayers[1].name, "STAND_B");
  ScriptShowStanding("NULL", "NULL", "stand_a", "NULL", 0, 0, 0);
  EXPECT_STREQ(g_BgName, "bghill1");
  // This comes from the first call, since the first argument is "NULL" now; slot 2 is the one this
  // call replaces.
  EXPECT_STREQ(g_SceneLayers[0].name, "stand_a");
  EXPECT_STREQ(g_SceneLayers[1].name, "STAND_B");
  EXPECT_STREQ(g_SceneLayers[2].name, "stand_a");
  EXPECT_EQ(back.offset, 136);  // one named argument: the one-or-three places
  // The placement is worked out again on each call: offset goes from 200 to 136 and filterW from
  // 580 to 632, even though the background stays.
  EXPECT_EQ(back.filterW, 632);
}

}  // namespace
