// A data folder of a test's own for starting the game: made below /tmp, the current folder once
// a gamekit data set is written into it, removed with the old current folder back at the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "gamekit/startup_fixture.h"
#include "platform/files.h"

class GameFolder {
 public:
  GameFolder() : old_cwd_(plat::CurrentFolder()) {
    char tmpl[] = "/tmp/game_folder_XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made != nullptr ? made : "";
  }
  ~GameFolder() {
    plat::SetCurrentFolder(old_cwd_);
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // Writes the data set (gamekit/startup_fixture.h) and makes the folder the current one.
  bool Write(const gamekit::StartupFixture& f) {
    if (path_.empty() || !gamekit::WriteStartupFixture(path_, f)) return false;
    if (plat::SetCurrentFolder(path_) != plat::FileError::kNone) return false;
    plat::ClearDirectoryCache();
    return true;
  }
  const std::string& path() const { return path_; }

 private:
  std::string old_cwd_;
  std::string path_;
};
