// The process from its entry to its exit: WinMain with the first start-up stage and the message
// loop, the second stage on the first tick of the wait timer (reason 0), the colour-depth check,
// the font check and the display switch around a movie.
//
// On this system:
//  - The window's positions (g_WindowX, g_WindowY) are those of the client area, so the frame
//    metrics g_FrameCx, g_FrameCy, g_CaptionCy and g_MenuCy stay 0 (the menu strip lies above
//    the game area and the layer accounts for it).
//  - The operating-system profile is fixed: version 6.0 on the NT platform, so the movie display
//    switch (6.1 only) is never taken and nothing ever asks for a restart.
//  - Full screen is the desktop-sized window with the game area scaled; the real display mode is
//    never changed.
//  - The single-instance names are lock files (platform/system.h): the first name is taken in one
//    atomic step, the second only probed. An empty first name stands for the game folder, so it
//    still protects.
#pragma once
#include <cstdint>

#include "platform/message.h"

struct OsVersion {
  uint32_t major = 6;
  uint32_t minor = 0;
  uint32_t platform_id = 2;
};

extern uintptr_t g_Instance;
extern int32_t g_Running;              // the message loop runs while it is non-zero
// Set once the program ends (QuitApp, a confirmed quit): handlers and waits return at once.
extern uint8_t g_Quitting;
extern plat::WindowHandle g_MainWnd;   // 0 until the window exists
extern OsVersion g_OsVersion;
extern int32_t g_FrameCx, g_FrameCy, g_MenuCy, g_CaptionCy;
extern int32_t g_DesktopWidth, g_DesktopHeight, g_DesktopBpp;
extern int32_t g_ScreenSaverWasOn;
// The input-method context: 1 while the program's own exists (text input goes to the edit box
// only through it), and whether the window's text input was on before.
extern int32_t g_ImeContext, g_ImeSavedContext;
// 1 while the display "change" of the movie switch is waited for, -1 on the way back, else 0.
extern int32_t g_DisplayChangeState;
extern int32_t g_FontCount;            // callbacks counted by CountFontsProc

// The process entry. Returns the quit message's value (0 when the program ends by a confirmed
// quit); 0 when start-up ends silently (no MMX, another instance runs); kExitStartFailed when it
// ends after telling the player why (the system strings file, the options file, the scenario, the
// window, the fonts or the screen's colours).
constexpr int kExitStartFailed = 1;
int WinMain(uintptr_t instance, uintptr_t previous, const char* command_line, int show_command);

// The second stage: the reason-0 tick of the wait timer (installed as g_ShellLinks.startup_stage2).
void StartupSecondStage();

// 1 when start-up may go on, 0 when the program is ending.
int CheckColorDepth();

// Counts one font: g_FontCount + 1; returns 1 (go on).
int CountFontsProc();
// The font check of the first stage: one callback per face of g_FontFaces[0] and [1] that can be
// drawn. True when both were found.
bool CheckJapaneseFonts();
// How the font check asks whether a face can be drawn (plat::FontFaceAvailable; tests replace it).
extern bool (*g_FontFaceProbe)(const char* face_cp932);

// Around a movie, when the game is full screen on a system of version 6.1 (never here).
void EnterMovieDisplayMode();
void LeaveMovieDisplayMode();
// Pumps messages until the screen has the size that the last display change aimed at; gives up
// after a few seconds.
void WaitDisplayChange();
