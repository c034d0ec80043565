// What the save and load flow's files share.
#pragma once
#include <cstdint>

namespace save_flow {

constexpr uint8_t kLeft = 99;  // g_Result: the screen was left without a slot
extern uint8_t g_KeptSpeaker;  // the speaker while a screen is open

void Call(void (*f)());
// The choice panel closed (its active-panel slot cleared) when a choice waits.
void DeleteChoicePanel();
void DeleteBattlePanels();
// What both screens do before they open, up to the game mode (16 or 1).
void EnterScreen(uint8_t mode);
// The page base OpenSaveFile is asked for: the shown one, -1 after the quick page.
int PageToOpen();
// The tear-down of a load whose record is loadable.
void LoadTearDown();

}  // namespace save_flow
