// Picture paths and the effects gate of transition times.
//
// Every picture name becomes a file path through MakeCgPath: the seven "SR" pictures and, with
// the CG install flag, every picture come from the install folder (FOLDER=), all others from the
// data medium (CD-ROM= root and the medium folder of the system strings).
#pragma once
#include <cstddef>
#include <cstdint>


constexpr size_t kCgPathSize = 260;   // room of every picture path
constexpr size_t kMbsICmpMax = 255;   // bytes of the name MbsICmp compares

// Compares upper (already upper case) with an upper-cased copy of name: ASCII 'a'-'z' only are
// raised, double-byte characters are copied unchanged, the copy holds at most 255 bytes. 0 when
// equal, else -1 or 1 by the first differing byte (unsigned).
int MbsICmp(const char* upper, const char* name);

// Writes the path of picture name into out (cap bytes, NUL-terminated): "<FOLDER>CG\<name>" for
// SR001..SR007 (any case) or when g_InstCg is 1, else "<CD-ROM root>\<medium folder>\CG\<name>";
// single-byte letters upper-cased, double-byte characters kept as they are. False when the path
// did not fit (out then holds as much as fits, never half a double-byte character).
bool MakeCgPath(char* out, size_t cap, const char* name);

// The effects gate of a transition time: negative times pass; others pass only while OVERLAP is
// non-zero and the interpreter is not skipping, else 0 (the change happens at once).
int32_t GateTransitionTime(int32_t time);

// The path of name into a buffer of kCgPathSize bytes, or an empty path (the engine's dummy
// picture) when it does not fit: a cut path is never handed on.
void CgPathOrEmpty(char out[kCgPathSize], const char* name);
