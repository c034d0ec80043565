/*
 * Checks rewind records before a restore: RewindRecordValid accepts or refuses a record without
 * changing it, while RewindRepairRing corrects slot depths and the replay position in place.
 */
#include "script/rewind_check.h"

#include "save/options.h"
#include "script/image.h"
#include "script/message_command.h"
#include "script/script_state.h"
#include "shell/menu_strings.h"

namespace {
constexpr uint32_t kMaxSpeakerState = 4;
}

int32_t RewindEffectCount(const RewindSnapshot& rec) {
  // The mask drops the voice flag: 0x10005 is a voiced page with five effects and gives 5.
  const uint32_t n = rec.effect_count & 0xFFFFu;
  return n > static_cast<uint32_t>(kRewindEffectSlots) ? kRewindEffectSlots : static_cast<int32_t>(n);
}

bool RewindRecordValid(const RewindSnapshot& rec) {
  // A cleared record is all zeros, so the offset test also refuses the empty places of the ring.
  if (rec.script_offset == 0 || rec.script_offset >= g_ScriptSize) return false;
  if (rec.resume_code != 0 && rec.resume_code != kResumeMessage) return false;
  if (rec.items_done > rec.item_count) return false;
  if (rec.speaker >= static_cast<uint32_t>(kNameStrRoom) || rec.speaker_state > kMaxSpeakerState) return false;
  if ((rec.effect_count & 0xFFFFu) > static_cast<uint32_t>(kRewindEffectSlots)) return false;
  for (const RewindEffect& e : rec.effects) {
    if (e.length < 0 || e.length > static_cast<int32_t>(sizeof(e.name))) return false;
  }
  // -1 is accepted because StepDropOverlay leaves that value in g_FullPicParam1 when there is no
  // picture.
  if (rec.full_pic_param1 != -1 && (rec.full_pic_param1 < 0 || rec.full_pic_param1 > g_ScreenHeight)) return false;
  if (rec.full_pic_param2 < 0 || rec.full_pic_param2 > g_ScreenHeight) return false;
  return true;
}

void RewindRepairRing() {
  static const int32_t kDefaults[3] = {3, 1, 2};
  for (RewindSnapshot& rec : g_RewindRing) {
    for (int s = 0; s < 3; ++s) {
      // Each code is judged by itself: 0, 1, 7 becomes 3, 1, 2.
      if (rec.slot_pos[s] < 1 || rec.slot_pos[s] > 3) rec.slot_pos[s] = kDefaults[s];
    }
  }
  // A position names the record last replayed, so -1 means record 0 comes next and 38 means the
  // newest one does.
  if (g_RewindIndex != kRewindLive && (g_RewindIndex < -1 || g_RewindIndex > kRewindNewest - 1)) {
    g_RewindIndex = kRewindLive;
  }
}
