// A scenario assembler for tests and the demo: commands with their operands checked against the
// opcode table, labels with u32 fix-ups, condition lists, message items, the if/else idiom and a
// raw-bytes escape for malformed input.
//
//   gamekit::ScenarioBuilder b;
//   int done = b.NewLabel();
//   b.If(gamekit::Condition().Term(5).Compare(gamekit::Cmp::kLess, 10), done);
//   b.Cmd(156, {Arg::Var(5), Arg::Lit(0)});
//   b.Bind(done);
//   b.Cmd(2);
//   std::vector<uint8_t> image = b.Build();   // b.ok() / b.errors() tell what was refused
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gamekit/opcodes.h"

namespace gamekit {

enum class Cmp : uint16_t { kEqual = 0x12, kGreater = 0x13, kLess = 0x14, kGreaterEq = 0x15, kLessEq = 0x16, kNotEqual = 0x17 };

// A condition list: term (cmp rhs)? (connector term (cmp rhs)?)* folded left to right.
class Condition {
 public:
  Condition& Term(uint16_t var);                    // variable non-zero
  Condition& Compare(Cmp op, uint16_t literal);     // previous term's variable against 0..16383
  Condition& CompareVar(Cmp op, uint16_t var);      // ... against another variable
  Condition& And(bool negate_before = false);
  Condition& Or(bool negate_before = false);
  Condition& Skip(uint16_t conn = 2, bool negate_before = false);  // connector 2..7: ignore the next value
  Condition& Not(uint16_t var);  // a negated lone term, written as var, negate + ignore, var
  Condition& Raw(uint16_t word);                    // any word as it stands (malformed input)
  const std::vector<uint16_t>& words() const { return words_; }
  // Empty when the list is well formed, else why not.
  std::string Check() const;

 private:
  std::vector<uint16_t> words_;
  bool raw_ = false;
};

// One item of a message command.
struct MessageItem {
  std::string text;
  uint16_t archive = 0;  // voice items only
  uint32_t clip = 0;
  bool raw = false;      // skip the checks
  bool tag = false;      // name, voice, wait, page end or backlog marker (not a text line)

  static MessageItem Name(int speaker);                          // "N<speaker>"
  static MessageItem Voice(const std::string& code, uint16_t archive, uint32_t clip);  // "V<code>"
  static MessageItem Wait(int kind);                             // "W<kind>"
  static MessageItem PageEnd();                                  // "M"
  static MessageItem Backlog();                                  // "@"
  static MessageItem Line(const std::string& text);              // a text line (CP932)
  static MessageItem Raw(const std::string& text, uint16_t archive = 0, uint32_t clip = 0);
};

// One operand as written by the caller.
struct Arg {
  enum class Type { kWord, kDword, kLabel, kStr, kCond, kStrList, kTargets, kMessage };
  Type type = Type::kWord;
  uint32_t value = 0;  // word, dword or label
  std::string text;
  std::vector<uint16_t> words;
  std::vector<std::string> strings;
  std::vector<int> labels;
  std::vector<MessageItem> items;
  size_t cap = 0;  // string destination (NUL included); 0: the operand's default

  static Arg W(uint32_t v);
  static Arg D(uint32_t v);
  static Arg Var(uint32_t index);                  // checked 0..1023
  static Arg Lit(uint32_t n);                      // a value operand's literal 0..32767
  static Arg VarValue(uint32_t index);             // a value operand naming a variable
  static Arg Label(int label);                     // a u32 target, fixed up at Build
  static Arg S(const std::string& s, size_t cap = 0);
  static Arg Cond(const Condition& c);
  static Arg Strings(std::vector<std::string> list);
  static Arg Targets(std::vector<int> labels);     // the targets of a switch (after its var)
  static Arg Message(std::vector<MessageItem> items);
};

class ScenarioBuilder {
 public:
  int NewLabel();
  void Bind(int label);
  uint32_t LabelOffset(int label) const;  // after Bind
  uint32_t Offset() const { return static_cast<uint32_t>(bytes_.size()); }

  // A command with its operands in file order, checked against the opcode table. Returns the
  // offset of the command's code.
  uint32_t Cmd(uint16_t code, std::initializer_list<Arg> args = {});
  uint32_t Cmd(uint16_t code, const std::vector<Arg>& args);

  // if (cond) { then ... } else-part at else_label: 65 cond, 42 else_label.
  void If(const Condition& cond, int else_label);
  void Jump(int label);   // 42
  void Call(int label);   // 41
  void Message(std::vector<MessageItem> items);  // 80
  void End();             // 2

  // Raw escape: bytes exactly as given, no checks.
  void RawU16(uint16_t v);
  void RawU32(uint32_t v);
  void RawBytes(const std::vector<uint8_t>& bytes);
  void RawString(const std::string& s);  // with its NUL

  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  // Resolves the fix-ups and returns the image (unresolved labels are errors and stay 0).
  std::vector<uint8_t> Build();

 private:
  void Error(const std::string& what);
  void EmitArg(uint16_t code, Operand want, const Arg& a);
  void EmitString(const std::string& s, size_t cap, uint16_t code);
  void EmitLabel(int label);

  std::vector<uint8_t> bytes_;
  std::vector<int64_t> labels_;
  std::vector<std::pair<uint32_t, int>> fixups_;
  std::vector<std::string> errors_;
};

// Default destination of a string operand of the given command (NUL included).
size_t StringCapacity(uint16_t code);

}  // namespace gamekit
