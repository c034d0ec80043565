// The screens' side of the mouse and key routing: every handler that a screen, panel or dialog
// gives the input routing (mouse_*.cpp, key_*.cpp) is an entry here, installed by the screen's
// own code when the game starts. An empty entry does nothing (and answers 0 / false).
//
// Points are game coordinates; keys virtual keys. Each entry names the screen that fills it.
#pragma once
#include <cstdint>

struct InputLinks {
  // ---- Save and load screens (modes 1 and 16; the layout by SAVELOADD) ----
  int (*save_load_click)(int x, int y) = nullptr;   // 0 handled; 2 close; -1, -2, -3 requests
  void (*save_load_double_click)(int x, int y) = nullptr;
  void (*save_load_hover)(int x, int y) = nullptr;
  void (*save_load_key)(uint32_t vk) = nullptr;
  void (*save_load_delete)() = nullptr;             // the screen deleted (the save file stays open)
  // A negative request other than -3 after the screen was deleted: -1 the other layout (SAVELOADD
  // written), -2 save and load swapped, others the same screen again; each with a new thumbnail
  // and the save file at the shown bank.
  void (*save_load_reopen)(int request) = nullptr;
  bool (*save_load_opened_by_script)() = nullptr;   // the script's own save/load command waits
  void (*close_load_screen)() = nullptr;            // with g_Result set (a slot or 99)
  void (*close_save_screen)() = nullptr;
  void (*save_load_clear_pending_slot)() = nullptr; // the slot waiting for its comment
  void (*save_load_commit_named_save)() = nullptr;  // the comment was entered: the save is made
  int (*check_save_file)() = nullptr;               // the save file check; empty: -1 (no file)

  // ---- Extras: music room (4), gallery (5) and scene replay (7) lists ----
  int (*music_room_click)(int x, int y) = nullptr;  // 0 or a button index
  void (*music_room_hover)(int x, int y) = nullptr;
  void (*music_room_restore_setting)() = nullptr;   // the music setting saved when it opened
  bool (*music_room_open)() = nullptr;
  int (*list_click)(int x, int y) = nullptr;        // the item of the list of g_ListKind
  void (*list_hover)(int x, int y) = nullptr;
  int (*list_page_index)() = nullptr;               // 0-based page shown
  void (*list_change_page)(int page, int direction) = nullptr;  // 1-based page; 1 back, 2 forward

  // ---- Script picture menu (8) ----
  int (*picture_menu_click)(int x, int y) = nullptr;  // an item (0 or more) or -1
  void (*picture_menu_begin_drag)(int x, int y) = nullptr;
  void (*picture_menu_hover)(int x, int y) = nullptr;
  bool (*picture_menu_item_enabled)(int item) = nullptr;  // below the item count and enabled

  // ---- Choice panel (10, 11) ----
  int (*choice_click)(int x, int y) = nullptr;      // a choice (0 or more) or -1
  void (*choice_hover)(int x, int y) = nullptr;
  void (*choice_make_active)() = nullptr;           // the panel the engine's active one again
  void (*choice_close)() = nullptr;                 // an open choice panel closed

  // ---- Text-entry dialog (17) ----
  void (*text_entry_press)(int x, int y) = nullptr;
  void (*text_entry_release)(int x, int y) = nullptr;
  void (*text_entry_hover)(int x, int y) = nullptr;
  void (*text_entry_key_down)(uint32_t vk) = nullptr;  // the focused edit box
  int (*text_entry_key_up)(uint32_t vk) = nullptr;     // 0 or more: goes on; -1 cancelled; -2 done
  void (*text_entry_take_text)() = nullptr;            // the entered text becomes the comment
  void (*text_entry_delete)() = nullptr;

  // ---- Settings screens 1 (22) and 2 (23) ----
  void (*settings1_press)(int x, int y) = nullptr;
  int (*settings1_click)(int x, int y) = nullptr;   // 0 nothing; 1, 2 closed; negative requests
  void (*settings1_hover)(int x, int y) = nullptr;
  void (*settings1_apply)() = nullptr;
  bool (*settings1_full_screen_changed)() = nullptr;  // its full-screen choice differs
  void (*settings1_select_display_mode)(int index) = nullptr;
  void (*settings2_begin_drag)(int x, int y) = nullptr;
  int (*settings2_click)(int x, int y) = nullptr;
  void (*settings2_hover)(int x, int y) = nullptr;
  void (*settings2_apply)() = nullptr;
  void (*settings_close)() = nullptr;               // the open one: no active panel, deleted
  void (*settings_open_other)(int from_mode) = nullptr;  // 22 opens screen 2, 23 screen 1

  // ---- Backlog screen (25) ----
  void (*backlog_press)(int x, int y) = nullptr;
  void (*backlog_release)(int x, int y) = nullptr;
  void (*backlog_hover)(int x, int y) = nullptr;
  void (*backlog_wheel)(int rotation) = nullptr;
  void (*backlog_key)(uint32_t vk) = nullptr;
  void (*backlog_exit)() = nullptr;

  // ---- Message dialog and the engine's modal panel (26) ----
  void (*message_dialog_click)(int x, int y) = nullptr;  // when the panel and the dialog exist
  void (*modal_panel_hover)(int x, int y) = nullptr;

  // ---- Picture-viewer buttons (27), drop-down list (28), battle selection (29) ----
  void (*viewer_click)(int x, int y) = nullptr;
  void (*viewer_hover)(int x, int y) = nullptr;
  int (*drop_list_click)(int x, int y) = nullptr;   // the chosen index
  void (*drop_list_hover)(int x, int y) = nullptr;
  void (*drop_list_close)() = nullptr;              // the mode saved at its opening back; deleted
  int (*battle_click)(int x, int y) = nullptr;      // an action, 255 none
  void (*battle_hover)(int x, int y) = nullptr;
  int (*battle_key)(uint32_t vk) = nullptr;         // an action number, 0 none
};
extern InputLinks g_InputLinks;
