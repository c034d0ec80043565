/*
 * Installs a WAV file as the sound of one desktop event, inside a freedesktop sound theme that
 * belongs to the game. RegisterSystemSound turns the event number into a theme name, asks
 * SystemVoiceFolder for the theme's folder and copies the file into its stereo subfolder.
 * SystemVoiceFolder names that folder by SoundThemeId and writes index.theme when it is absent.
 * Failures reported by the file layer come back as kSound result codes.
 */
#include "sound/system_sound.h"

#include <cctype>
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/menu_strings.h"

const char* const g_SoundEventNames[kSoundEventCount] = {
    "SystemStart", "SystemExit",   "AppGPFault",        "Open",           "Close",
    "SystemHand",  "SystemExclamation", "SystemAsterisk", "SystemQuestion", "MenuCommand",
    "MenuPopup",   ".Default",     "RestoreUp",         "RestoreDown",    "Minimize",
    "Maximize",    "MailBeep",     "Explorer\\EmptyRecycleBin",
};

namespace {

// Runs parallel to g_SoundEventNames: the same index is the same event, so a change of order in
// one table must be made in both. Null marks an event without a theme name.
const char* const kThemeNames[kSoundEventCount] = {
    "desktop-login",      "desktop-logout",   nullptr,           "window-new",         "window-close",
    "dialog-error",       "dialog-warning",   "dialog-information", "dialog-question", "menu-click",
    "menu-popup",         "bell-window-system", "window-unminimized", "window-unmaximized",
    "window-minimized",   "window-maximized", "message-new-email", "trash-empty",
};

int FromFileError(plat::FileError e) {
  switch (e) {
    case plat::FileError::kNone: return kSoundRegistered;
    case plat::FileError::kNotFound: return kSoundNoSuchKey;
    case plat::FileError::kDenied: return kSoundDenied;
    case plat::FileError::kNoSpace: return kSoundDiskFull;
    default: return kSoundWriteFault;
  }
}

// The title for index.theme: UTF-8, one line.
std::string ThemeTitle() {
  std::string title = plat::Cp932ToUtf8(g_Title != nullptr ? g_Title : "");
  for (char& c : title) {
    // A line break would end the Name= line early and leave the rest of the title as a line of its
    // own.
    if (c == '\n' || c == '\r') c = ' ';
  }
  return title.empty() ? SoundThemeId() : title;
}

}  // namespace

const char* SoundThemeName(int event) {
  if (event < 0 || event >= kSoundEventCount) return nullptr;
  return kThemeNames[event];
}

std::string SoundThemeId() {
  std::string id;
  // Dropped characters do not count towards the 64, so "My Game-1" gives "mygame-1".
  for (const char* p = g_MutexName != nullptr ? g_MutexName : ""; *p != '\0' && id.size() < 64; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) != 0 || c == '-' || c == '_') id += static_cast<char>(std::tolower(c));
  }
  while (!id.empty() && id.front() == '-') id.erase(id.begin());
  // A name made up of hyphens alone is empty by now and falls back too.
  return id.empty() ? "game" : id;
}

std::string SystemVoiceFolder() {
  const std::string folder = plat::SoundThemeFolder(SoundThemeId());
  if (folder.empty()) return {};
  const std::string index = folder + "/index.theme";
  if (!plat::FileExists(index.c_str())) {
    const std::string text = "[Sound Theme]\nName=" + ThemeTitle() +
                             "\nInherits=freedesktop\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n";
    if (plat::ReplaceFile(index.c_str(), text.data(), text.size()) != plat::FileError::kNone) return {};
  }
  return plat::Utf8ToCp932(folder);
}

int RegisterSystemSound(int event, const char* path) {
  const char* name = SoundThemeName(event);
  // Tested before SystemVoiceFolder, which may already write index.theme.
  if (name == nullptr) return kSoundNoSuchKey;
  const std::string folder = SystemVoiceFolder();
  if (folder.empty()) return kSoundNoFolder;
  const std::string stereo = folder + "/stereo";
  plat::FileError e = plat::CreateDirectories(stereo.c_str());
  if (e != plat::FileError::kNone) return FromFileError(e);
  const std::string target = stereo + "/" + name + ".wav";
  e = plat::CopyGameFile(path != nullptr ? path : "", target.c_str(), true);
  return FromFileError(e);
}
