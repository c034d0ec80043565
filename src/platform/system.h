// System services: the application-data folder, the game's sound theme folder, the single-instance check, opening a URL or a
// document with the desktop's handler, debug output, the free-disk query and the termination
// signals (system_signals.cpp).
//
// Choices made here:
//  - The application-data folder is $XDG_DATA_HOME/<sub_folder>, or ~/.local/share/<sub_folder>
//    when XDG_DATA_HOME is unset, empty or not absolute; it is created (mode 0700) when missing.
//  - An instance name is held as a lock file with flock(LOCK_EX | LOCK_NB) in
//    $XDG_RUNTIME_DIR/game-instance/ or, without a runtime directory, in /tmp/game-instance-<uid>/
//    (a private folder owned by the user, refused when it is not). The name comes from a data file,
//    so every byte outside [A-Za-z0-9_-] is written as %XX, and long names are shortened with a
//    hash. An empty name is an unnamed lock: taking it always succeeds and it is never in use.
//    A name counts as in use while any open lock of it exists, also one of this process.
//  - OpenWithShell starts xdg-open with the target as its one argument (no shell); targets that
//    start with '-' are refused. In headless mode the call is only recorded.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The folder (no trailing slash), created when missing; empty when it cannot be made.
std::string AppDataFolder(const std::string& sub_folder);

// The folder of the game's own freedesktop sound theme: sounds/<theme_id> below the same data
// folder ($XDG_DATA_HOME or ~/.local/share), where the desktop looks for sound themes; created
// when missing. The id must be 1..64 of [A-Za-z0-9_-], not starting with '-'; empty otherwise,
// or when the folder cannot be made.
std::string SoundThemeFolder(const std::string& theme_id);

// True when another holder of the name exists (the name is not taken by this call).
bool InstanceNameInUse(const std::string& name);
// Takes the name and holds it until ReleaseInstanceName or the end of the process.
// False when another holder exists or the lock cannot be made.
bool TakeInstanceName(const std::string& name);
void ReleaseInstanceName(const std::string& name);
// The lock file's name for an instance name (exposed for tests).
std::string InstanceLockFileName(const std::string& name);

// Opens a URL or a document (CP932 text) with the desktop's handler. True when it was started.
bool OpenWithShell(const char* target_cp932);

// Writes the text as it is to stderr (no newline added).
void DebugOutput(const char* text);

// The local date and time (the system's time zone). month 1..12, day 1..31, hour 0..23.
// Headless: the time set by headless::SetLocalTime, 2000-01-02 03:04:05 until one is set.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime GetLocalTime();

// Bytes free for the user on the file system that holds path; false when it cannot be read.
bool FreeDiskBytes(const std::string& path, uint64_t* free_bytes);

// ---- Termination signals -------------------------------------------------------------------
// After InstallQuitSignals, SIGTERM, SIGINT and SIGHUP ask the program to end:
//  - The first is noted (QuitSignal gives its number) and the window queue delivers
//    msg::kEndSession (lparam the signal) to the main window once: on its next read by the window
//    thread, or posted by a small thread of the layer, so that a GetMessage that blocks wakes.
//  - A second ends the process at once (it dies by that signal).
//  - With deadline_ms non-zero the process also ends by itself, with exit code 1 and a line on
//    stderr, when it still runs deadline_ms (real time) after the first: an end that hangs.
// The handlers only set an atomic flag and write one byte to a pipe (async-signal-safe). SDL,
// initialised later, leaves handlers that are not the default alone.
void InstallQuitSignals(uint32_t deadline_ms);
// The layer's signal thread ends; a signal from then on is only noted (QuitSignal), and a second
// one still ends the process. The process entry calls it before the platform shuts down.
void EndQuitSignalWatch();
// EndQuitSignalWatch, the actions from before InstallQuitSignals back, the signal forgotten
// (tests).
void RemoveQuitSignals();
// The number of the first termination signal, 0 before one came.
int QuitSignal();

}  // namespace plat
