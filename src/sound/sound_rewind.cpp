#include "sound/sound_rewind.h"

#include <mutex>

#include "script/rewind_ring.h"
#include "sound/sound_control.h"
#include "sound/sound_lock.h"

namespace {

// The pair a record keeps of a channel with a fade: nothing while it goes, the queued sound while
// a fade-out leads to it, else the wanted one.
void Pair(int32_t fade, const QueuedSound& queued, int32_t no, int32_t param, uint32_t* out_no,
          uint32_t* out_param) {
  if (fade == Fade::kOut || fade == Fade::kStopPending) {
    no = param = 0;
  } else if (fade == Fade::kOutSwitch) {
    no = queued.no;
    param = queued.param;
  }
  *out_no = static_cast<uint32_t>(no);
  *out_param = static_cast<uint32_t>(param);
}

}  // namespace

void CaptureSoundPairs(RewindSnapshot* rec) {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  Pair(g_BgmFade, g_BgmQueued, g_BgmNoCopy, g_BgmParam, &rec->bgm_track, &rec->bgm_param);
  Pair(g_VseFade, g_VseQueued, g_LoopVseNo, g_LoopVseParam, &rec->vse_no, &rec->vse_param);
  rec->se_no = static_cast<uint32_t>(g_SeNo);
  rec->se_loops = static_cast<uint32_t>(g_SeLoops);
}
