// The ways the program ends and the release of what start-up built.
//
//  - The quit question (close box, the quit command, Esc, the script's quit command): RequestQuit.
//    Yes releases everything and clears g_Running; the message loop ends after the message.
//  - The window destroyed from outside, and the failures of start-up: QuitApp.
//  - A termination signal (the window's kEndSession): BeginEndSession at once, wherever the
//    message is dispatched; the message loop runs FinishEndSession when it has the control back,
//    the release of a confirmed quit without the question.
// Both mark the program as quitting (g_Quitting): from then on the window procedure leaves the
// game state alone and waits return at once. Every object is released once; the release runs
// safely with no engine and no window.
#pragma once
#include <cstdint>

// Deletes every open screen (also used by the save/load and title paths).
void ReleaseScreens();
// Kills the wait timer, marks the program as quitting, then stops and deletes the screen layer,
// the sound channels, the engine, the voice player, the file channel and the sound device, in this
// order. Runs once; later calls do nothing.
void ReleaseSubsystems();
// The end after the window is destroyed or after a start-up failure: the input-method context
// back, ReleaseScreens, ReleaseSubsystems, g_Running 0, quitting, the quit message with exit_code
// (0, or kExitStartFailed after a failure). Runs once.
void QuitApp(int exit_code = 0);

// Creation and deletion of the screen-wide text layer, so that it is deleted once.
void CreateScreenLayer();
void DeleteScreenLayer();

// kEndSession: from now on nothing new starts (g_Quitting: the interpreter stops dispatching,
// waits and handlers return), while busy too; the release waits for the message loop.
void BeginEndSession();
bool EndSessionPending();
// The voice stopped, the save file closed, ReleaseScreens, the screen layer, ReleaseSubsystems,
// g_Running 0. Only after BeginEndSession, once.
void FinishEndSession();

enum class QuitSource { kCloseBox, kMenu, kKey, kScript };
enum class QuitAnswer { kRefused, kNotAsked, kNo, kYes };
// The quit question. kRefused: the state does not allow it; kNotAsked: a message dialog is open.
QuitAnswer RequestQuit(QuitSource source);

// Forgets the once-only marks (tests that start the program again in one process).
void ResetShutdownState();
