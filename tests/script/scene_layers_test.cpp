// The scene record: placement by count, the 1,520-byte layout both ways, the bounded name and
// path copies, and the picture fields it gives a rewind record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link_gaps.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "shell/menu_strings.h"

namespace {

// Checks where named slots are placed, the saved bytes of the scene layers, how names and paths
// are cut, and what a rewind record copies from the scene. The tests work on globals such as
// g_SceneLayers and g_InstallDir without a shared fixture, so a test has to set the ones it reads.
// Layers 0 to 2 are the three slots, and g_BgName is the name of layer 3. The saved form is
// compared with a block built by hand, so a mistake shared by reader and writer still shows.
TEST(PlacementTest, StagingPositionsByTheCountOfNamedSlots) {
  struct Case {
    bool present[3];
    // Two named slots stand at 200 and 580 in slot order; any other count uses 136, 400 and 632.
    // An absent slot still gets its usual place: with slots 2 and 3 named, slot 1 has 136 and the
    // others 200 and 580.
    int32_t x[3];  // screen x of slots 1, 2, 3 with the default table
  } cases[] = {
      {{false, false, false}, {136, 400, 632}}, {{true, false, false}, {136, 400, 632}},
      {{false, true, false}, {136, 400, 632}},  {{false, false, true}, {136, 400, 632}},
      {{true, false, true}, {200, 400, 580}},   {{false, true, true}, {136, 200, 580}},
      {{true, true, false}, {200, 580, 632}},   {{true, true, true}, {136, 400, 632}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.present[0]) + std::to_string(c.present[1]) +
                 std::to_string(c.present[2]));
    int32_t pos[3];
    PlaceByCount(c.present, pos);
    // PlaceByCount yields indexes into g_CharX, whose entries are relative to the screen centre,
    // so the centre is added to get a screen x.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_CharX[pos[i]] + kScreenCentreX, c.x[i]) << i;
  }
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutText(std::vector<uint8_t>& b, size_t at, const char* s) {
  std::memcpy(&b[at], s, std::strlen(s));
}

// Layer k (0..3) with markers that differ per layer and per field.
void FillLayer(SceneLayer& l, int k) {
  // Clears padding and the tails of the texts as well, because the read test compares whole
  // structs with memcmp.
  std::memset(&l, 0, sizeof l);
  l.position = static_cast<uint8_t>(1 + k);
  l.order[0] = static_cast<uint8_t>(0x10 + k);
  l.order[1] = static_cast<uint8_t>(0x20 + k);
  l.order[2] = static_cast<uint8_t>(0x30 + k);
  std::snprintf(l.name, sizeof l.name, "NAME%d", k);
  std::snprintf(l.path, sizeof l.path, "C:\\CG\\PATH%d", k);
  std::snprintf(l.effect, sizeof l.effect, "SEPIA%d", k);
  std::snprintf(l.appliedEffect, sizeof l.appliedEffect, "MONO%d", k);
  int32_t* words[] = {&l.offset, &l.filterY, &l.filterW, &l.filterH,     &l.x,
                      &l.standsAtX, &l.filterKind, &l.filterPasses, &l.filterSize};
  // The values are negative, so a lost sign shows, and distinct: layers are 16 apart and w stays
  // below 9. The order of the pointers above is the saved order.
  for (int w = 0; w < 9; ++w) *words[w] = -(0x01020300 + k * 16 + w);
}

// The same by hand, byte offsets as the save format has them.
std::vector<uint8_t> HandBuiltBlock() {
  std::vector<uint8_t> b(1520, 0);
  for (int k = 0; k < 4; ++k) {
    const size_t base = 380u * k;
    b[base + 0] = static_cast<uint8_t>(1 + k);
    b[base + 1] = static_cast<uint8_t>(0x10 + k);
    b[base + 2] = static_cast<uint8_t>(0x20 + k);
    b[base + 3] = static_cast<uint8_t>(0x30 + k);
    PutText(b, base + 4, ("NAME" + std::to_string(k)).c_str());
    PutText(b, base + 20, ("C:\\CG\\PATH" + std::to_string(k)).c_str());
    PutText(b, base + 276, ("SEPIA" + std::to_string(k)).c_str());
    PutText(b, base + 309, ("MONO" + std::to_string(k)).c_str());
    // The nine words start at 344 and take 36 bytes, which ends the layer at 380, where the next
    // one begins.
    for (int w = 0; w < 9; ++w) {
      Put32(b, base + 344 + 4 * w, static_cast<uint32_t>(-(0x01020300 + k * 16 + w)));
    }
  }
  return b;
}

TEST(SceneLayerLayoutTest, WritesAndReadsTheSavedBlockFieldByField) {
  for (int k = 0; k < 4; ++k) FillLayer(g_SceneLayers[k], k);
  const std::vector<uint8_t> fixture = HandBuiltBlock();
  // The fill differs from the zeros expected behind short texts, so the writer has to write the
  // unused bytes too.
  std::vector<uint8_t> out(kSceneLayersBytes, 0xAA);
  WriteSceneLayers(out.data());
  EXPECT_EQ(out, fixture);
  EXPECT_STREQ(g_BgName, "NAME3");

  std::memset(g_SceneLayers, 0, sizeof g_SceneLayers);
  ASSERT_TRUE(ReadSceneLayers(fixture.data(), fixture.size()));
  for (int k = 0; k < 4; ++k) {
    SceneLayer want;
    FillLayer(want, k);
    EXPECT_EQ(std::memcmp(&g_SceneLayers[k], &want, sizeof want), 0) << k;
  }
  EXPECT_FALSE(ReadSceneLayers(fixture.data(), fixture.size() - 1));
}

TEST(SceneLayerLayoutTest, TextFieldsFromSavedDataComeBackTerminated) {
  std::vector<uint8_t> block(kSceneLayerSize, 'X');
  SceneLayer layer;
  ASSERT_TRUE(ReadSceneLayer(block.data(), block.size(), &layer));
  EXPECT_EQ(std::strlen(layer.name), 15u);
  EXPECT_EQ(std::strlen(layer.path), 255u);
  EXPECT_EQ(std::strlen(layer.effect), 32u);
  EXPECT_EQ(std::strlen(layer.appliedEffect), 34u);
}

TEST(SceneNameTest, NamesAreCutAtFifteenBytesOnACharacterBoundary) {
  struct Case {
    // The input and the expected field. In the third case 14 letters and a two-byte character make
    // 16 bytes; a cut at 15 would leave half a character, so it goes whole. In the fourth the pair
    // ends at byte 15 and stays.
    std::string in, out;
  } cases[] = {
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
      {"ABCDEFGHIJKLMN\x82\xA0", "ABCDEFGHIJKLMN"},        // the pair would reach byte 16
      {"ABCDEFGHIJKLM\x82\xA0Z", "ABCDEFGHIJKLM\x82\xA0"},
  };
  for (const Case& c : cases) {
    char field[kSceneNameSize];
    std::memset(field, '#', sizeof field);
    CopySceneName(field, c.in.c_str());
    EXPECT_EQ(std::string(field), c.out);
    EXPECT_EQ(field[15], '\0');
    // The stored name has to match the uncut input as well, so a caller can compare a long name
    // without cutting it first.
    EXPECT_TRUE(SceneNameIs(field, c.in.c_str()));
  }
}

TEST(SceneNameTest, StoredPathsKeepTheirRoomAndTooLongOnesBecomeEmpty) {
  g_InstCg = 1;
  SceneLayer layer;
  struct Case {
    // The stored length is folder + 3 + 4, up to the limits: 200 gives 207, 249 gives 256 and is
    // cut to 255, and 253 gives 260, which is stored as an empty path.
    size_t folder;  // bytes of FOLDER; the path adds "CG\" and the name
    const char* name;
    size_t want;    // length of the stored path
  } cases[] = {
      {200, "BG01", 207},  // fits as it is
      {249, "BG01", 255},  // 256 bytes would not fit the field: cut to 255
      {250, "BG01", 255},
      {253, "BG01", 0},    // longer than a path buffer: the empty path of the dummy picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string folder(c.folder - 1, 'a');
    folder += '\\';
    std::snprintf(g_InstallDir, sizeof g_InstallDir, "%s", folder.c_str());
    std::memset(layer.path, '#', sizeof layer.path);
    StoreScenePath(layer, c.name);
    EXPECT_EQ(std::strlen(layer.path), c.want);
  }
  // A double-byte character across the 255th byte is dropped whole.
  std::string folder(248, 'a');
  folder += '\\';
  std::snprintf(g_InstallDir, sizeof g_InstallDir, "%s", folder.c_str());
  StoreScenePath(layer, "BG\x82\xA0");  // 249 + 3 + 2 + 2 = 256 bytes
  EXPECT_EQ(std::strlen(layer.path), 254u);
  g_InstallDir[0] = '\0';
}

TEST(SceneCaptureTest, ARewindRecordTakesNamesDepthsAndTheBandPicture) {
  std::memset(g_SceneLayers, 0, sizeof g_SceneLayers);
  CopySceneName(g_BgName, "BG01");
  const char* names[3] = {"CHA", "NULL", "CHC"};
  for (int i = 0; i < 3; ++i) {
    CopySceneName(g_SceneLayers[i].name, names[i]);
    // Positions run 3, 2, 1 against the slot order, so a record that took the slot number in place
    // of the position would fail.
    g_SceneLayers[i].position = static_cast<uint8_t>(3 - i);
  }
  // 17 bytes, then a pair that would not fit the record's 19 bytes with its NUL.
  std::snprintf(g_FullPicName, sizeof g_FullPicName, "%s", "ABCDEFGHIJKLMNOPQ\x82\xA0");
  g_FullPicParam1 = 150;
  g_FullPicParam2 = 300;
  RewindSnapshot rec{};
  CaptureScenePictures(&rec);
  EXPECT_STREQ(rec.bg_name, "BG01");
  EXPECT_STREQ(rec.slot_name[0], "CHA");
  EXPECT_STREQ(rec.slot_name[1], "NULL");
  EXPECT_STREQ(rec.slot_name[2], "CHC");
  EXPECT_EQ(rec.slot_pos[0], 3);
  EXPECT_EQ(rec.slot_pos[2], 1);
  EXPECT_STREQ(rec.full_pic_name, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(rec.full_pic_param1, 150);
  EXPECT_EQ(rec.full_pic_param2, 300);

  // After the reset the band's first parameter is -1 and not 0, because 0 could be a real value
  // for it; the names become empty.
  ResetSceneRecords();
  EXPECT_STREQ(g_BgName, "");
  EXPECT_STREQ(g_FullPicName, "");
  EXPECT_EQ(g_FullPicParam1, -1);
  EXPECT_EQ(g_FullPicParam2, 0);
  EXPECT_TRUE(MsgLinesEmpty());
}

}  // namespace
