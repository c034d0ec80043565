/*
 * Turns commands, conditions and message items into a little-endian byte image, checking them on
 * the way. The Arg factories wrap each operand with its type, and Cmd looks the command up in the
 * opcode table and hands its operands to EmitArg, which appends their bytes. Problems go into an
 * error list and assembly carries on, so one run can report several. Label targets are first
 * written as zeros and filled in by Build, so a label may be used before it is bound. Ask ok()
 * after Build, since unbound labels are found only there.
 */
#include "gamekit/assembler.h"

#include <cstdio>

namespace gamekit {

namespace {

constexpr uint16_t kMark = 0x8000;
constexpr uint32_t kVarCount = 1024;
// Counts the closing NUL, so a line holds at most 95 bytes of text.
constexpr size_t kMessageLineCap = 96;

std::string Num(uint32_t v) { return std::to_string(v); }

}  // namespace

// ---- Condition ---------------------------------------------------------------------------------

Condition& Condition::Term(uint16_t var) {
  words_.push_back(kMark | (var & 0x7FFF));
  return *this;
}
// A comparison adds two words after its term: Term(5).Compare(kLess, 10) gives 0x8005, 0x8014,
// 0x800A. Keep the literal at or below 16383, because bit 0x4000 on the right side marks a
// variable.
Condition& Condition::Compare(Cmp op, uint16_t literal) {
  words_.push_back(kMark | static_cast<uint16_t>(op));
  words_.push_back(kMark | (literal & 0x7FFF));
  return *this;
}
// Variable 7 becomes 0xC007, which keeps it apart from the literal 7, 0x8007.
Condition& Condition::CompareVar(Cmp op, uint16_t var) {
  words_.push_back(kMark | static_cast<uint16_t>(op));
  words_.push_back(0xC000 | (var & 0x3FFF));
  return *this;
}
Condition& Condition::And(bool negate_before) { return Skip(0, negate_before); }
Condition& Condition::Or(bool negate_before) { return Skip(1, negate_before); }
// The connector sits in the low three bits and the negate flag in 0x08, so Or(true) gives 0x8009.
// Bit 0x10 stays clear, which is how Check tells a connector from a comparison.
Condition& Condition::Skip(uint16_t conn, bool negate_before) {
  words_.push_back(kMark | (conn & 7) | (negate_before ? 0x08 : 0));
  return *this;
}
// The negate flag exists only on a connector, and a connector needs a term after it. Not(5)
// therefore gives 0x8005, 0x800A, 0x8005, where the last word only completes the grammar.
Condition& Condition::Not(uint16_t var) { return Term(var).Skip(2, true).Term(var); }
Condition& Condition::Raw(uint16_t word) {
  words_.push_back(word);
  // One raw word turns Check off for the whole list, the words from the other methods included.
  raw_ = true;
  return *this;
}

std::string Condition::Check() const {
  if (raw_) return "";
  if (words_.empty()) return "empty condition";
  if (words_.size() > 80) return "condition longer than 80 words";
  // Walk the grammar: term (cmp rhs)? (conn term (cmp rhs)?)*
  size_t i = 0;
  bool want_term = true;
  while (i < words_.size()) {
    uint16_t p = words_[i] & 0x7FFF;
    if (want_term) {
      if (p >= kVarCount) return "term names variable " + Num(p);
      ++i;
      want_term = false;
      // The comparison is optional: a word with 0x10 set belongs to the term just read and brings
      // its right side along, hence the step of two words.
      if (i < words_.size() && (words_[i] & 0x10)) {
        uint16_t op = words_[i] & 0x0F;
        // The Cmp codes 0x12 to 0x17 leave 2 to 7 here.
        if (op < 2 || op > 7) return "bad comparison";
        if (i + 1 >= words_.size()) return "comparison without its right side";
        uint16_t q = words_[i + 1] & 0x7FFF;
        if ((q & 0x4000) && (q & 0x3FFF) >= kVarCount) return "right side names variable " + Num(q & 0x3FFF);
        i += 2;
      }
    } else {
      if (p & 0x10) return "comparison where a connector belongs";
      ++i;
      want_term = true;
    }
  }
  // Still wanting a term after the last word means that word was a connector; the empty list was
  // refused above.
  if (want_term) return "condition ends with a connector";
  return "";
}

// ---- Message items -----------------------------------------------------------------------------

MessageItem MessageItem::Name(int speaker) { return {"N" + std::to_string(speaker), 0, 0, false, true}; }
MessageItem MessageItem::Voice(const std::string& code, uint16_t archive, uint32_t clip) {
  return {"V" + code, archive, clip, false, true};
}
MessageItem MessageItem::Wait(int kind) { return {"W" + std::to_string(kind), 0, 0, false, true}; }
MessageItem MessageItem::PageEnd() { return {"M", 0, 0, false, true}; }
MessageItem MessageItem::Backlog() { return {"@", 0, 0, false, true}; }
MessageItem MessageItem::Line(const std::string& text) { return {text, 0, 0, false, false}; }
// Skips the text checks, but a text starting with V or v is still followed by its archive and clip
// when written.
MessageItem MessageItem::Raw(const std::string& text, uint16_t archive, uint32_t clip) {
  return {text, archive, clip, true, false};
}

// ---- Args --------------------------------------------------------------------------------------

Arg Arg::W(uint32_t v) { Arg a; a.type = Type::kWord; a.value = v; return a; }
Arg Arg::D(uint32_t v) { Arg a; a.type = Type::kDword; a.value = v; return a; }
Arg Arg::Var(uint32_t index) { return W(index); }
Arg Arg::Lit(uint32_t n) { return W(n); }
// Bit 0x8000 makes the value a variable, so index 5 is stored as 0x8005; EmitArg checks the index
// later.
Arg Arg::VarValue(uint32_t index) { return W(0x8000 | index); }
Arg Arg::Label(int label) { Arg a; a.type = Type::kLabel; a.value = static_cast<uint32_t>(label); return a; }
Arg Arg::S(const std::string& s, size_t cap) { Arg a; a.type = Type::kStr; a.text = s; a.cap = cap; return a; }
// Copies the words and runs Check now, so later changes to the Condition do not reach this Arg.
// The verdict travels in text, and EmitArg reports it when it is not empty.
Arg Arg::Cond(const Condition& c) { Arg a; a.type = Type::kCond; a.words = c.words(); a.text = c.Check(); return a; }
Arg Arg::Strings(std::vector<std::string> list) { Arg a; a.type = Type::kStrList; a.strings = std::move(list); return a; }
Arg Arg::Targets(std::vector<int> labels) { Arg a; a.type = Type::kTargets; a.labels = std::move(labels); return a; }
Arg Arg::Message(std::vector<MessageItem> items) { Arg a; a.type = Type::kMessage; a.items = std::move(items); return a; }

size_t StringCapacity(uint16_t code) {
  switch (code) {
    case 81: case 82: return 96;   // choice texts
    case 101: return 128;          // save title
    default: return 512;           // message and path buffers
  }
}

// ---- Builder -----------------------------------------------------------------------------------

int ScenarioBuilder::NewLabel() {
  // A label is its index in this list, so it means something only to the builder that made it; -1
  // stands for not yet bound.
  labels_.push_back(-1);
  return static_cast<int>(labels_.size() - 1);
}

void ScenarioBuilder::Bind(int label) {
  if (label < 0 || label >= static_cast<int>(labels_.size())) return Error("bind of unknown label");
  if (labels_[label] >= 0) return Error("label " + Num(label) + " bound twice");
  labels_[label] = Offset();
}

uint32_t ScenarioBuilder::LabelOffset(int label) const {
  // An unknown or unbound label also gives 0, the same answer as a label bound at the very start.
  if (label < 0 || label >= static_cast<int>(labels_.size()) || labels_[label] < 0) return 0;
  return static_cast<uint32_t>(labels_[label]);
}

void ScenarioBuilder::Error(const std::string& what) { errors_.push_back(what); }

void ScenarioBuilder::RawU16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}
void ScenarioBuilder::RawU32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void ScenarioBuilder::RawBytes(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
void ScenarioBuilder::RawString(const std::string& s) {
  bytes_.insert(bytes_.end(), s.begin(), s.end());
  bytes_.push_back(0);
}

void ScenarioBuilder::EmitLabel(int label) {
  if (label < 0 || label >= static_cast<int>(labels_.size())) Error("unknown label " + Num(label));
  // The position must be taken before the four placeholder bytes are appended, or Build would
  // patch the bytes after them.
  fixups_.push_back({Offset(), label});
  RawU32(0);
}

void ScenarioBuilder::EmitString(const std::string& s, size_t cap, uint16_t code) {
  if (s.find('\0') != std::string::npos) Error("string with a NUL inside, command " + Num(code));
  // The capacity includes the NUL: 95 bytes fit into 96, 96 bytes do not. A refused string is
  // written all the same.
  if (s.size() + 1 > cap) Error("string of " + Num(s.size()) + " bytes too long for " + Num(cap) + ", command " + Num(code));
  RawString(s);
}

// An operand of the wrong type records an error and writes nothing. One of the right type with a
// bad value records an error but still writes its bytes, so the offsets after it keep their usual
// distance.
void ScenarioBuilder::EmitArg(uint16_t code, Operand want, const Arg& a) {
  using T = Arg::Type;
  const std::string where = " (command " + Num(code) + ")";
  switch (want) {
    case Operand::kU16:
      if (a.type != T::kWord) return Error("word expected" + where);
      if (a.value > 0xFFFF) Error("word out of range" + where);
      RawU16(static_cast<uint16_t>(a.value));
      return;
    case Operand::kVar:
      if (a.type != T::kWord) return Error("variable expected" + where);
      if (a.value >= kVarCount) Error("variable " + Num(a.value) + " out of range" + where);
      RawU16(static_cast<uint16_t>(a.value));
      return;
    case Operand::kValue:
      if (a.type != T::kWord) return Error("value expected" + where);
      // 0x83FF names variable 1023 and passes; 0x8400 would name 1024 and is refused.
      if ((a.value & 0x8000) && (a.value & 0x7FFF) >= kVarCount) Error("value names variable out of range" + where);
      if (a.value > 0xFFFF) Error("value out of range" + where);
      RawU16(static_cast<uint16_t>(a.value));
      return;
    case Operand::kU32:
      if (a.type == T::kLabel) return EmitLabel(static_cast<int>(a.value));
      if (a.type != T::kDword) return Error("u32 expected" + where);
      RawU32(a.value);
      return;
    case Operand::kStr:
      if (a.type != T::kStr) return Error("string expected" + where);
      EmitString(a.text, a.cap != 0 ? a.cap : StringCapacity(code), code);
      return;
    case Operand::kCond:
      if (a.type != T::kCond) return Error("condition expected" + where);
      if (!a.text.empty()) Error(a.text + where);
      for (uint16_t w : a.words) RawU16(w);
      return;
    case Operand::kStrList:
      if (a.type != T::kStrList) return Error("string list expected" + where);
      if (a.strings.size() > 10) Error("more than 10 choice texts" + where);
      RawU16(static_cast<uint16_t>(a.strings.size()));
      for (const std::string& s : a.strings) EmitString(s, StringCapacity(code), code);
      return;
    case Operand::kSwitch:
      if (a.type != T::kTargets) return Error("switch targets expected" + where);
      if (a.labels.size() > 31) Error("more than 31 switch targets" + where);
      // The count word comes before the targets, so three of them take 2 + 3 * 4 = 14 bytes.
      RawU16(static_cast<uint16_t>(a.labels.size()));
      for (int l : a.labels) EmitLabel(l);
      return;
    case Operand::kMessage:
      if (a.type != T::kMessage) return Error("message items expected" + where);
      RawU16(static_cast<uint16_t>(a.items.size()));
      for (const MessageItem& it : a.items) {
        const char first = it.text.empty() ? 0 : it.text[0];
        // Decided by the text alone, so raw items follow the same layout: the string, then a u16
        // archive and a u32 clip.
        const bool voice = first == 'V' || first == 'v';
        if (!it.raw) {
          const bool tagged = first == 'M' || first == 'm' || first == 'N' || first == 'n' || voice ||
                              first == 'W' || first == 'w' || first == '@';
          if (!it.tag && it.text.empty()) Error("empty message line" + where);
          // The first letter is what marks an item's kind, so a line such as "Wait" would pass for
          // a wait item.
          if (!it.tag && tagged) Error("text line starts with a tag letter: " + it.text + where);
          if (it.text.size() + 1 > kMessageLineCap) Error("message line longer than 95 bytes" + where);
        }
        RawString(it.text);
        if (voice) {
          RawU16(it.archive);
          RawU32(it.clip);
        }
      }
      return;
    case Operand::kEnd:
      return;
  }
}

uint32_t ScenarioBuilder::Cmd(uint16_t code, std::initializer_list<Arg> args) {
  return Cmd(code, std::vector<Arg>(args));
}

uint32_t ScenarioBuilder::Cmd(uint16_t code, const std::vector<Arg>& args) {
  const uint32_t at = Offset();
  const OpcodeInfo* op = FindOpcode(code);
  if (op == nullptr) {
    Error("no command " + Num(code));
    return at;
  }
  RawU16(code);
  const int n = op->Count();
  // A switch's variable is its own operand in the call: var, then the targets.
  size_t given = args.size();
  size_t expected = static_cast<size_t>(n);
  for (int i = 0; i < n; ++i) {
    // A switch entry uses up two arguments, the variable and the target list, so a command with
    // that single entry expects two.
    if (op->operands[i] == Operand::kSwitch) ++expected;
  }
  if (given != expected) {
    // Only the two bytes of the command code have been written at this point; an unknown code
    // writes none.
    Error(std::string(op->name) + ": " + Num(static_cast<uint32_t>(given)) + " operands given, " +
          Num(static_cast<uint32_t>(expected)) + " expected");
    return at;
  }
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    if (op->operands[i] == Operand::kSwitch) {
      EmitArg(code, Operand::kVar, args[k++]);
    }
    EmitArg(code, op->operands[i], args[k++]);
  }
  return at;
}

// The caller emits the then part right after this and binds else_label behind it. If an else part
// follows, the then part must end with its own Jump past it.
void ScenarioBuilder::If(const Condition& cond, int else_label) {
  Cmd(65, {Arg::Cond(cond)});
  Jump(else_label);
}
void ScenarioBuilder::Jump(int label) { Cmd(42, {Arg::Label(label)}); }
void ScenarioBuilder::Call(int label) { Cmd(41, {Arg::Label(label)}); }
void ScenarioBuilder::Message(std::vector<MessageItem> items) { Cmd(80, {Arg::Message(std::move(items))}); }
void ScenarioBuilder::End() { Cmd(2); }

std::vector<uint8_t> ScenarioBuilder::Build() {
  // Each fix-up overwrites the four zero bytes that EmitLabel left, low byte first. The image
  // keeps its length, so offsets handed out earlier stay valid.
  for (const auto& [at, label] : fixups_) {
    if (label < 0 || label >= static_cast<int>(labels_.size()) || labels_[label] < 0) {
      Error("label " + Num(static_cast<uint32_t>(label)) + " never bound");
      continue;
    }
    const uint32_t v = static_cast<uint32_t>(labels_[label]);
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  return bytes_;
}

}  // namespace gamekit
