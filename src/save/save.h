// Save data and persistent records: the options file and its writer, the flag files of seen
// pictures, scenario flags and read messages, the slot and quick-save files and their records.
//
// Pieces:
//   options.h   ReadOptionFile, SetOption, OptionKey, g_OptionLines, the option globals
//   flags.h     LoadFlags, SaveDataFlags, SaveMessFlags, MarkCgSeen and the flag blocks
//   file_notice.h  what the player is told when a rewritten file cannot be read or written
#pragma once
