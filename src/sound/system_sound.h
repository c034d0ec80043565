// System sounds: a character's voice installed as the sound of one of the desktop's events.
//
// The game names 18 events (g_SoundEventNames). On this desktop the place for such sounds is a
// freedesktop sound theme of the game's own, in the user's data folder:
//   $XDG_DATA_HOME/sounds/<theme id>/index.theme        [Sound Theme] with Name = the game's
//                                                        title, Inherits=freedesktop,
//                                                        Directories=stereo
//   $XDG_DATA_HOME/sounds/<theme id>/stereo/<name>.wav  one sound per event
// The theme id is ASCII, taken from the game's data (its instance name). index.theme is written
// once, when it is missing, and kept afterwards. Every file is written atomically. The game never
// makes the theme the desktop's own: that stays the player's choice (the README says how).
//
// Each event has the nearest name of the freedesktop sound theme's naming list:
//   0 SystemStart        desktop-login         9 MenuCommand   menu-click
//   1 SystemExit         desktop-logout       10 MenuPopup     menu-popup
//   2 AppGPFault         (none)               11 .Default      bell-window-system
//   3 Open               window-new           12 RestoreUp     window-unminimized
//   4 Close              window-close         13 RestoreDown   window-unmaximized
//   5 SystemHand         dialog-error         14 Minimize      window-minimized
//   6 SystemExclamation  dialog-warning       15 Maximize      window-maximized
//   7 SystemAsterisk     dialog-information   16 MailBeep      message-new-email
//   8 SystemQuestion     dialog-question      17 EmptyRecycleBin  trash-empty
// An event without a name, or outside 0..17, answers "no such key" (kSoundNoSuchKey) and
// nothing is written, as a scheme without the event's key does.
#pragma once
#include <cstdint>
#include <string>

constexpr int kSoundEventCount = 18;
extern const char* const g_SoundEventNames[kSoundEventCount];

// Results of RegisterSystemSound, in the classic numbering.
constexpr int kSoundRegistered = 0;
constexpr int kSoundNoSuchKey = 2;
constexpr int kSoundNoFolder = 3;
constexpr int kSoundDenied = 5;
constexpr int kSoundWriteFault = 29;
constexpr int kSoundDiskFull = 112;

// The theme's name of an event; null when none fits (or outside 0..17).
const char* SoundThemeName(int event);
// The theme id: the instance name's letters, digits, '-' and '_', lower-cased; "game" when none.
std::string SoundThemeId();
// The theme's folder (CP932 as a game path, no trailing slash), made when missing with its
// index.theme; empty when it cannot be made. The system-voice command copies voices here.
std::string SystemVoiceFolder();

// Enters the WAV file at path (a game path) as the sound of event: copied to
// stereo/<name>.wav of the theme. 0 when written; kSoundNoSuchKey for an event without a name;
// another non-zero result when the theme or the copy cannot be written (the earlier sound of the
// event stays whole).
int RegisterSystemSound(int event, const char* path);
