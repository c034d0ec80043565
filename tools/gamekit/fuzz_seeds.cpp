/*
 * Builds small inputs for the fuzz targets in memory and can store them on disk. One table maps a
 * target's name to a function that makes its seeds; listing the names, fetching the seeds and
 * writing the folders all go through that table, so a target added there shows up in all three.
 * The makers call the kit's writers for the real file formats and put in front the few control
 * bytes a target expects. Their inputs are fixed numbers and texts, which keeps a seed's content
 * tied to this code alone.
 */
#include "gamekit/fuzz_seeds.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "gamekit/assembler.h"
#include "gamekit/effect_seeds.h"
#include "gamekit/ending_seeds.h"
#include "gamekit/flags_writer.h"
#include "gamekit/save_writer.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/options_writer.h"
#include "gamekit/pack_encoder.h"
#include "gamekit/rewind_fuzz.h"
#include "gamekit/picture_writer.h"
#include "gamekit/sound_writer.h"
#include "gamekit/startup_fixture.h"
#include "gamekit/voice_writer.h"
#include "platform/codepage.h"

namespace gamekit {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes head by value, so a braced list or a temporary can serve as the prefix and calls can be
// nested to join three parts.
Bytes Cat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Overwrites four existing bytes in little-endian order and does not grow the buffer, so at + 4
// must not pass its end. 0x1007 at offset 8 becomes 07 10 00 00.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The length follows the rate, a tenth of it: 800 for 8000 Hz and 2205 for 22050 Hz, which keeps
// the encoded clip small.
Bytes ShortOgg(uint16_t channels, uint32_t rate) {
  return EncodeOgg(Sine(rate / 10, channels, rate, 440.0, 8000), rate, channels);
}

// The MS-ADPCM extension with the seven standard coefficient pairs.
Bytes AdpcmExtension(uint16_t samples_per_block) {
  const int16_t coef[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
  // Samples per block and the pair count take two bytes each, then the seven pairs take 28, so the
  // extension is 32 bytes long.
  Bytes e = {static_cast<uint8_t>(samples_per_block),
             static_cast<uint8_t>(samples_per_block >> 8), 7, 0};
  // The cast to unsigned before the shift gives the high byte of the two's complement value: -256
  // is 0xFF00 and is stored as 00 FF.
  for (int16_t c : coef) {
    e.push_back(static_cast<uint8_t>(c));
    e.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c) >> 8));
  }
  return e;
}

// Sound files of each accepted kind.
std::vector<FuzzSeed> WavFiles() {
  Bytes ramp(400);
  // The cast wraps the ramp at 256, so entry 37 (259) becomes 3. The same 400 bytes serve as 400
  // mono 8-bit samples or 100 stereo 16-bit frames.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 7);
  WavSpec adpcm;
  adpcm.tag = 2;
  adpcm.channels = 1;
  adpcm.rate = 22050;
  adpcm.bits = 4;
  adpcm.block_align = 64;  // 7 header bytes, then 57 bytes of nibbles: 116 samples
  // The block header already holds two samples and each of the 57 bytes after it holds two more: 2
  // + 57 * 2 = 116. Changing block_align means changing this number too.
  adpcm.extension = AdpcmExtension(116);
  WavSpec extensible;
  extensible.tag = 0xFFFE;
  extensible.channels = 2;
  extensible.rate = 44100;
  extensible.bits = 16;
  extensible.extension = {16, 0, 3, 0, 0, 0, 0, 0,  // valid bits, channel mask
                          1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  // The ADPCM data is cut to 128 bytes, exactly two blocks of 64, so no partial block is left at
  // the end.
  return {{"pcm8_mono.wav", WritePcmWav(11025, 8, 1, ramp)},
          {"pcm16_stereo.wav", WritePcmWav(44100, 16, 2, ramp)},
          {"adpcm_mono.wav", WriteWav(adpcm, Bytes(ramp.begin(), ramp.begin() + 128))},
          {"extensible.wav", WriteWav(extensible, ramp)}};
}

// One command of each opcode with plain operands, ten commands per scenario so that a command
// that stops or waits does not hide the ones after it.
std::vector<FuzzSeed> Scenarios() {
  std::vector<FuzzSeed> out = {{"startup", DefaultStartupScenario()}};
  // Opcodes count from 1, and the inner loop also stops at kOpcodeCount, so the last scenario may
  // hold fewer than ten commands.
  for (int first = 1; first <= kOpcodeCount; first += 10) {
    ScenarioBuilder b;
    for (int code = first; code < first + 10 && code <= kOpcodeCount; ++code) {
      // The entry is used directly, so the opcode numbers from 1 to kOpcodeCount must have no
      // gaps.
      const OpcodeInfo* op = FindOpcode(static_cast<uint16_t>(code));
      // This label is bound right after the command it is made for. A jump operand therefore leads
      // forward to the next command, whether the jump is taken or not, and the scenario cannot
      // loop.
      const int next = b.NewLabel();
      std::vector<Arg> args;
      for (int i = 0; i < op->Count(); ++i) {
        switch (op->operands[i]) {
          case Operand::kU16: args.push_back(Arg::W(1)); break;
          case Operand::kU32: args.push_back(Arg::Label(next)); break;
          case Operand::kStr: args.push_back(Arg::S("A")); break;
          case Operand::kVar: args.push_back(Arg::Var(1)); break;
          case Operand::kValue: args.push_back(Arg::Lit(2)); break;
          case Operand::kCond:
            args.push_back(Arg::Cond(Condition().Term(1).Compare(Cmp::kLess, 3).And().Term(2)));
            break;
          case Operand::kStrList: args.push_back(Arg::Strings({"A", "B"})); break;
          // A switch operand is the one kind that needs two arguments: the variable to test and
          // the target list. Both targets are the same label, so either choice continues with the
          // next command.
          case Operand::kSwitch:
            args.push_back(Arg::Var(1));
            args.push_back(Arg::Targets({next, next}));
            break;
          case Operand::kMessage:
            args.push_back(Arg::Message({MessageItem::Name(1),
                                         MessageItem::Line(plat::Utf8ToCp932("こんにちは")),
                                         MessageItem::PageEnd()}));
            break;
          case Operand::kEnd: break;
        }
      }
      b.Cmd(static_cast<uint16_t>(code), args);
      b.Bind(next);
    }
    b.End();
    // One operand that fails drops the whole group of ten, not just its command, because the
    // builder's state covers the scenario.
    if (!b.ok()) continue;  // an operand this plain filler cannot give
    // The name carries the first opcode of the group: commands_1, commands_11 and so on.
    out.push_back({"commands_" + std::to_string(first), b.Build()});
  }
  return out;
}

// A 32-bit top-down DDS image of w x h.
Bytes Dds(int32_t w, int32_t h) {
  // 128 is the four-byte magic plus the 124-byte header. Everything is first set to the pixel
  // value 0x40 and the header is then cleared, so the header fields not set below are zero. A 6 x
  // 4 image takes 128 + 96 = 224 bytes.
  Bytes b(128 + size_t(w) * h * 4, 0x40);
  std::fill(b.begin(), b.begin() + 128, 0);
  b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
  PutU32(b, 4, 124);
  PutU32(b, 8, 0x1007);
  // A DDS header stores the height before the width.
  PutU32(b, 12, h);
  PutU32(b, 16, w);
  PutU32(b, 76, 32);
  PutU32(b, 80, 0x41);
  PutU32(b, 88, 32);
  // These masks put the bytes of a pixel in the order blue, green, red, alpha; alpha is 0x40 like
  // the colours.
  PutU32(b, 92, 0x00FF0000);
  PutU32(b, 96, 0x0000FF00);
  PutU32(b, 100, 0x000000FF);
  PutU32(b, 104, 0xFF000000);
  PutU32(b, 108, 0x1002);
  return b;
}

// Joins a five-byte head, the data file and the message file. The length of data is stored in 16
// bits so that the place where mess begins is known: 4096 is written as 00 10. Data must stay
// below 65536 bytes; mess needs no length, as it runs to the end.
Bytes FlagInput(uint8_t half_names, uint8_t flags, uint8_t files, const Bytes& data,
                const Bytes& mess) {
  Bytes b = {half_names, flags, files, static_cast<uint8_t>(data.size()),
             static_cast<uint8_t>(data.size() >> 8)};
  return Cat(Cat(b, data), mess);
}

// The table is built on the first call and kept. It holds functions, not seeds, so listing the
// targets encodes nothing, and the ordered map gives the names in sorted order.
const std::map<std::string, std::function<std::vector<FuzzSeed>()>>& Makers() {
  static const std::map<std::string, std::function<std::vector<FuzzSeed>()>> makers = {
      {"fuzz_bmp_image",
       [] {
         Image masked = GradientImage(12, 9, 0x102030, 0xF0E0D0, true);
         FillDisc(masked, 6, 4, 3, 0xFF0000, 128);
         return std::vector<FuzzSeed>{{"masked.bmp", PictureBytes(masked)},
                                      {"plain.bmp", ColourBmp(SolidImage(5, 3, 0x336699))},
                                      {"plane.dds", Dds(6, 4)}};
       }},
      {"fuzz_edit_box",
       [] {
         // Operations as fuzz_edit_box reads them: type "Sa" and a double-byte character, limits
         // 6 and 8, compose two characters with a clause and commit them, select with Shift and
         // Home, delete, drag, and set a text with the caret inside it.
         const Bytes typing = {0, 'S', 0, 'a', 0, 0x82, 0, 0xA0, 10, 6, 2,
                               4, 2, 4, 5, 3, 2, 2, 5, 2, 4, 5, 12,
                               3, 1, 2, 3, 3, 0, 1, 2, 0, 8, 6, 3, 7, 40, 9, 11, 3, 4, 5, 8, 3};
         return std::vector<FuzzSeed>{{"typing", typing}};
       }},
      {"fuzz_image_cut",
       [] {
         // x, y, w, h, flags, then the sheet.
         Image sheet = GradientImage(24, 16, 0x102030, 0xF0E0D0, true);
         FillDisc(sheet, 12, 8, 5, 0x00FF00, 200);
         const Bytes bytes = PictureBytes(sheet);
         // Writes the four numbers as little-endian 16-bit values and then the flags, nine bytes
         // in front of the sheet. A negative number keeps its two's complement form, so -3 becomes
         // FD FF.
         const auto head = [](int16_t x, int16_t y, int16_t w, int16_t h, uint8_t flags) {
           Bytes b;
           for (int16_t v : {x, y, w, h}) {
             b.push_back(static_cast<uint8_t>(v));
             b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
           }
           b.push_back(flags);
           return b;
         };
         // The sheet is 24 x 16. The cut over_edge starts at x 20 with width 8, so four columns
         // lie past the right edge, and y -3 puts three rows above the top.
         return std::vector<FuzzSeed>{{"masked", Cat(head(4, 2, 10, 8, 1), bytes)},
                                      {"whole", Cat(head(0, 0, -1, -1, 1), bytes)},
                                      {"end_cap", Cat(head(3, 1, 6, 9, 3), bytes)},
                                      {"over_edge", Cat(head(20, -3, 8, 8, 4), bytes)}};
       }},
      {"fuzz_menu_strings",
       [] {
         const MenuStringsText m = SampleMenuStrings();
         // The same text is packed in three ways, so the seeds differ in the packing and not in
         // the content.
         return std::vector<FuzzSeed>{
             {"lzss", MenuStringsFile(m)},
             {"runlength", MenuStringsFile(MenuStringsItems(m), PackMode::RunLength)},
             {"stored", MenuStringsFile(MenuStringsItems(m), PackMode::Stored)}};
       }},
      {"fuzz_ogg",
       [] {
         return std::vector<FuzzSeed>{{"mono.ogg", Cat({0, 0}, ShortOgg(1, 8000))},
                                      {"stereo.ogg", Cat({0, 0}, ShortOgg(2, 22050))}};
       }},
      {"fuzz_options",
       [] {
         // Only with_root is changed from the sample, so the pair differs in that one setting.
         OptionFileSpec no_root = SampleOptions();
         no_root.with_root = false;
         return std::vector<FuzzSeed>{{"sample.ini", Text(OptionFileText(SampleOptions()))},
                                      {"no_root.ini", Text(OptionFileText(no_root))}};
       }},
      {"fuzz_pack_decoder",
       [] {
         // The run of one letter suits run-length coding, the repeated phrase gives LZSS an
         // earlier match to point at, and the 40 zeros add a run of zero bytes.
         Bytes data = Text("the packed data: aaaaaaaaaaaaaaaaaaaaaaaa, the packed data again");
         data.insert(data.end(), 40, 0);
         return std::vector<FuzzSeed>{{"lzss", Pack(PackMode::Lzss, data)},
                                      {"runlength", Pack(PackMode::RunLength, data)},
                                      {"stored", Pack(PackMode::Stored, data)}};
       }},
      {"fuzz_paths",
       [] {
         // Byte 0 bit 0: resolve for creating.
         return std::vector<FuzzSeed>{{"file", Cat({0}, Text("CG\\ST.CGF"))},
                                      {"create", Cat({1}, Text("save\\sub\\NEW.SAV"))},
                                      {"cp932", Cat({0}, Text(plat::Utf8ToCp932("表\\x")))}};
       }},
      {"fuzz_msg_box",
       [] {
         // Byte 0: the box type (0x10: also the wide frame); then the text.
         Bytes long_cut = Text(std::string(254, 'a'));
         long_cut.insert(long_cut.end(), {0x82, 0xA0, 'z'});  // a character across the 255th byte
         std::string lines;
         for (int i = 0; i < 20; ++i) lines += "  line " + std::to_string(i) + "\n";
         // In the seed wide, 0x13 is the wide-frame bit 0x10 together with box type 3. The seed
         // lone_lead ends in a lead byte that has no trail byte after it.
         return std::vector<FuzzSeed>{
             {"question", Cat({4}, Text(plat::Utf8ToCp932("ゲームを終了しますか？\n（保存していない進行は失われます）")))},
             {"long_cut", Cat({0}, long_cut)},
             {"many_lines", Cat({1}, Text(lines))},
             {"wide", Cat({0x13}, Text(std::string(40, 'w') + "\n\tshort"))},
             {"lone_lead", Cat({0}, Bytes{'a', 'b', 0x82})}};
       }},
      {"fuzz_scenario", Scenarios},
      {"fuzz_tone_curves", ToneCurveSeeds},
      {"fuzz_effect_command", EffectCommandSeeds},
      {"fuzz_effect_pictures", EffectPictureSeeds},
      {"fuzz_staff_roll", StaffRollSeeds},
      {"fuzz_voice_archive",
       [] {
         std::vector<uint32_t> offsets;
         // The archive has to be written first, since the clip's offset in the head below comes
         // from it.
         const Bytes archive = WriteVoiceArchive({ShortOgg(1, 8000)}, 8, &offsets);
         const std::string list = "VOICE\\V000.ARC\r\n";  // 16 bytes: one unit of the list length
         // Byte 0 is the list length in units of 16 bytes. The four zeros are room for the clip's
         // offset, so a longer list needs padding to a multiple of 16 and a new count here.
         Bytes head = {1, 0, 0, 0, 0};
         PutU32(head, 1, offsets[0]);
         return std::vector<FuzzSeed>{{"clip", Cat(Cat(head, Text(list)), archive)}};
       }},
      {"fuzz_wav", WavFiles},
      {"fuzz_wav_file", WavFiles},
      {"fuzz_flags",
       [] {
         // Eight pictures match the half_names value 4 used below, and 86 matches the flag count
         // byte. The three must be changed together.
         std::vector<bool> seen(8), flags(86);
         seen[3] = flags[0] = flags[49] = true;
         const Bytes data = DataFlagFile(seen, flags, 11);
         // These ids reach the first bit of the map, a bit in its third byte, and the very last
         // bit: 10240 * 8 - 1 = 81919.
         const Bytes mess = MessFlagFile({0, 17, 81919});
         // 464 pictures are twice 232, the half_names byte of the seed full_names.
         const Bytes all_seen = DataFlagFile(std::vector<bool>(464, true), flags, 5);
         return std::vector<FuzzSeed>{{"both", FlagInput(4, 86, 3, data, mess)},
                                      {"data_only", FlagInput(4, 86, 1, data, {})},
                                      {"full_names", FlagInput(232, 86, 1, all_seen, {})}};
       }},
      {"fuzz_save_file",
       [] {
         using P = std::vector<SaveRecordPatch>;
         // Patch offsets count through the records laid end to end, so a field of record n is at n
         // * kSaveRecordBytes plus its offset in the record.
         const size_t at60 = 60 * kSaveRecordBytes;
         return std::vector<FuzzSeed>{
             {"save_mode", SaveFuzzInput(0, 0, 0, 0, {})},
             {"load_page", SaveFuzzInput(16, 1, 12, 0, P{{at60 + 71884, {2}}})},
             {"grid_journal", SaveFuzzInput(4 | 8 | 16, 0, 0, 0, P{{5 * kSaveRecordBytes + 69154, {'T', 'i', 't', 'l', 'e'}}})},
             {"foreign_yes", SaveFuzzInput(1, 0, 0, 0xFF, {})},
             {"empty", SaveFuzzInput(2, 0, 0, 0, {})},
             {"short", SaveFuzzInput(3 | 16, 0, 6, 3, {})}};
       }},
      {"fuzz_quick_save",
       [] {
         using P = std::vector<SaveRecordPatch>;
         return std::vector<FuzzSeed>{
             {"three", SaveFuzzInput(3, 0, 1, 0, {})},
             {"ten", SaveFuzzInput(10, 0, 4, 0, {})},
             {"torn_tail", SaveFuzzInput(2 | 32, 0, 200, 0, P{{kSaveRecordBytes + 141563, {0, 0, 0, 0}}})},
             {"foreign", SaveFuzzInput(2 | 16, 0, 0, 0, {})},
             {"one", SaveFuzzInput(1, 0, 0, 0, {})}};
       }},
      {"fuzz_save_page",
       [] {
         using P = std::vector<SaveRecordPatch>;
         // The same place that grid_journal patches with "Title" in the fuzz_save_file seeds. Here
         // it gets 128 bytes of 0x82 with no zero byte to end the text.
         const size_t title5 = 5 * kSaveRecordBytes + 69154;
         return std::vector<FuzzSeed>{
             {"list_save", SaveFuzzInput(0, 0, 0, 0x00, {})},
             {"list_load_quick", SaveFuzzInput(16 | 32, 0, 3, 0x1B, {})},
             {"grid_load", SaveFuzzInput(8 | 16, 0, 12, 0x39, P{{title5, std::vector<uint8_t>(128, 0x82)}})},
             {"grid_save_quick", SaveFuzzInput(8 | 32, 1, 10, 0xFF, P{{69120, {0, 0, 1, 0}}})},
             {"only_quick", SaveFuzzInput(2 | 16 | 32, 0, 2, 0x00, {})}};
       }},
      {"fuzz_rewind_backlog",
       [] {
         using P = std::vector<RewindFuzzPatch>;
         // Patches take raw bytes, so numbers are split here in little-endian order.
         const auto u32 = [](uint32_t v) {
           return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                       static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
         };
         // The first numbers are offsets in a whole save record. The fuzz area starts later, so
         // its start is subtracted to get offsets that a patch can use.
         constexpr uint32_t kIndex = 141563 - kRewindFuzzAreaStart;
         constexpr uint32_t kView = 145591 - kRewindFuzzAreaStart;
         // Records are 1692 bytes apart, so record 39 starts at 65988. A patch at + 1688 covers
         // the last four bytes of that record.
         constexpr uint32_t kRecord39 = 39 * 1692;
         const std::vector<uint8_t> ops = {0x01, 0x08, 0x03, 0x44, 0x05, 0x06, 0x07, 0x02};
         // In entry_past_end the table has two-byte entries, and 20 * 2 reaches entry 20. The
         // patch is four bytes, FF 7F 00 00, so entry 20 becomes 0x7FFF and entry 21 becomes 0.
         return std::vector<FuzzSeed>{
             {"plain", RewindFuzzInput(ops, {})},
             {"voiced_only", RewindFuzzInput({0x11, 0x06, 0x0F, 0x17, 0x02, 0x02, 0x02, 0x02}, {})},
             {"replaying", RewindFuzzInput(ops, P{{kIndex, u32(37)}})},
             {"wrapped", RewindFuzzInput(ops, P{{kView + 16, u32(199)}, {kView + 32, u32(1)}, {kView + 12, u32(150)}})},
             {"hostile_newest", RewindFuzzInput(ops, P{{kRecord39 + 1688, u32(40)}, {kRecord39 + 120, u32(13)}})},
             {"entry_past_end", RewindFuzzInput(ops, P{{20 * 2 + 141571 - kRewindFuzzAreaStart, u32(0x7FFF)}})}};
       }},
      {"fuzz_glyph_cache",
       [] {
         Bytes keys(64);
         // Bytes 0, 16, 32 and 48 are 0x82, and the others equal their own index, so the four
         // groups of 16 all differ.
         for (size_t i = 0; i < keys.size(); ++i)
           keys[i] = static_cast<uint8_t>(i % 16 == 0 ? 0x82 : i);
         return std::vector<FuzzSeed>{{"whole", Cat({1}, keys)}, {"short", Cat({2}, keys)}};
       }},
      {"fuzz_scenario_file",
       [] {
         const Bytes s = DefaultStartupScenario();
         // The three seeds carry the same scenario and differ only in the byte in front of it.
         return std::vector<FuzzSeed>{{"small", Cat({0}, s)}, {"at_limit", Cat({0xFE}, s)},
                                      {"over_limit", Cat({0xFF}, s)}};
       }},
  };
  return makers;
}

}  // namespace

std::vector<std::string> FuzzSeedTargets() {
  std::vector<std::string> names;
  for (const auto& [name, make] : Makers()) names.push_back(name);
  return names;
}

// Runs the maker anew on each call. An unknown target gives an empty list, not an error.
std::vector<FuzzSeed> FuzzSeeds(const std::string& target) {
  const auto it = Makers().find(target);
  return it == Makers().end() ? std::vector<FuzzSeed>{} : it->second();
}

bool WriteFuzzSeeds(const std::string& root) {
  bool ok = true;
  for (const std::string& target : FuzzSeedTargets()) {
    const std::string folder = root + "/" + target;
    std::error_code ec;
    // The error code form does not throw, and ec is not looked at: if the folder is missing,
    // writing the files into it fails and that sets the result.
    std::filesystem::create_directories(folder, ec);
    // The write stands before "&& ok", so one failure does not stop the remaining files from being
    // written.
    for (const FuzzSeed& seed : FuzzSeeds(target))
      ok = WriteFileBytes(folder + "/" + seed.name, seed.bytes) && ok;
  }
  return ok;
}

}  // namespace gamekit
