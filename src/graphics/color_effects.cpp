/*
 * Turns effect commands into a fixed table of tone declarations and answers which declaration
 * applies to a picture. ParseEffectCommand walks the text once: picture items go to PictureItem,
 * which updates, removes or appends an entry, while channel items write the scene layers first and
 * are then appended from there. Appending keeps the order of declaration, and FindEffect depends
 * on it, since later channel and ALL entries override earlier ones of their kind. The index it
 * returns goes to EffectNameAt and holds only until the table changes. The functions here take the
 * table's size from Count, not from the raw global.
 */
#include "graphics/color_effects.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "graphics/tone_curves.h"
#include "script/scene_layers.h"

ColorEffect g_ColorEffects[kColorEffectSlots] = {};
int32_t g_ColorEffectCount = 0;

namespace {

constexpr int32_t kTagLength = 3;  // "ALL" and "CH0".."CH3"
constexpr int kAllChannels = 4;

// The count as far as the table goes (a saved count may be anything).
int Count() { return std::clamp<int32_t>(g_ColorEffectCount, 0, kColorEffectSlots); }

bool NoTone(const char* tone) {
  return std::strcmp(tone, "NULL") == 0 || std::strcmp(tone, "NONE") == 0;
}

// Copies at most max bytes of src (n bytes long) into a field of max + 1 bytes, terminated.
void CopyTone(char* field, size_t fieldSize, const char* src, size_t n) {
  // One byte is held back for the terminator that the memset leaves: a 40-character tone in a
  // 36-byte field keeps 35.
  const size_t m = std::min(n, fieldSize - 1);
  std::memset(field, 0, fieldSize);
  std::memcpy(field, src, m);
}

void Append(const char* name, size_t nameLength, const char* tone, size_t toneLength) {
  const int n = Count();
  if (n >= kColorEffectSlots) return;
  ColorEffect& e = g_ColorEffects[n];
  std::memset(&e, 0, sizeof(e));
  std::memcpy(e.name, name, std::min<size_t>(nameLength, kEffectNameField));
  CopyTone(e.effect, sizeof(e.effect), tone, toneLength);
  // The length is stored uncut although the name is cut to the field: a 10-character name keeps
  // length 10, which NameMatches refuses, rather than matching on its first 8 characters.
  e.length = static_cast<int32_t>(std::min<size_t>(nameLength, INT32_MAX));
  g_ColorEffectCount = n + 1;
}

// Closes the gap by shifting, so the order of the entries survives. The index must be below
// Count(), which also keeps n - 1 from going negative.
void Remove(int index) {
  const int n = Count();
  for (int i = index; i + 1 < n; ++i) g_ColorEffects[i] = g_ColorEffects[i + 1];
  std::memset(&g_ColorEffects[n - 1], 0, sizeof(ColorEffect));
  g_ColorEffectCount = n - 1;
}

// The entry's name compared on its length bytes with text (stopping where text ends); a length
// outside the name field never matches.
bool NameMatches(const ColorEffect& e, const char* text) {
  if (e.length < 0 || e.length > kEffectNameField) return false;
  for (int32_t j = 0; j < e.length; ++j) {
    if (e.name[j] != text[j]) return false;
    // Both strings end here, as unequal bytes have already returned; going on would read text past
    // its terminator.
    if (text[j] == '\0') break;
  }
  return true;
}

// An item of the effect command naming a picture: "name:tone"; p at its first character.
// Returns where the item ends (a '/' or the end of the text).
const char* PictureItem(const char* p) {
  const char* colon = p;
  while (*colon != '\0' && *colon != ':' && *colon != '/') ++colon;
  if (*colon != ':') return colon;  // no tone: nothing declared
  const size_t nameLength = static_cast<size_t>(colon - p);
  const char* tone = colon + 1;
  const char* end = tone;
  while (*end != '\0' && *end != '/') ++end;
  const size_t toneLength = static_cast<size_t>(end - tone);
  char toneText[kEffectToneField];
  CopyTone(toneText, sizeof(toneText), tone, toneLength);
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    ColorEffect& e = g_ColorEffects[i];
    if (e.length < 0 || static_cast<size_t>(e.length) != nameLength) continue;
    if (std::memcmp(e.name, p, std::min<size_t>(nameLength, kEffectNameField)) != 0) continue;
    if (NoTone(toneText)) {
      Remove(i);
    } else {
      CopyTone(e.effect, sizeof(e.effect), tone, toneLength);
    }
    return end;
  }
  Append(p, nameLength, tone, toneLength);
  return end;
}

bool StartsPictureItem(char c) { return c == 'C' || c == 'E' || c == 'T' || c == 'U'; }

}  // namespace

void ParseEffectCommand(const char* text) {
  if (text == nullptr) return;
  bool selected[kChannels] = {};  // since the last assignment
  bool assigned[kChannels] = {};  // in this command
  // Channel characters count only in kInItem, that is after a '/': "1:SEPIA" without the slash
  // selects no channel and adds no entry.
  enum { kBeforeItems, kInItem, kTone } state = kBeforeItems;
  bool itemStart = true;
  const char* p = text;
  while (*p != '\0') {
    const char c = *p;
    if (state == kTone) {
      // The tone: up to 32 characters of it are kept, the rest of it is passed over.
      const char* end = p;
      while (*end != '\0' && *end != '/' && *end != ':') ++end;
      char tone[kLayerToneMax + 1];
      CopyTone(tone, sizeof(tone), p, static_cast<size_t>(end - p));
      int count = 0;
      for (int ch = 0; ch < kChannels; ++ch) {
        if (!selected[ch]) continue;
        CopyNameCut(g_SceneLayers[ch].effect, sizeof(g_SceneLayers[ch].effect), tone);
        assigned[ch] = true;
        ++count;
      }
      if (count == kAllChannels) {
        if (NoTone(tone)) {
          g_ColorEffectCount = 0;
        } else {
          Append("ALL", kTagLength, tone, std::strlen(tone));
        }
      } else {
        // Channels assigned earlier in the command are appended again with their current layer
        // tone. "/A:SEPIA/1:MONO" gives ALL SEPIA, then CH0 MONO and CH1 to CH3 SEPIA, five
        // entries in all.
        for (int ch = 0; ch < kChannels; ++ch) {
          if (!assigned[ch]) continue;
          const char tag[] = {'C', 'H', static_cast<char>('0' + ch), '\0'};
          const char* own = g_SceneLayers[ch].effect;
          Append(tag, kTagLength, own, strnlen(own, sizeof(g_SceneLayers[ch].effect)));
        }
      }
      std::fill(std::begin(selected), std::end(selected), false);
      p = end;
      if (*p == '\0') break;
      state = *p == '/' ? kInItem : kTone;
      itemStart = *p == '/';
      ++p;
      continue;
    }
    if (c == '/') {
      state = kInItem;
      itemStart = true;
      ++p;
      continue;
    }
    if (c == ':') {
      state = kTone;
      ++p;
      continue;
    }
    if (itemStart && StartsPictureItem(c)) {
      p = PictureItem(p);
      itemStart = false;
      continue;
    }
    itemStart = false;
    if (state == kInItem) {
      // The digits are not indices: '1' selects channel 0, tagged CH0, and '0' selects channel 3,
      // tagged CH3.
      switch (c) {
        case '1': selected[0] = true; break;
        case '2': selected[1] = true; break;
        case '3': selected[2] = true; break;
        case '0': selected[3] = true; break;
        case '4':
        case 'A': std::fill(std::begin(selected), std::end(selected), true); break;
        default: break;
      }
    }
    ++p;
  }
  for (SceneLayer& layer : g_SceneLayers) {
    if (layer.effect[0] == '\0') CopyNameCut(layer.effect, sizeof(layer.effect), "NULL");
  }
}

int FindEffect(const char* fileName, int channel) {
  if (fileName == nullptr) return -1;
  const char* slash = std::strrchr(fileName, '\\');
  const char* leaf = slash != nullptr ? slash + 1 : fileName;
  // The mask keeps the digit within '0' to '3' for any channel; -1 would give CH3, so channelKnown
  // has to rule such tags out below.
  const char tag[] = {'C', 'H', static_cast<char>('0' + (channel & 3)), '\0'};
  const bool channelKnown = channel >= 0 && channel < kChannels;
  int all = -1, own = -1;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const ColorEffect& e = g_ColorEffects[i];
    // A picture entry ends the search at once. Channel and ALL entries wait until the loop is
    // through, so the last one wins, and a channel entry beats ALL whatever their order.
    if (NameMatches(e, leaf)) return i;
    if (NameMatches(e, "ALL")) all = i;
    if (channelKnown && NameMatches(e, tag)) own = i;
  }
  return own >= 0 ? own : all;
}

const char* EffectNameAt(int index) {
  if (index < 0 || index >= Count()) return "";
  ColorEffect& e = g_ColorEffects[index];
  e.effect[sizeof(e.effect) - 1] = '\0';  // saved entries come back terminated anyway
  return e.effect;
}

void CaptureColorEffects(RewindSnapshot* rec) {
  if (rec == nullptr) return;
  std::memcpy(rec->effects, g_ColorEffects, sizeof(rec->effects));
  // An old field of 0x10003 with five entries in the table becomes 0x10005.
  rec->effect_count = (rec->effect_count & ~0xFFFFu) | (static_cast<uint32_t>(Count()) & 0xFFFFu);
}
