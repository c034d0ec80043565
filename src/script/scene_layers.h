// The scene record: what the picture commands last put on the screen, layer by layer, and the
// state around it (the character positions, the forced redraw, the overlay band picture and the
// page lines the scene changes drop).
//
// g_SceneLayers holds four SceneLayer records: character slot 1 (left), slot 2 (centre), slot 3
// (right), then the background, whose name is g_BgName. The block is saved whole in every save
// record, so a record is a file layout: 380 bytes, little-endian, written and read field by field
// (WriteSceneLayer / ReadSceneLayer). A record read from saved data is outside input: its text
// fields come back NUL-terminated; its depth codes are kept as they are (the save reader decides
// whether it takes them).
#pragma once
#include <cstddef>
#include <cstdint>

struct RewindSnapshot;

constexpr size_t kSceneLayerSize = 380;
constexpr size_t kSceneLayerCount = 4;
constexpr size_t kSceneLayersBytes = kSceneLayerSize * kSceneLayerCount;  // 1,520
constexpr int kSceneNameSize = 16;
constexpr int kScenePathSize = 256;
constexpr int kSceneEffectSize = 33;
constexpr int kSceneAppliedSize = 35;
constexpr int kBgLayer = 3;  // index of the background record

struct SceneLayer {
  uint8_t position;          // slots: depth code 1..3 (1 in front, 3 behind)
  uint8_t order[3];          // background: slot number 0..2 of depth code 1..3 (scratch)
  char name[kSceneNameSize];            // "NULL" when empty
  char path[kScenePathSize];            // MakeCgPath of the name
  char effect[kSceneEffectSize];        // colour tone assigned by the effect command
  char appliedEffect[kSceneAppliedSize];  // tone applied at the last load; "NULL" when none
  int32_t offset;   // slots: x offset of the position; background: filter x, staging x of slot 1
  int32_t filterY;  // background: filter y
  int32_t filterW;  // background: filter width, staging x of slot 3
  int32_t filterH;  // background: filter height
  int32_t x;        // slots: screen x (offset + 400); background: staging x of slot 2
  int32_t standsAtX;  // slots: non-zero when the character moves left the picture at x (a word
                      // older saves hold 0 in)
  int32_t filterKind;    // background: 0 none, 1 3 x 3 box, other N x N
  int32_t filterPasses;  // background: how often the filter runs
  int32_t filterSize;    // background: N
};

extern SceneLayer g_SceneLayers[kSceneLayerCount];
extern char (&g_BgName)[kSceneNameSize];  // g_SceneLayers[kBgLayer].name

// x offsets from the screen centre of positions 0..5 (0 is off screen: "none"); the script
// changes them, entries 1..5 are saved.
constexpr int kCharPositions = 6;
extern int32_t g_CharX[kCharPositions];
constexpr int32_t kScreenCentreX = 400;
// A script may give any word for a place; places that far off the screen all look alike, and kept
// within an eighth of the range every sum of a place, the centre and a picture's size stays exact.
constexpr int32_t kFarthestCharacterX = 0x0FFFFFFF;
// Non-zero: the next background command draws even when nothing changed (saved).
extern int32_t g_ForceRedraw;

// The overlay band picture shown over the scene, with its y and height (-1 and 0 when none).
constexpr int kFullPicNameSize = 260;
extern char g_FullPicName[kFullPicNameSize];
extern int32_t g_FullPicParam1;
extern int32_t g_FullPicParam2;

// The text lines of the message page; a scene change that leaves the family drops them.
constexpr int kMsgLineCount = 4;
constexpr int kMsgLineSize = 96;
extern char g_MsgLines[kMsgLineCount][kMsgLineSize];
bool MsgLinesEmpty();
void ClearMsgLines();

// Placement by count: with two present slots the lower one stands at position 2 and the other at
// 4; with none, one or three, slot 1 at 1, slot 2 at 3, slot 3 at 5 (an absent slot always keeps
// its one-or-three position). positions[i] receives the position of slot i + 1.
void PlaceByCount(const bool present[3], int32_t positions[3]);

// A slot the character moves left somewhere (standsAtX) is built again at its own x, and only
// while it still names the picture they left there; every other slot stands by count. The x is
// held far off the screen when saved data gives one outside the places a script can set.
bool StandsAtOwnX(const SceneLayer& slot, const char* name);
// The screen x of each of the three slots in a scene built from the records: present[i] tells
// whether slot i + 1 is named.
void StagingScreenX(const bool present[3], const char* const names[3], int32_t screenX[3]);
// The character moves' place of a slot: its screen x (the picture's x + 400) and the offset.
void RecordOwnX(SceneLayer& slot, int32_t pictureX);
// A slot named by any other command stands by count again.
void ForgetOwnX(SceneLayer& slot);

// Copies a picture name into a name field of kSceneNameSize bytes: at most 15 bytes, cut on a
// character boundary, the rest of the field zeroed.
void CopySceneName(char* dst, const char* src);
// The same into a field of cap bytes.
void CopyNameCut(char* dst, size_t cap, const char* src);
// True when a name field holds name as CopySceneName would store it.
bool SceneNameIs(const char* field, const char* name);
// The picture path of name into a layer's path field: empty when the path does not fit a path
// buffer, else at most 255 bytes cut on a character boundary.
void StoreScenePath(SceneLayer& layer, const char* name);

// The slots' picture state back to what the game starts with: the four names, the band picture
// and the page lines empty.
void ResetSceneRecords();

// ---- Serialisation --------------------------------------------------------------------------

void WriteSceneLayer(const SceneLayer& layer, uint8_t* out);  // kSceneLayerSize bytes
bool ReadSceneLayer(const uint8_t* in, size_t size, SceneLayer* layer);
void WriteSceneLayers(uint8_t* out);  // the whole block, slot 1 first (kSceneLayersBytes)
bool ReadSceneLayers(const uint8_t* in, size_t size);

// The rewind ring's picture fields of a new record: background and slot names, the slots' depth
// codes, the band picture and its parameters.
void CaptureScenePictures(RewindSnapshot* rec);
