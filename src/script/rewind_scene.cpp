// The rewind command: back to the page before the one shown, its scene and sounds restored, and
// the interpreter replaying the recorded path from there (the posted release starts it).
#include <cstring>

#include "graphics/color_effects.h"
#include "graphics/gfx_engine.h"
#include "platform/queue.h"
#include "save/options.h"
#include "screens/sel_panel.h"
#include "script/cmd_screens.h"
#include "script/display_routines.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/picture_path.h"
#include "script/play_control.h"
#include "script/rewind_check.h"
#include "script/rewind_scene.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "sound/sound_rewind.h"

namespace {

constexpr int32_t kClickMarkerRewind = 2;
constexpr uint32_t kEndless = 0xFF;

void Grey() { EnableRewindItem(0); }

// A message entered again after its last item (the click after a closing page end) shows no
// page: going back to it would only end the message and read on to where the player was.
bool ShowsNoPage(const RewindSnapshot& rec) {
  // Both counts must be read together: 3 of 3 items done shows nothing on re-entry, while 2 of 3
  // still has an item to show. The resume code matters too, since a record with another code is
  // kept as a target whatever its counts are.
  return rec.resume_code == kResumeMessage && rec.items_done >= rec.item_count;
}

// The newest message record below pos that can be restored; -1 for none. In the extras' scene
// replay with EXHSINVMSG on, only pages with a voice count.
int32_t FindTarget(int32_t pos) {
  const bool voicedOnly = g_ExtraMode == 3 && g_OptExHsInvMsg != 0;
  // The search starts at pos - 1 because the record at pos belongs to the page being left. With
  // pos 39 and an if record at 38, it passes over 38 and may stop at 37.
  for (int32_t i = pos - 1; i >= 0; --i) {
    const RewindSnapshot& rec = g_RewindRing[i];
    if (rec.type != RewindType::kMessage || !RewindRecordValid(rec) || ShowsNoPage(rec)) continue;
    // In a page record effect_count can carry the voice flag besides the number of effects, so it
    // is tested with a mask here and Restore gets the number through RewindEffectCount.
    if (voicedOnly && (rec.effect_count & kRewindVoiceFlag) == 0) continue;
    return i;
  }
  return -1;
}

bool SameName(const char* a, const char* b) { return std::strncmp(a, b, kSceneNameSize) == 0; }

void RestoreScene(const RewindSnapshot& rec) {
  for (SceneLayer& layer : g_SceneLayers) {
    CopyNameCut(layer.effect, sizeof(layer.effect), "NULL");
    CopyNameCut(layer.appliedEffect, sizeof(layer.appliedEffect), "NULL");
  }
  // The names decide whether the picture is built again. This comparison must come before the
  // names are overwritten further down.
  bool same = SameName(rec.bg_name, g_BgName);
  for (int s = 0; s < 3; ++s) same = same && SameName(rec.slot_name[s], g_SceneLayers[s].name);
  if (!same) {
    bool noSlots = true;
    for (int s = 0; s < 3; ++s) noSlots = noSlots && SceneNameIs(rec.slot_name[s], "NULL");
    if (noSlots) {
      ScriptShowCg(rec.bg_name, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
    } else {
      // Staging takes paths, depth codes and places from g_SceneLayers, so the recorded ones are
      // put there for the call and the old records copied back afterwards. That also brings back
      // the old standsAtX flags, which is why ForgetOwnX runs again below.
      SceneLayer kept[kSceneLayerCount];
      std::memcpy(kept, g_SceneLayers, sizeof(kept));
      for (int s = 0; s < 3; ++s) {
        StoreScenePath(g_SceneLayers[s], rec.slot_name[s]);
        g_SceneLayers[s].position = static_cast<uint8_t>(rec.slot_pos[s]);
        // A rewind record holds depth codes but no screen x, so a restored slot has to stand by
        // count.
        ForgetOwnX(g_SceneLayers[s]);
      }
      StoreScenePath(g_SceneLayers[kBgLayer], rec.bg_name);
      ScriptShowStanding(rec.slot_name[0], rec.slot_name[1], rec.slot_name[2], rec.bg_name, 0, 0, 0);
      std::memcpy(g_SceneLayers, kept, sizeof(kept));
    }
  }
  CopySceneName(g_BgName, rec.bg_name);
  for (int s = 0; s < 3; ++s) {
    CopySceneName(g_SceneLayers[s].name, rec.slot_name[s]);
    g_SceneLayers[s].position = static_cast<uint8_t>(rec.slot_pos[s]);
    ForgetOwnX(g_SceneLayers[s]);
  }
  g_SceneUnchanged = 1;
  if (g_Gfx != nullptr) g_Gfx->ReapplyEffects(0);
}

void RestoreFullPicture(const RewindSnapshot& rec) {
  // A y of -1, a height of 0 or an empty name each mean that no band picture was up.
  if (rec.full_pic_param2 != 0 && rec.full_pic_param1 != -1 && rec.full_pic_name[0] != '\0') {
    ClearMessageText(0);
    CloseMessageWindow();
    char path[kCgPathSize];
    if (MakeCgPath(path, sizeof(path), rec.full_pic_name) && g_Gfx != nullptr) {
      g_Gfx->SlideInBandAt(-1, rec.full_pic_param1, rec.full_pic_param2, path);
    }
  } else if (g_FullPicName[0] != '\0' && g_Gfx != nullptr) {
    g_Gfx->ClearOverlay();
  }
  CopyNameCut(g_FullPicName, sizeof(g_FullPicName), rec.full_pic_name);
  g_FullPicParam1 = rec.full_pic_param1;
  g_FullPicParam2 = rec.full_pic_param2;
}

// Each channel compared with what a record made now would keep.
void RestoreSounds(const RewindSnapshot& rec) {
  RewindSnapshot now{};
  CaptureSoundPairs(&now);
  // The track number alone is compared, so music that is already playing the recorded track runs
  // on without a restart.
  if (rec.bgm_track != now.bgm_track) PlayBgm(static_cast<int>(rec.bgm_track), static_cast<int>(rec.bgm_param), 0);
  if (rec.vse_no != now.vse_no) PlayVoiceSe(static_cast<int>(rec.vse_no), static_cast<int>(rec.vse_param), 0);
  // An endless effect starts again unless the same one is already looping. A recorded effect with
  // a finite count, say 3, is not played again; it leads to the PlaySe(0, 0, 0) call alone.
  if (rec.se_loops == kEndless) {
    if (now.se_loops != kEndless || now.se_no != rec.se_no) {
      PlaySe(0, 0, 0);
      PlaySe(static_cast<int>(rec.se_no), static_cast<int>(kEndless), 0);
    }
  } else {
    PlaySe(0, 0, 0);
  }
}

void Restore(const RewindSnapshot& rec) {
  g_MsgItemCount = rec.item_count;
  g_ScriptPc = rec.script_offset;
  g_ResumeOp = rec.resume_code;
  g_MsgItemsDone = rec.items_done;
  g_Speaker = static_cast<uint8_t>(rec.speaker);
  // The effect table and its count go in before RestoreScene, which draws the pictures and ends
  // with ReapplyEffects.
  std::memcpy(g_ColorEffects, rec.effects, sizeof(g_ColorEffects));
  g_ColorEffectCount = RewindEffectCount(rec);
  RestoreScene(rec);
  RestoreFullPicture(rec);
  ShowSpeakerName(static_cast<int32_t>(rec.speaker));
  RestoreSounds(rec);
}

// Refusals come in two kinds: a plain return when the moment is wrong, and Grey() when the ring
// has no page to go back to. The menu item is therefore left as it is when the same request may
// succeed later.
void Rewind() {
  const bool live = !RewindReplaying();
  // A negative read mode at a choice is ended here, since the test below refuses whenever
  // g_ReadMode is not 0.
  if (g_ReadMode < 0 && g_GameMode == GameMode::kSelect) {
    SyncSoundAfterSkip();
    g_ReadMode = 0;
  }
  if ((g_MenuItemMask != 0 && g_InputBlocked == 0) || IsCommandBlocked(BlockList::kRewind) != 0 ||
      g_ReadMode != 0 || g_Busy != 0) {
    return;
  }
  if (g_MenuItemMask != 0) CloseMenuAndResume();
  if (g_RewindIndex == 0) return Grey();
  if (g_WaitReason != WaitReason::kNone && g_WaitReason != WaitReason::kClickWait) return;
  int32_t pos = g_RewindIndex;
  // In live play the index is -2 and names no record, so the page shown is taken to be record 39.
  if (live) {
    if (g_RewindRing[kRewindNewest - 1].script_offset == 0) return Grey();
    pos = kRewindNewest;
  }
  // This also catches -1, the index left behind by a rewind to record 0 until the first record is
  // taken.
  if (pos < 1 || pos > kRewindNewest) return Grey();
  if (g_RewindRing[pos - 1].script_offset == 0) return Grey();
  if (pos == 1 && g_RewindRing[0].type != RewindType::kMessage) return Grey();
  // Noted before the timer call so that a failed search can set the click wait up again.
  const bool clickWait = g_WaitReason == WaitReason::kClickWait;
  if (clickWait) SetWaitTimer(1, 0, 0);
  StopVoice();
  const int32_t target = FindTarget(pos);
  if (target < 0) {
    if (clickWait) SetWaitTimer(0, WaitReason::kClickWait, 100);
    return Grey();
  }
  if (g_GameMode == GameMode::kSelect) {
    // The engine lets go of the panel before it is deleted, so it keeps no pointer to freed
    // memory.
    if (g_Gfx != nullptr) g_Gfx->SetActivePanel(nullptr);
    PopCursor();
    delete g_SelPanel;
    g_SelPanel = nullptr;
  }
  // An unanswered choice is the newest record in live play, and its resume state would otherwise
  // outlive the choice that is being left.
  if (live && g_RewindRing[kRewindNewest].type == RewindType::kChoicePending) {
    g_ResumeOp = 0;
    g_Result = 0;
    g_GameMode = GameMode::kReading;
    g_ResumeOffset = 0;
    if (g_Gfx != nullptr) g_Gfx->DimScene(0, 0);
  }
  // The target is the last page in reach when it is record 0 or the record below it is empty.
  if (target == 0 || g_RewindRing[target - 1].script_offset == 0) Grey();
  Restore(g_RewindRing[target]);
  // A take steps forward before it reads, so the index is set one short: for target 37 it becomes
  // 36, and the first take returns record 37. Target 0 gives -1, which still counts as replaying
  // because live play is -2.
  g_RewindIndex = target - 1;
  g_ClickMarker = kClickMarkerRewind;
  // The release is posted, so it is handled from the queue after RewindScene has cleared
  // g_CommandRunning. The position -1, -1 lies outside the picture.
  plat::PostMessage(plat::kMainWindow, plat::msg::kLButtonUp, 0, plat::MakeXY(-1, -1));
}

}  // namespace

void RewindScene() {
  if (g_CommandRunning != 0) return;
  g_ActivationClick = 0;
  g_CommandRunning = 1;
  if (g_HoverBarState != 0) HideHoverButtons();
  // Rewind returns from many places, so the running flag is set and cleared around the call
  // instead of inside it.
  Rewind();
  g_CommandRunning = 0;
}
