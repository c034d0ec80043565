// The script engine: the scenario image and its stream readers, the interpreter loop with its
// resume protocol, variables and flow, the message command, play control, the rewind ring and
// backlog recording, choices, screen and settings commands, picture paths and scene records,
// picture and sound commands.
//
// Pieces:
//   command.h            the handler contract, stream readers and the variable accessor
//   commands_pending.h   the command codes whose handlers only read their operands for now
#pragma once
