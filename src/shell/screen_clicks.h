// What a left release on a screen's panel leads to: the save and load screens' requests, the
// settings screens' results, the pages of the extras lists and the music room's buttons.
#pragma once

// Modes 1 and 16: the click and its request (close, other layout, save and load swapped, back to
// the title).
void SaveLoadRelease(int x, int y);
// Modes 22 and 23: the click and the screen's result. False when the program ended (the screen
// left the script lock at 255): nothing may run after it.
bool SettingsRelease(int x, int y);
// Modes 5 and 7: an item resumes the script, the page buttons turn the list's pages.
void OnListClick(int x, int y);
// Mode 4: a button resumes the script with the music stopped.
void OnMode4Click(int x, int y);
