// The assembler's operand table held against the interpreter's operand reading, code by code,
// and the byte layouts the assembler writes.
#include <gtest/gtest.h>

#include "gamekit/opcodes.h"
#include "script/cmd_frame.h"
#include "script_fixture.h"

using gamekit::Arg;
using gamekit::MessageItem;
using gamekit::Operand;
using gamekit::ScenarioBuilder;

namespace {

// Scenarios are assembled with ScenarioBuilder and then judged from two sides. One test loads each
// command into the interpreter and checks that the script position ends exactly where the
// assembler placed the next command; the others compare the built bytes with written-out layouts,
// or check that bad operands are refused. Errors gather in the builder, so a test calls Build
// first and asks ok() afterwards. SampleArgs links the operand table to the first test by turning
// each operand kind into arguments.
class OpcodesTest : public ScriptTest {};

// Sample operands for a layout; every jump, call and switch target is the command after this one,
// so the position lands there whether the command jumps or not.
std::vector<Arg> SampleArgs(const gamekit::OpcodeInfo& op, int next) {
  std::vector<Arg> args;
  for (int i = 0; i < op.Count(); ++i) {
    switch (op.operands[i]) {
      case Operand::kU16: args.push_back(Arg::W(3)); break;
      case Operand::kU32: args.push_back(Arg::Label(next)); break;
      case Operand::kStr: args.push_back(Arg::S("ab")); break;
      case Operand::kVar: args.push_back(Arg::Var(900)); break;
      case Operand::kValue: args.push_back(Arg::Lit(1)); break;
      case Operand::kCond: args.push_back(Arg::Cond(gamekit::Condition().Term(901))); break;
      case Operand::kStrList: args.push_back(Arg::Strings({"a", "bcd"})); break;
      // A switch is one operand in the table but takes two arguments, the variable and the target
      // list, so the result can hold more entries than op.Count().
      case Operand::kSwitch:
        args.push_back(Arg::Var(902));
        args.push_back(Arg::Targets({next, next}));
        break;
      case Operand::kMessage:
        args.push_back(Arg::Message({MessageItem::Name(1), MessageItem::Voice("01", 2, 0x1234),
                                     MessageItem::Line("Hi"), MessageItem::PageEnd()}));
        break;
      // The end mark adds no argument.
      case Operand::kEnd: break;
    }
  }
  return args;
}

TEST_F(OpcodesTest, EveryCodeReadsExactlyTheOperandsTheAssemblerWrites) {
  for (uint16_t code = 1; code <= gamekit::kOpcodeCount; ++code) {
    const gamekit::OpcodeInfo* op = gamekit::FindOpcode(code);
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->code, code);
    SCOPED_TRACE(op->name);
    ResetScriptGlobals();
    g_GameMode = GameMode::kSelect;
    ScenarioBuilder b;
    const int next = b.NewLabel();
    b.Cmd(code, SampleArgs(*op, next));
    // Binding right after the command makes the label's offset the first byte past its operands.
    // An interpreter that reads one word too few or too many stops at a different position.
    b.Bind(next);
    b.End();
    Load(b);
    g_StopFlag = 1;  // one command per call
    // A command that waits leaves its code in g_ResumeOp and needs further calls to finish, so it
    // gets up to four before the position is judged.
    for (int call = 0; call < 4; ++call) {
      ScriptRun(9);
      if (g_ResumeOp == 0) break;
    }
    // The return to the title starts the scenario again from its first byte.
    EXPECT_EQ(g_ScriptPc, code == 40 ? 0u : b.LabelOffset(next));
    // For these codes finishing is part of the check: after the calls above nothing may be left to
    // resume.
    if (IsStopCode(code)) {
      EXPECT_EQ(g_ResumeOp, 0u);
    }
  }
}

TEST_F(OpcodesTest, NamesAndLookups) {
  EXPECT_EQ(gamekit::FindOpcode(0), nullptr);
  EXPECT_EQ(gamekit::FindOpcode(238), nullptr);
  ASSERT_NE(gamekit::FindOpcodeByName("CmdMessage"), nullptr);
  EXPECT_EQ(gamekit::FindOpcodeByName("CmdMessage")->code, 80);
  EXPECT_EQ(gamekit::FindOpcodeByName("CmdSetWakuButton10")->code, 130);
  EXPECT_EQ(gamekit::FindOpcodeByName("nothing"), nullptr);
}

// The expectation is not fatal, so the bytes come back even after a builder error and the caller's
// comparison still runs.
std::vector<uint8_t> Bytes(ScenarioBuilder& b) {
  std::vector<uint8_t> v = b.Build();
  EXPECT_TRUE(b.ok()) << (b.errors().empty() ? "" : b.errors()[0]);
  return v;
}

TEST_F(OpcodesTest, AssemblerLayouts) {
  {
    SCOPED_TRACE("if/else idiom");
    ScenarioBuilder b;
    const int els = b.NewLabel();
    b.If(gamekit::Condition().Term(5).Compare(gamekit::Cmp::kLess, 10), els);
    b.Bind(els);
    // Words are stored low byte first, so the leading 0x41 0x00 is command 65. Five words and a
    // four-byte target make 14 bytes, and els, bound at the end, is therefore 0x0E.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x41, 0x00, 0x05, 0x80, 0x14, 0x80, 0x0A, 0x80, 0x2A, 0x00,
                                              0x0E, 0x00, 0x00, 0x00}));
    ScenarioBuilder t;
    t.If(gamekit::Condition().Term(5).Or(), t.NewLabel());
    t.Build();
    EXPECT_FALSE(t.ok()) << "a list ending with a connector is refused";
  }
  {
    SCOPED_TRACE("message");
    ScenarioBuilder b;
    b.Message({MessageItem::Name(1), MessageItem::Voice("01", 2, 0x1234), MessageItem::Line("Hi")});
    // Command 80 is followed by the item count 3. The name becomes 'N', '1' and a zero; the voice
    // is 'V', "01" with its zero, the word 2 and 0x1234 in four bytes; the line is plain text with
    // its zero.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x50, 0x00, 0x03, 0x00, 0x4E, 0x31, 0x00, 0x56, 0x30, 0x31, 0x00,
                                              0x02, 0x00, 0x34, 0x12, 0x00, 0x00, 0x48, 0x69, 0x00}));
  }
  {
    SCOPED_TRACE("switch, labels bound before and after");
    ScenarioBuilder b;
    const int a = b.NewLabel();
    const int c = b.NewLabel();
    b.Bind(a);
    b.Cmd(160, {Arg::Var(4), Arg::Targets({a, c})});
    b.Bind(c);
    // Code, variable and count take 6 bytes and the two targets 8. Label a is therefore 0 and c is
    // 14, an offset not yet known when the command is added.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xA0, 0x00, 0x04, 0x00, 0x02, 0x00, 0, 0, 0, 0, 0x0E, 0, 0, 0}));
  }
}

TEST_F(OpcodesTest, AssemblerRefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*emit)(ScenarioBuilder&);
  };
  // Several entries sit one step past a limit: 96 bytes of text where 95 pass below, variable
  // 1024, and a word of 0x10000, which needs 17 bits.
  const Case cases[] = {
      {"no such code", [](ScenarioBuilder& b) { b.Cmd(238); }},
      {"operand count", [](ScenarioBuilder& b) { b.Cmd(6); }},
      {"operand type", [](ScenarioBuilder& b) { b.Cmd(6, {Arg::S("x")}); }},
      {"variable 1024", [](ScenarioBuilder& b) { b.Cmd(11, {Arg::Var(1024)}); }},
      {"word too big", [](ScenarioBuilder& b) { b.Cmd(6, {Arg::W(0x10000)}); }},
      {"string too long", [](ScenarioBuilder& b) { b.Cmd(195, {Arg::S(std::string(512, 'a'))}); }},
      {"choice text too long", [](ScenarioBuilder& b) { b.Cmd(82, {Arg::Strings({std::string(96, 'a')})}); }},
      {"eleven choices", [](ScenarioBuilder& b) { b.Cmd(82, {Arg::Strings(std::vector<std::string>(11, "a"))}); }},
      {"text line with a tag letter", [](ScenarioBuilder& b) { b.Message({MessageItem::Line("Mother")}); }},
      {"text line with @", [](ScenarioBuilder& b) { b.Message({MessageItem::Line("@x")}); }},
      {"empty text line", [](ScenarioBuilder& b) { b.Message({MessageItem::Line("")}); }},
      {"text line of 96 bytes", [](ScenarioBuilder& b) { b.Message({MessageItem::Line(std::string(96, 'a'))}); }},
      {"unbound label", [](ScenarioBuilder& b) { b.Jump(b.NewLabel()); }},
      {"label bound twice", [](ScenarioBuilder& b) { int l = b.NewLabel(); b.Bind(l); b.Bind(l); }},
      {"empty condition", [](ScenarioBuilder& b) { b.Cmd(65, {Arg::Cond(gamekit::Condition())}); }},
      {"condition term 1024", [](ScenarioBuilder& b) { b.Cmd(65, {Arg::Cond(gamekit::Condition().Term(1024))}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own builder, because an error left by an earlier case would make ok()
    // false here as well.
    ScenarioBuilder b;
    c.emit(b);
    // A label may be bound at any point before the build, so the unbound one can be judged no
    // earlier than this.
    b.Build();
    EXPECT_FALSE(b.ok());
  }
  ScenarioBuilder ok;
  // The literal is split after \xA0 because a, b and c are hex digits and would otherwise be read
  // as part of the escape.
  ok.Message({MessageItem::Line("\x82\xA0" "abc"), MessageItem::Line(std::string(95, 'a')), MessageItem::Wait(1),
              MessageItem::Backlog(), MessageItem::PageEnd()});
  ok.Cmd(82, {Arg::Strings({std::string(95, 'a')})});
  ok.RawU16(0);  // the raw escape writes anything
  // An empty Raw item is accepted, although an empty Line is refused above.
  ok.Message({MessageItem::Raw("")});
  ok.Build();
  EXPECT_TRUE(ok.ok()) << (ok.errors().empty() ? "" : ok.errors()[0]);
}

}  // namespace
