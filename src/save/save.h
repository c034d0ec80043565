// Save data and persistent records: the options file and its writer, the flag files of seen
// pictures, scenario flags and read messages, the slot and quick-save files and their records.
#pragma once
