// The settings screens as the shell reaches them: opening, closing, the quit path, and the
// entries of g_InputLinks for modes 22 and 23 (installed by start-up).
#pragma once

// Creates settings screen 1 (resp. 2), makes it the engine's active panel and renders a frame.
// Nothing while either screen is open. The menu commands' guards come before this.
void OpenConfigPage1Screen();
void OpenConfigPage2Screen();
// The open settings screen leaves: no active panel, deleted (the game mode it replaced back).
void CloseSettingsScreen();
// Deletes whichever settings screen is open, and the open drop-down list (the program ends or
// the screens are torn down).
void DeleteSettingsScreens();

// settings_quit.cpp: the quit path's view of the screens.
bool ConfigPage2Open();
// Settings screen 1 open when the quit command came from the menu: its settings are applied; a
// full-screen choice that still differs closes it and is written to the FULLSCREEN line (forced
// on when the desktop is not larger than the game both ways), so that it holds at the next start.
void ConfigPage1ApplyForQuit();

void InstallSettingsLinks();
