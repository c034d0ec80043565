/*
 * Keeps the record of what stands in the three character slots and the background, and turns it
 * into screen positions, a byte layout for saves and the picture fields of a rewind record. Names
 * are stored through CopyNameCut, and SceneNameIs applies the same cut before it compares. A
 * character's place comes either from the number of present slots (PlaceByCount and g_CharX) or
 * from its own x, which RecordOwnX sets and ForgetOwnX switches off; StagingScreenX chooses
 * between them. Loading overwrites the global records in place and takes numbers as they come, so
 * x is bounded when it is used.
 */
#include "script/scene_layers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "script/picture_path.h"
#include "script/rewind_ring.h"

SceneLayer g_SceneLayers[kSceneLayerCount] = {};
// A reference, not a copy: writing g_BgName changes the fourth record, and the name is saved with
// the block.
char (&g_BgName)[kSceneNameSize] = g_SceneLayers[kBgLayer].name;
// With the centre at 400, position 2 starts at screen x 200 and position 4 at 580, while position
// 0 gives 1100.
int32_t g_CharX[kCharPositions] = {700, -264, -200, 0, 180, 232};
int32_t g_ForceRedraw = 0;
char g_FullPicName[kFullPicNameSize] = {};
int32_t g_FullPicParam1 = -1;
int32_t g_FullPicParam2 = 0;
char g_MsgLines[kMsgLineCount][kMsgLineSize] = {};

namespace {

// The clamp is repeated on reading because ReadSceneLayer stores x without checking it.
int32_t OwnScreenX(const SceneLayer& slot) {
  return std::clamp(slot.x, -kFarthestCharacterX, kFarthestCharacterX);
}

// Field offsets of the record layout.
constexpr size_t kOffPosition = 0;
constexpr size_t kOffOrder = 1;
constexpr size_t kOffName = 4;
constexpr size_t kOffPath = 20;
constexpr size_t kOffEffect = 276;
constexpr size_t kOffApplied = 309;
constexpr size_t kOffWords = 344;  // offset, filterY, filterW, filterH, x, standsAtX, kind, passes, size
constexpr size_t kWordCount = 9;

// Each offset is tied to the end of the field before it, so resizing one field stops the build
// instead of shifting saved data. The nine words take the last 36 bytes: 344 + 36 = 380.
static_assert(kOffOrder == kOffPosition + 1);
static_assert(kOffName == kOffOrder + 3);
static_assert(kOffPath == kOffName + kSceneNameSize);
static_assert(kOffEffect == kOffPath + kScenePathSize);
static_assert(kOffApplied == kOffEffect + kSceneEffectSize);
static_assert(kOffWords == kOffApplied + kSceneAppliedSize);
static_assert(kSceneLayerSize == kOffWords + kWordCount * 4);
static_assert(kSceneLayersBytes == 1520);
// The record in memory has the same shape, which keeps the field list below honest.
static_assert(offsetof(SceneLayer, name) == kOffName);
static_assert(offsetof(SceneLayer, path) == kOffPath);
static_assert(offsetof(SceneLayer, effect) == kOffEffect);
static_assert(offsetof(SceneLayer, appliedEffect) == kOffApplied);
static_assert(offsetof(SceneLayer, offset) == kOffWords);
// x is the fifth word: 344 + 4 * 4 = 360.
static_assert(offsetof(SceneLayer, x) == 360);
static_assert(offsetof(SceneLayer, filterKind) == 368);
static_assert(offsetof(SceneLayer, filterSize) == 376);
static_assert(sizeof(SceneLayer) == kSceneLayerSize);

// The nine i32 words in file order.
constexpr int32_t SceneLayer::*kWords[kWordCount] = {
    &SceneLayer::offset, &SceneLayer::filterY,    &SceneLayer::filterW,
    &SceneLayer::filterH, &SceneLayer::x,         &SceneLayer::standsAtX,
    &SceneLayer::filterKind, &SceneLayer::filterPasses, &SceneLayer::filterSize};

// Shifting the unsigned value gives the low byte first on any host: -264 is 0xFFFFFEF8 and is
// stored as F8 FE FF FF.
void PutI32(uint8_t* p, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetI32(const uint8_t* p) {
  uint32_t v = 0;
  // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// A NUL-terminated field read from outside data: its last byte is forced to NUL.
void GetText(char* dst, const uint8_t* src, size_t n) {
  std::memcpy(dst, src, n);
  dst[n - 1] = '\0';
}

}  // namespace

bool MsgLinesEmpty() {
  for (const char* line : g_MsgLines) {
    if (line[0] != '\0') return false;
  }
  return true;
}

void ClearMsgLines() { std::memset(g_MsgLines, 0, sizeof(g_MsgLines)); }

void PlaceByCount(const bool present[3], int32_t positions[3]) {
  positions[0] = 1;
  positions[1] = 3;
  positions[2] = 5;
  const int count = int(present[0]) + int(present[1]) + int(present[2]);
  if (count != 2) return;
  int32_t next = 2;
  // With slots 1 and 3 present the result is 2, 3, 4: the absent slot 2 keeps its 3.
  for (int i = 0; i < 3; ++i) {
    if (present[i]) {
      positions[i] = next;
      next = 4;
    }
  }
}

bool StandsAtOwnX(const SceneLayer& slot, const char* name) {
  return slot.standsAtX != 0 && name != nullptr && !SceneNameIs(name, "NULL") &&
         SceneNameIs(slot.name, name);
}

// A slot with its own x still counts as present, so it affects where the others stand. With the
// starting g_CharX and slots 1 and 3 placed by count, the result is 200, 400, 580; the 400 belongs
// to the absent slot 2.
void StagingScreenX(const bool present[3], const char* const names[3], int32_t screenX[3]) {
  int32_t positions[3];
  PlaceByCount(present, positions);
  for (int i = 0; i < 3; ++i) {
    const SceneLayer& slot = g_SceneLayers[i];
    screenX[i] = present[i] && StandsAtOwnX(slot, names[i]) ? OwnScreenX(slot)
                                                            : g_CharX[positions[i]] + kScreenCentreX;
  }
}

void RecordOwnX(SceneLayer& slot, int32_t pictureX) {
  // The sum is made in 64 bits because pictureX may be near the 32-bit limit. The offset is then
  // derived from the clamped x, so x = offset + 400 holds: 150 gives x 550 and offset 150.
  const int64_t x = std::clamp<int64_t>(int64_t{pictureX} + kScreenCentreX, -kFarthestCharacterX,
                                        kFarthestCharacterX);
  slot.x = static_cast<int32_t>(x);
  slot.offset = slot.x - kScreenCentreX;
  slot.standsAtX = 1;
}

// Clearing the flag is enough: x and offset keep their old values, but StagingScreenX no longer
// reads x.
void ForgetOwnX(SceneLayer& slot) { slot.standsAtX = 0; }

void CopyNameCut(char* dst, size_t cap, const char* src) {
  if (dst == nullptr || cap == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    // One byte is held back for the NUL, and a two-byte character is not split. In a 16-byte
    // field, 14 single-byte characters followed by a two-byte one are cut to 14 bytes.
    n = plat::Cp932PrefixLength(std::string_view(src), cap - 1);
    std::memcpy(dst, src, n);
  }
  // At least one byte is zeroed, since n is at most cap - 1. Clearing the whole tail keeps remains
  // of a longer old name out of the saved bytes.
  std::memset(dst + n, 0, cap - n);
}

void CopySceneName(char* dst, const char* src) { CopyNameCut(dst, kSceneNameSize, src); }

// The name is cut first, so one too long for the field still matches its stored form. A null name
// compares as empty; field itself must be NUL-terminated.
bool SceneNameIs(const char* field, const char* name) {
  char cut[kSceneNameSize];
  CopySceneName(cut, name);
  return std::strcmp(field, cut) == 0;
}

void StoreScenePath(SceneLayer& layer, const char* name) {
  char path[kCgPathSize];
  if (!MakeCgPath(path, sizeof(path), name)) path[0] = '\0';
  CopyNameCut(layer.path, sizeof(layer.path), path);
}

// Paths, tones, depth codes and filter words are left alone. The names become empty strings, which
// SceneNameIs does not take for "NULL".
void ResetSceneRecords() {
  for (SceneLayer& layer : g_SceneLayers) {
    std::memset(layer.name, 0, sizeof(layer.name));
    ForgetOwnX(layer);
  }
  std::memset(g_FullPicName, 0, sizeof(g_FullPicName));
  g_FullPicParam1 = -1;
  g_FullPicParam2 = 0;
  ClearMsgLines();
}

void WriteSceneLayer(const SceneLayer& layer, uint8_t* out) {
  out[kOffPosition] = layer.position;
  std::memcpy(out + kOffOrder, layer.order, sizeof(layer.order));
  std::memcpy(out + kOffName, layer.name, sizeof(layer.name));
  std::memcpy(out + kOffPath, layer.path, sizeof(layer.path));
  std::memcpy(out + kOffEffect, layer.effect, sizeof(layer.effect));
  std::memcpy(out + kOffApplied, layer.appliedEffect, sizeof(layer.appliedEffect));
  // Writer and reader both walk kWords, so the order of the words cannot differ between them.
  for (size_t i = 0; i < kWordCount; ++i) PutI32(out + kOffWords + 4 * i, layer.*kWords[i]);
}

bool ReadSceneLayer(const uint8_t* in, size_t size, SceneLayer* layer) {
  // Checked before the first store, so a refused read leaves the layer unchanged.
  if (in == nullptr || layer == nullptr || size < kSceneLayerSize) return false;
  layer->position = in[kOffPosition];
  std::memcpy(layer->order, in + kOffOrder, sizeof(layer->order));
  GetText(layer->name, in + kOffName, sizeof(layer->name));
  GetText(layer->path, in + kOffPath, sizeof(layer->path));
  GetText(layer->effect, in + kOffEffect, sizeof(layer->effect));
  GetText(layer->appliedEffect, in + kOffApplied, sizeof(layer->appliedEffect));
  for (size_t i = 0; i < kWordCount; ++i) layer->*kWords[i] = GetI32(in + kOffWords + 4 * i);
  return true;
}

void WriteSceneLayers(uint8_t* out) {
  for (size_t i = 0; i < kSceneLayerCount; ++i) {
    WriteSceneLayer(g_SceneLayers[i], out + i * kSceneLayerSize);
  }
}

bool ReadSceneLayers(const uint8_t* in, size_t size) {
  // The size of the whole block is checked up front, so either all four records are replaced or
  // none is. It also means that the single reads below cannot fail.
  if (in == nullptr || size < kSceneLayersBytes) return false;
  for (size_t i = 0; i < kSceneLayerCount; ++i) {
    ReadSceneLayer(in + i * kSceneLayerSize, kSceneLayerSize, &g_SceneLayers[i]);
  }
  return true;
}

void CaptureScenePictures(RewindSnapshot* rec) {
  CopyNameCut(rec->bg_name, sizeof(rec->bg_name), g_BgName);
  for (int i = 0; i < 3; ++i) {
    CopyNameCut(rec->slot_name[i], sizeof(rec->slot_name[i]), g_SceneLayers[i].name);
    rec->slot_pos[i] = g_SceneLayers[i].position;
  }
  // The record's field is far smaller than g_FullPicName, 19 bytes against 260, so at most 18
  // bytes of the name are kept.
  CopyNameCut(rec->full_pic_name, sizeof(rec->full_pic_name), g_FullPicName);
  rec->full_pic_param1 = g_FullPicParam1;
  rec->full_pic_param2 = g_FullPicParam2;
}
