// The mouse handlers of the window procedure: each takes the message's button-state word and its
// point in game coordinates (WndProc) and routes it by the game mode (GameMode): in message
// reading to the message window's buttons and the story, in every other mode to the screen that
// owns the input (input_links.h). A story page advances on the press: the press handler runs the
// release handler itself with the marker kFromPress, and the real release only re-arms the click
// wait. Enter, Space, the skip key and the wheel post a synthetic release (PostClick).
#pragma once
#include <cstdint>

void OnLButtonDown(uintptr_t keys, int x, int y);
void OnLButtonUp(uintptr_t keys, int x, int y);
void OnLButtonDblClk(uintptr_t keys, int x, int y);
void OnRButtonDown(uintptr_t keys, int x, int y);
void OnRButtonUp(uintptr_t keys, int x, int y);
void OnMButtonUp(uintptr_t keys, int x, int y);
void OnMouseMove(uintptr_t keys, int x, int y);
// rotation: signed, multiples of 120, positive away from the player.
void OnMouseWheel(int keys, int rotation, int x, int y);

// The automatic hiding of the pointer over the picture (CURSORCLEAR): hidden above the message
// window, back at or below it.
void HidePointerOverPicture(int y);
