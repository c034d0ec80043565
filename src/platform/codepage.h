// CP932, the Windows Japanese code page (not plain Shift-JIS): character boundaries and conversion
// to and from UTF-8 and UTF-32.
//
// Conversions go through iconv with the charset name "CP932". glibc's CP932 module (also reachable
// as WINDOWS-31J and MS932) is the Windows table: 0x5C is U+005C, 0x7E is U+007E, 0x81 0x60 is
// U+FF5E (full-width tilde), 0x81 0x7C is U+FF0D, NEC row 13 (0x87 ..) and the IBM extensions
// (0xFA .. 0xFC) are mapped. "IBM943" and "SJIS" are different tables and are not used. Going back
// from Unicode, iconv folds the few code points that Windows also folds (U+301C wave dash ->
// 0x81 0x60, U+00A5 -> 0x5C, an NEC-selected IBM character -> its 0xFA..0xFC code).
//
// Nothing here depends on the process locale. Every function is thread-safe: each thread keeps its
// own iconv descriptors.
//
// A "character" while walking a CP932 string is a lead byte and the byte after it, or any other
// single byte; this is how the game itself steps through text. A lead byte at the very end of the
// input has no byte after it and is a character of one byte (never read past the end).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The first byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of the longest run of whole characters at the start of text that is at most n bytes.
size_t Cp932PrefixLength(std::string_view text, size_t n);

// Cuts *s to at most n bytes without splitting a double-byte character.
void TruncateCp932(std::string* s, size_t n);

// Whether byte i of text is the second byte of a double-byte character (walking from the start).
// False for i at or beyond the end.
bool IsTrailByteAt(std::string_view text, size_t i);

// What a conversion does with a character the target cannot hold or the source does not encode
// (an unmapped code, a lone lead byte at the end, malformed UTF-8).
enum class Unconvertible {
  kReplace,  // each such character becomes '?' (U+003F); the conversion succeeds
  kFail,     // the conversion returns false and *out is left empty
};

// CP932 -> UTF-8 (titles, file names, message boxes). With kReplace an unconvertible character
// (the lead byte and the byte after it, or a single byte) becomes one '?'.
bool Cp932ToUtf8(std::string_view in, std::string* out, Unconvertible mode = Unconvertible::kReplace);
std::string Cp932ToUtf8(std::string_view in);  // kReplace

// UTF-8 -> CP932 (text typed through the input method, names from the file system). With kReplace
// a code point CP932 lacks, or one malformed UTF-8 sequence, becomes one '?'.
bool Utf8ToCp932(std::string_view in, std::string* out, Unconvertible mode = Unconvertible::kReplace);
std::string Utf8ToCp932(std::string_view in);  // kReplace

// CP932 -> UTF-32 code points (glyph codes for the font renderer), same rules as Cp932ToUtf8.
bool Cp932ToUtf32(std::string_view in, std::u32string* out,
                  Unconvertible mode = Unconvertible::kReplace);
std::u32string Cp932ToUtf32(std::string_view in);  // kReplace

}  // namespace plat
