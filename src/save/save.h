// Save data and persistent records: the options file and its writer, the flag files of seen
// pictures, scenario flags and read messages, the slot and quick-save files and their records.
//
// Pieces:
//   options.h   ReadOptionFile, SetOption, OptionKey, g_OptionLines, the option globals
//   flags.h     LoadFlags, SaveDataFlags, SaveMessFlags, MarkCgSeen and the flag blocks
//   file_notice.h  what the player is told when a rewritten file cannot be read or written
//   save_record.h  the 156,231-byte save record: SaveOffset (where every field lies),
//               SaveState (a record as values), SaveDate, SaveDateNow, CaptureSaveState,
//               EncodeSaveRecord, DecodeSaveRecord, CheckSaveState (SaveRefusal), DataSave
//               (the live state with a date and a label into a buffer), DataLoad (a record
//               checked, then applied: sounds, scene rebuild, scenario read again), and its two
//               halves ReadLoadableRecord and ApplySaveState
//   save_file.h the slot file "SAVE\SaveData.SAV" and the quick-save file "SAVE\SaveData.QSV":
//               g_SaveFile, g_SaveFileKind, g_SaveFileName, g_QuickSaveExists, g_SlotSummary
//               (SaveSlotSummary), g_PageHasData, g_SavePageBase, g_Loading, g_SlotThumbnail;
//               SetSaveDefaults, SaveHeaderUsable, SaveRecordSizeMatches, SaveSlotsPerPage,
//               SaveBank; OpenSaveFile, CheckSaveFile, CloseSaveFile, WriteEmptyRecords,
//               SaveToSlot, LoadSlot, ReadSlotThumbnail, DeleteSlot, IsQuickSaveHeaderValid,
//               ReadQuickSummaries, QuickLoadSlot, ReadQuickThumbnail, RewriteQuickSaveFile (the
//               quick save's writer: RewriteQuickSaveFile(-1, record) appends after the newest 9)
//   save_messages.h  the save files' messages to the player (cannot open, foreign file, cannot
//               rename, damaged, size mismatch, write failed)
#pragma once
