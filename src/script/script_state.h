// State of the script engine that the interpreter's frame reads and the play-control, rewind and
// settings commands own: read mode, replay position, scene and switch bytes.
#pragma once
#include <cstdint>

extern int32_t g_ReadMode;      // 0 normal, > 0 skip, < 0 auto
extern int32_t g_RewindIndex;   // -2 in live play, else the record being replayed
extern uint8_t g_NoReadSkip;    // 1 while the extras screens play scenes
extern uint8_t g_ScriptSwitch100;
extern uint8_t g_ScriptSwitch70;
extern uint8_t g_SceneUnchanged;
// The answer of the last sub-screen as index + 1 (0: none), and the chosen index itself; the
// command that waited reads them when it is re-entered.
extern uint8_t g_Result;
extern int32_t g_ResultIndex;

// Calls the interpreter makes into the subsystems around it. Each is installed by the subsystem
// that provides it when the game starts; an empty entry does nothing (and IsSkipping is false).
struct ScriptRunLinks {
  void (*stop_pending_sounds)() = nullptr;    // music / voice-effect fades at -3 stop now
  void (*get_text_colors)(uint32_t* text, uint32_t* shadow) = nullptr;
  void (*set_text_colors)(uint32_t text, uint32_t shadow) = nullptr;
  void (*reload_auto_speed)() = nullptr;      // ASPEED option line
  void (*reload_text_speed)() = nullptr;      // SPEED option line
  void (*update_menu_items)() = nullptr;
  void (*clear_message_text)(int mode) = nullptr;
  bool (*is_skipping)() = nullptr;             // auto mode over read text, the skip key
};
extern ScriptRunLinks g_ScriptRunLinks;

// The skipping predicate: skip mode on, or what play control adds (auto over read text, skip key).
bool IsSkipping();
