// The save record: its layout against gamekit's own field table, the round trip through a load,
// and the records a load refuses before it changes anything.
#include <gtest/gtest.h>

#include <memory>

#include "gamekit/save_writer.h"
#include "save/save_fixture.h"
#include "save/save_record.h"
#include "script/cmd_settings.h"
#include "script/rewind_check.h"

namespace savetest {
namespace {

using gamekit::SaveRecordBuilder;

// The record gamekit writes for FillLiveState(seed), field by field from its own table.
Bytes ExpectedRecord(int seed, const Bytes& thumb) {
  // The last argument of a call counts in units of the type written, so U32 index 5 is byte 20 of
  // the field while U8 and Text indexes are bytes. Bytes that no call sets are compared as well,
  // so FillLiveState and this function must change together.
  SaveRecordBuilder b;
  b.Bytes("thumbnail", thumb).Date(2025, 2, 3, 4, 5).Text("label", "comment");
  b.Text("title", "Chapter " + std::to_string(seed)).U32("word141", 0x14100000u + seed);
  b.Text("name1", "Taro" + std::to_string(seed)).Text("name2", "Hanako" + std::to_string(seed));
  for (int i = 0; i < 1024; ++i) b.U16("vars", static_cast<uint16_t>(i * 3 + seed), i);
  for (int i = 0; i < 128; ++i) b.U32("call_stack", 1000 + i + seed, i);
  b.U8("call_depth", 3).U32("continue", 0x120 + seed).U32("resume_code", 80);
  b.U32("item_count", 7).U32("items_done", 4).U32("message_id", 1234 + seed);
  b.U8("game_mode", 11).U8("result", 3);
  const char* sounds[] = {"se_no", "bgm_no", "se_loops", "bgm_loops", "vse_no", "vse_loops"};
  // Six different values, 11 for se_no up to 16 for vse_loops, so two sound fields that changed
  // places would show.
  for (int i = 0; i < 6; ++i) b.U32(sounds[i], 11 + i);
  b.U32("pair72", 72, 0).U32("pair72", 73, 1);
  b.U32("colours", 0xFFEEDD00u + seed, 0).U32("colours", 0x11223344, 1);
  b.U32("font", 24, 0).U32("font", 700, 1).U8("font_kind", 1);
  for (int i = 0; i < 4; ++i)
    b.Text("msg_lines", "line " + std::to_string(i) + "." + std::to_string(seed), i * 96);
  b.U32("pending_plate", 5).U8("speaker_bytes", 6, 0).U8("speaker_bytes", 1, 1).U8("speaker_bytes", 1, 2);
  for (int i = 0; i < 4; ++i) {
    // A layer takes 380 bytes, with the depth code in byte 0 and the name from byte 4. The fourth
    // layer, the background, gets a name but no code.
    if (i < 3) b.U8("scene_layers", static_cast<uint8_t>(i + 1), i * 380);
    b.Text("scene_layers", (i < 3 ? "CH" : "BG") + std::to_string(seed), i * 380 + 4);
  }
  b.U32("force_redraw", 1);
  // A rewind record is 1692 bytes, or 423 words, so record 2 starts at word 846. Its first word is
  // the script offset, which the rewind ring test reads back as 2009 for record 9.
  for (int i = 0; i < 40; ++i) b.U32("rewind_ring", 2000 + i, i * 1692 / 4);
  b.U32("rewind_index", 17);
  // An entry is five words, 20 bytes: entry 199 has its offset at word 995, byte 3980, and its
  // 0xFF at byte 3992.
  for (int i = 0; i < 200; ++i) b.U32("backlog", 3000 + i, i * 5).U8("backlog", 0xFF, i * 20 + 12);
  b.U32("backlog_view", 5, 3).U32("backlog_view", 9, 4).U32("backlog_busy", 1);
  for (int i = 0; i < 8; ++i) b.U32("choice_layout", 131 + i, i);
  for (int i = 0; i < 4; ++i) b.U32("speaker_state", 40 + i, i);
  for (int i = 0; i < 2048; ++i) b.U32("visit_counters", i * 7 + seed, i);
  b.Text("full_pic_name", "BAND01").U32("full_pic_params", 64, 0).U32("full_pic_params", 128, 1);
  b.U32("msg_voice", 9, 0).U32("msg_voice", 0x4567, 1).U32("msg_voice", 2, 2);
  b.Text("color_effects", "CH1").Text("color_effects", "SEPIA", 8).U32("color_effects", 3, 11);
  b.U32("color_effect_count", 1);
  b.U32("scroll", static_cast<uint32_t>(-5), 0).U32("scroll", 6, 1).U32("scroll", 7, 2).U32("scroll", 8, 3);
  for (int i = 0; i < 5; ++i) b.U32("char_x", 101 + i, i);
  // The three digits spell the indexes of a 9 x 5 x 2 table. For i = 37 that is 3, 3 and 1, giving
  // 331, so a value in the wrong place tells where it came from.
  for (int i = 0; i < 90; ++i) b.U32("battle_counters", (i / 10) * 100 + (i / 2 % 5) * 10 + i % 2, i);
  for (int i = 0; i < 9; ++i) b.U32("battle_extra", 900 + i, i);
  return b.bytes();
}

// The thumbnail, date and label are put into the captured state by hand, then the encoded bytes
// are held against a record built without the game's encoder. An error in the encoder's layout
// therefore cannot cancel itself out.
TEST_F(SaveTest, EveryFieldLiesWhereGamekitsOwnTableSays) {
  const auto& fields = gamekit::SaveRecordFields();
  // Both numbers are pinned on purpose: a field added to the table, or a last field that no longer
  // ends at the record's size, stops the test before any bytes are compared.
  ASSERT_EQ(fields.size(), 53u);
  EXPECT_EQ(fields.back().offset + fields.back().size, kSaveRecordSize);

  FillLiveState(1);
  auto s = std::make_unique<SaveState>();
  CaptureSaveState(s.get());
  Bytes thumb(kSaveThumbSize);
  // The pattern repeats after 251 bytes and not 256, so byte 256 holds 5 where byte 0 holds 0, and
  // a shift by 256 bytes is noticed.
  for (size_t i = 0; i < thumb.size(); ++i) thumb[i] = static_cast<uint8_t>(i % 251);
  std::memcpy(s->thumb, thumb.data(), thumb.size());
  s->date = SaveDate{2025, 2, 3, 4, 5};
  std::memcpy(s->label, "comment", 7);
  Bytes got(kSaveRecordSize);
  EncodeSaveRecord(*s, got.data());
  const Bytes want = ExpectedRecord(1, thumb);
  for (const auto& f : fields) {
    EXPECT_TRUE(std::equal(got.begin() + f.offset, got.begin() + f.offset + f.size, want.begin() + f.offset))
        << f.name << " at " << f.offset;
  }
  // The game's own offsets name the same places.
  EXPECT_EQ(gamekit::SaveField("continue").offset, SaveOffset::kContinue);
  EXPECT_EQ(gamekit::SaveField("color_effect_count").offset, SaveOffset::kColorEffectCount);
  EXPECT_EQ(gamekit::SaveField("battle_extra").offset, SaveOffset::kBattleExtra);

  // DataSave takes the date given and the label cut on a character boundary to 24 bytes.
  std::string label(23, 'a');
  // 23 letters and two bytes make 25. A plain cut at 24 would keep the lead byte 0x82 alone, so
  // the whole character goes and byte 23 is zero.
  label += "\x82\xA0";  // a double-byte character across the end
  DataSave(SaveDate{2030, 12, 31, 23, 59}, label.c_str(), got.data());
  // The date is stored as 16-bit words, low byte first: the year's low byte is 0xEE, and the
  // minute is the fifth word, at byte 8.
  EXPECT_EQ(got[SaveOffset::kDate], 2030 & 0xFF);
  EXPECT_EQ(got[SaveOffset::kDate + 8], 59);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data()) + SaveOffset::kLabel, 24),
            std::string(23, 'a') + '\0');
}

TEST_F(SaveTest, ALoadRestoresTheStateAtTheOffsetsOfTheScenarioWhereverItLies) {
  FillLiveState(1);
  g_ResumeOp = 0;  // a record made at a resting point
  Bytes record(kSaveRecordSize);
  DataSave(SaveDate{2025, 1, 1, 0, 0}, "x", record.data());
  const std::vector<uint16_t> vars(g_ScriptVars, g_ScriptVars + kScriptVarCount);
  const std::vector<uint32_t> stack(g_CallStack, g_CallStack + 3);

  // The scenario moves (read again into a new buffer) and the live state changes.
  Bytes elsewhere(g_ScenarioBuf, g_ScenarioBuf + g_ScenarioSize);
  // The record holds offsets and no pointers, so it has to load whatever buffer is current. The
  // load must also point the script back at g_ScenarioBuf, because this local buffer ends with the
  // test.
  ScriptSetImage(elsewhere.data(), static_cast<uint32_t>(elsewhere.size()));
  FillLiveState(2);
  // With the live depth at 0, the 3 expected below can come from nowhere but the record.
  g_CallDepth = 0;
  ASSERT_TRUE(DataLoad(record.data(), record.size()));
  EXPECT_EQ(std::vector<uint16_t>(g_ScriptVars, g_ScriptVars + kScriptVarCount), vars);
  EXPECT_EQ(g_CallDepth, 3);
  EXPECT_EQ(std::vector<uint32_t>(g_CallStack, g_CallStack + 3), stack);
  EXPECT_EQ(g_ScriptBase, g_ScenarioBuf);  // the scenario read again
  // This is the record's continue field, 0x120 plus the seed 1.
  EXPECT_EQ(g_ScriptPc, 0x121u);
  EXPECT_STREQ(g_SaveTitle, "Chapter 1");
  EXPECT_STREQ(g_Name2, "Hanako1");
  EXPECT_STREQ(g_MsgLines[3], "line 3.1");
  EXPECT_STREQ(g_SceneLayers[kBgLayer].name, "BG1");
  EXPECT_EQ(g_GameMode, GameMode::kSelect);
  EXPECT_EQ(g_BacklogView.write, 9);
  // Word 8 of the field, 900 + 2 * 3 + 2, which fixes the order of the two indexes.
  EXPECT_EQ(g_BattleExtra[2][2], 908);
  // Word 4 of the field holds 105 and lands at index 5, one higher than its place in the record.
  EXPECT_EQ(g_CharX[5], 105);
  EXPECT_EQ(g_BgScrollWords[1], 8);
  EXPECT_EQ(g_Speaker, 5);  // the speaker comes from the pending plate
  EXPECT_EQ(g_ScriptSwitch100, 1);
  EXPECT_EQ(g_ScriptSwitch70, 1);
  EXPECT_EQ(g_SaveLoadWord96, 1);
  EXPECT_EQ(g_Loading, 0);
  EXPECT_TRUE(TakeBoxes().empty());
}

// The script position and the waiting command's offset differ here, so the result shows which one
// wins: with a resume code pending the game goes on at 0x200, and the command there is run again.
TEST_F(SaveTest, APendingResumeOffsetIsWhereTheLoadedGameGoesOn) {
  FillLiveState(1);
  g_ScriptPc = 0x300;
  g_ResumeOffset = 0x200;  // a choice waits; its texts are at 0x200
  g_ResumeOp = 111;
  Bytes record(kSaveRecordSize);
  DataSave(SaveDate{2025, 1, 1, 0, 0}, "", record.data());
  FillLiveState(2);
  ASSERT_TRUE(DataLoad(record.data(), record.size()));
  EXPECT_EQ(g_ScriptPc, 0x200u);
  EXPECT_EQ(g_ResumeOffset, 0x200u);
  EXPECT_EQ(g_ResumeOp, 111u);
}

TEST_F(SaveTest, DamagedRecordsAreRefusedBeforeAnythingChanges) {
  FillLiveState(1);
  g_ResumeOp = 0;
  Bytes good(kSaveRecordSize);
  DataSave(SaveDate{2025, 1, 1, 0, 0}, "", good.data());
  using gamekit::SaveField;
  // A case writes its bytes over the good record at byte "at" of the named field, lowest byte
  // first. A null field means the record is passed one byte short.
  struct Case {
    const char* what;
    const char* field;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // The values sit just past a limit or in the last element that must be checked: stack entry 2
  // under a depth of 3, rewind record 39, backlog entry 199, 8 items done of 7, top 201 of 200
  // entries. Offset 0x1000 already lies past the scenario, and A0 86 01 is 100000.
  const Case cases[] = {
      {"truncated", nullptr, 0, {}},
      {"empty date", "date", 2, {0, 0}},
      {"depth 200", "call_depth", 0, {200}},
      {"a call below the depth past the scenario", "call_stack", 8, {0x00, 0x10, 0, 0}},
      {"continue past the scenario", "continue", 0, {0x00, 0x10, 0, 0}},
      {"resume offset past the scenario", "resume_offset", 0, {0x00, 0x20, 0, 0}},
      {"rewind record past the scenario", "rewind_ring", 1692 * 39, {0x00, 0x10, 0, 0}},
      {"backlog entry past the scenario", "backlog", 20 * 199, {0x00, 0x10, 0, 0}},
      {"unknown game mode", "game_mode", 0, {3}},
      {"message id 100000", "message_id", 0, {0xA0, 0x86, 0x01, 0}},
      {"items done above the count", "items_done", 0, {8, 0, 0, 0}},
      {"backlog top 201", "backlog_view", 12, {201, 0, 0, 0}},
      {"effect count 40", "color_effect_count", 0, {40, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so a refusal has one cause.
    Bytes bad = good;
    size_t size = bad.size();
    if (c.field == nullptr) {
      size -= 1;
    } else {
      std::memcpy(bad.data() + SaveField(c.field).offset + c.at, c.bytes.data(), c.bytes.size());
    }
    FillLiveState(2);
    const uint32_t pc = g_ScriptPc;
    EXPECT_FALSE(DataLoad(bad.data(), size));
    // Variable 1 is 1 * 3 + seed: 5 from the live state, where the record would have brought 4.
    EXPECT_EQ(g_ScriptVars[1], 3 + 2);
    EXPECT_EQ(g_ScriptPc, pc);
    EXPECT_STREQ(g_SaveTitle, "Chapter 2");
    EXPECT_EQ(g_GameMode, GameMode::kReading);
    // Comparing the whole list also proves that the player is told once and not once per bad
    // field.
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"セーブデータが壊れているため、ロードできませんでした。"});
  }
  // A call-stack entry at or above the depth is never read: garbage there loads.
  Bytes deep = good;
  // Entry 3 is the first one not in use at depth 3. Below the depth, 0xFFFFFFFF would be refused
  // as past the scenario.
  std::memset(deep.data() + SaveField("call_stack").offset + 3 * 4, 0xFF, 4);
  EXPECT_TRUE(DataLoad(deep.data(), deep.size()));
  // Nor is a named slot's depth code refused, whatever it is: a character that a move brought
  // into the scene keeps the code its slot had (0 in a new game), and the game saves it so.
  for (uint8_t code : {0, 200}) {
    SCOPED_TRACE(int(code));
    Bytes coded = good;
    coded[SaveField("scene_layers").offset + 380] = code;
    EXPECT_TRUE(DataLoad(coded.data(), coded.size()));
    EXPECT_TRUE(TakeBoxes().empty());
  }
}

// An offset past the scenario in the ring refuses the whole record, as the test above shows. The
// damage here costs at most a rewind target, so the load goes through and repairs what it can.
TEST_F(SaveTest, ADamagedRewindRingLoadsRepairedAndItsBadRecordsAreNoTarget) {
  FillLiveState(1);
  g_ResumeOp = 0;
  // The codes 1, 2, 3 differ in every slot from the defaults 3, 1, 2, so a repaired slot can be
  // told from one left alone.
  for (RewindSnapshot& r : g_RewindRing) r.slot_pos[0] = 1, r.slot_pos[1] = 2, r.slot_pos[2] = 3;
  Bytes good(kSaveRecordSize);
  DataSave(SaveDate{2025, 1, 1, 0, 0}, "", good.data());
  const size_t ring = gamekit::SaveField("rewind_ring").offset;
  const auto put = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };

  // The replay position: -2 and -1..38 stay, anything else loads as live play.
  const struct {
    // 38 is the highest position kept. 39, though a valid index into the 40 records, loads as -2.
    int32_t saved, loaded;
  } positions[] = {{-2, -2}, {-1, -1}, {0, 0}, {38, 38}, {39, -2}, {40, -2}, {-3, -2}, {1 << 30, -2}};
  for (const auto& p : positions) {
    Bytes bad = good;
    put(bad, gamekit::SaveField("rewind_index").offset, static_cast<uint32_t>(p.saved));
    ASSERT_TRUE(DataLoad(bad.data(), bad.size())) << p.saved;
    EXPECT_EQ(g_RewindIndex, p.loaded) << p.saved;
  }

  // Depth codes outside 1..3 take the defaults 3, 1, 2 slot by slot; good ones stay.
  Bytes bad = good;
  // The three codes are words at bytes 68, 72 and 76 of a record. Slot 0 falls back to 3, slot 1
  // keeps its 2, and slot 2 falls back to 2.
  put(bad, ring + 5 * kRewindRecordSize + 68, 0);
  put(bad, ring + 5 * kRewindRecordSize + 72, 2);
  put(bad, ring + 5 * kRewindRecordSize + 76, 0xFFFFFFFFu);
  // Record 7 asks for 40 colour effects and an unknown resume code, record 9 has names without
  // their terminators: all load, 7 is no target, 9's names end inside their fields.
  put(bad, ring + 7 * kRewindRecordSize + 1688, 40);
  put(bad, ring + 7 * kRewindRecordSize + 120, 13);
  // 64 bytes from byte 4 fill four 16-byte names and stop right before the depth codes at 68, so
  // the codes stay good.
  std::memset(bad.data() + ring + 9 * kRewindRecordSize + 4, 'B', 64);
  std::memset(bad.data() + ring + 9 * kRewindRecordSize + 125, 'F', 19);
  ASSERT_TRUE(DataLoad(bad.data(), bad.size()));
  EXPECT_EQ(g_RewindRing[5].slot_pos[0], 3);
  EXPECT_EQ(g_RewindRing[5].slot_pos[1], 2);
  EXPECT_EQ(g_RewindRing[5].slot_pos[2], 2);
  EXPECT_EQ(g_RewindRing[6].slot_pos[2], 3);
  EXPECT_FALSE(RewindRecordValid(g_RewindRing[7]));
  // The count is limited for the reader too, so a loop over the effects stays inside the array
  // even for a record that is no target.
  EXPECT_EQ(RewindEffectCount(g_RewindRing[7]), kRewindEffectSlots);
  EXPECT_TRUE(RewindRecordValid(g_RewindRing[8]));
  EXPECT_EQ(std::string(g_RewindRing[9].bg_name), std::string(15, 'B'));
  EXPECT_EQ(std::string(g_RewindRing[9].slot_name[2]), std::string(15, 'B'));
  EXPECT_EQ(std::string(g_RewindRing[9].full_pic_name), std::string(18, 'F'));
  EXPECT_EQ(g_RewindRing[9].script_offset, 2009u);
}

TEST_F(SaveTest, TextsWithoutATerminatorComeBackCutOnACharacterBoundary) {
  FillLiveState(1);
  g_ResumeOp = 0;
  Bytes record(kSaveRecordSize);
  DataSave(SaveDate{2025, 1, 1, 0, 0}, "", record.data());
  // Copies the characters without a terminator, which is the damage the test is about.
  const auto put = [&](const char* field, const std::string& text) {
    std::memcpy(record.data() + gamekit::SaveField(field).offset, text.data(), text.size());
  };
  put("name1", std::string(17, 'A'));
  // 15 letters and a double-byte character fill all 17 bytes. Keeping 16 would split the
  // character, so 15 come back.
  put("name2", std::string(15, 'B') + "\x82\xA0");  // the last character cannot keep a NUL
  put("title", std::string(128, 'T'));
  put("full_pic_name", std::string(260, 'P'));
  // 94 letters and a double-byte character fill the 96 bytes of one line. The terminator needs the
  // last byte, so the character goes as a whole.
  std::string line(94, 'L');
  put("msg_lines", line + "\x88\x9F");
  ASSERT_TRUE(DataLoad(record.data(), record.size()));
  EXPECT_EQ(std::string(g_Name1), std::string(16, 'A'));
  EXPECT_EQ(std::string(g_Name2), std::string(15, 'B'));
  // strnlen keeps the read inside the array should the terminator be missing, so that shows as a
  // wrong text.
  EXPECT_EQ(std::string(g_SaveTitle, strnlen(g_SaveTitle, sizeof g_SaveTitle)), std::string(127, 'T'));
  EXPECT_EQ(std::string(g_FullPicName), std::string(259, 'P'));
  EXPECT_EQ(std::string(g_MsgLines[0]), line);
}

}  // namespace
}  // namespace savetest
