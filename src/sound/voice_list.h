// The voice list "VOICE.LST" and the clips of the voice archives.
//
// The list is a text file with one archive name per line; the line number (from 0, empty lines
// counted) is the archive number, at most VOICE_FILE_CNT archives. Lines are counted as the file
// has them: a line too long for a path is one line, cut. Names are used as written when
// g_InstVoice1 is set, else under the disc root and folder. Every line from the 38th on is refused;
// the reader's owner tells the player once (a box captioned "DirVSnd" or "WaveOut").
//
// An archive has no header; a clip at byte offset O is a u32 little-endian length L followed by
// L bytes of one Ogg Vorbis stream, which the decoder sees as the window [O + 4, O + 4 + L).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sound/snd_device.h"

constexpr int VOICE_FILE_CNT = 37;

struct VoiceArchiveList {
  bool named[VOICE_FILE_CNT] = {};
  char path[VOICE_FILE_CNT][kSoundPathMax] = {};  // game paths
};

// Reads the list (a missing list names nothing). Returns the number of lines refused.
int ReadVoiceList(const char* list_name, VoiceArchiveList* list);
// The text of the box about refused lines (CP932).
std::string VoiceListTooLongText();

// Opens archive `archive` of the list for binary reading (null when unnamed or missing).
std::FILE* OpenVoiceArchive(const VoiceArchiveList& list, int archive);

// Reads the clip length at offset of an open archive. False when the 4 bytes cannot be read.
bool ReadClipLength(std::FILE* file, uint32_t offset, uint32_t* length);
