// What the player is told about the save files. The texts are the game's own, in CP932 through
// the in-game message box (MsgBox), each at most 255 bytes and 16 lines: a text built with a
// file name or the title is cut on a character boundary to fit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

// The slot file or the quick-save file cannot be opened.
void TellSaveCannotOpen();
// The same through the system message box (owner the window, no caption), as the load check
// shows it.
void TellSaveCannotOpenSystemBox();
// The slot file is not this game's: kept under another name? true on Yes.
bool AskKeepForeignSave(const char* file_cp932);
// Every backup name is taken: delete the foreign file? true on Yes.
bool AskDeleteForeignSave();
// A record that cannot be loaded.
void TellSaveDamaged();
// The record size of the system strings file is not the size of a record: nothing is saved.
// Also on stderr, after "DataSave\t".
void TellSaveSizeMismatch(int32_t strings_size, size_t record_size);
// A save could not be written (e kNoSpace: the disk is full).
void TellSaveWriteFailed(plat::FileError e);

// text cut to what a message box shows: at most 255 bytes and 16 lines, whole characters.
std::string FitMessageBoxText(const std::string& text_cp932);
