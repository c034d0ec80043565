// The sdl backend on a real X server (Xvfb): the window, and SDL events as messages with the
// parameters of message.h. Skipped when Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"
#include "support/xserver.h"

// The session bus library keeps a buffer past SDL_Quit; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace plat {
namespace {

// Upper limit on the wait for the keyboard focus in SetUp. If the focus has not come by then,
// SetUp fails and the test body does not run.
constexpr int kSettleWithinMs = 10000;

// "物語" in CP932.
constexpr char kTitle[] = "\x95\xA8\x8C\xEA";

// Each test gets a fresh 800 x 600 window on the test X server. Tests push SDL events at it with
// the helpers below, and Translate returns the messages the backend made of them.
class SdlWindowTest : public testsupport::XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    // When the base class has stopped the set-up, no platform call may follow. TearDown has a
    // matching check, so it does not destroy a window that was never made.
    if (SetUpStopped()) return;
    InitPlatform(Backend::Sdl);
    ClearKeyState();
    ASSERT_TRUE(CreateMainWindow(kTitle, 800, 600, kWindowPosCentered, kWindowPosCentered));
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "a real X connection, not a fallback";
    ShowMainWindow();
    // The server's own events of the new window (map, expose, focus) all come before the tests
    // push theirs: the keyboard focus is the last of them.
    ASSERT_TRUE(testsupport::DrainQueueUntil(
        [] { return (SDL_GetWindowFlags(sdl::MainSdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0; }, kSettleWithinMs))
        << "the window never got the keyboard focus";
    // Takes what still trails in after the focus, so that the first Translate of a test sees only
    // the results of its own events.
    Drain(100);
  }
  void TearDown() override {
    // The order matters: the window goes before the platform that owns it, and the X errors are
    // collected last, so that errors raised by the destruction itself are reported too.
    if (!ServerRunning()) return;
    DestroyMainWindow();
    ShutdownPlatform();
    for (const std::string& e : testsupport::TakeXErrors()) ADD_FAILURE() << e;
  }

  std::vector<Message> Drain(int ms) { return testsupport::DrainQueueFor(ms); }
  // The messages with the given ids, after pushing the events.
  std::vector<Message> Translate(const std::vector<SDL_Event>& events, std::set<uint32_t> ids) {
    // The loop copies each event because SDL_PushEvent takes a non-const pointer. It returns 1
    // when the event was queued; 0 means an event filter dropped it, and a negative value is an
    // error.
    for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1);
    std::vector<Message> kept;
    // Draining takes every message, and those with other ids are dropped here, so nothing is left
    // over for the next call. With an empty id set the call still runs the events through the
    // backend, which is how the key state is tested.
    for (const Message& m : Drain(200))
      if (ids.count(m.id)) kept.push_back(m);
    return kept;
  }

  uint32_t Id() { return SDL_GetWindowID(sdl::MainSdlWindow()); }
  // The click count is 1 for every press, even the second of a pair, so a double click can only
  // come from the backend's own comparison of presses.
  SDL_Event Button(bool down, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = Id();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // The modifier field of the keysym stays 0. A test that needs Alt held must therefore push the
  // Alt key press first, as a keyboard would.
  SDL_Event Key(bool down, SDL_Scancode sc, SDL_Keycode kc, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = kc;
    return e;
  }
  // What d1 and d2 mean depends on the event: for a move they are x and y, and the events that
  // carry no values leave them 0.
  SDL_Event Window(uint8_t what, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = what;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
  }
  // SDL keeps committed text and composition text in different members of the event union, so the
  // type decides which one is filled. Both buffers have a fixed size; SDL_strlcpy cuts longer text
  // and still terminates it. The editing cursor and length stay 0 unless the caller sets them.
  SDL_Event Text(uint32_t type, const char* utf8) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT) {
      e.text.windowID = Id();
      SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    } else {
      e.edit.windowID = Id();
      SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
    }
    return e;
  }
};

TEST_F(SdlWindowTest, WindowHasTheGameSizeAndTitle) {
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl::MainSdlWindow(), &w, &h);
  EXPECT_EQ(w, 800);
  // The menu strip is added below or above the game area rather than taken out of it, so the
  // window is taller than the 600 asked for by exactly that reserve.
  EXPECT_EQ(h, 600 + MenuStripReserve());
  EXPECT_STREQ(SDL_GetWindowTitle(sdl::MainSdlWindow()), "物語");
  EXPECT_TRUE(IsMainWindowVisible());
  DisplayMode desk = GetDesktopMode();
  EXPECT_EQ(desk.width, 1024);
  EXPECT_EQ(desk.height, 768);
  EXPECT_GE(desk.bits_per_pixel, 24);
  EXPECT_FALSE(GetDisplayModes().empty());
  EXPECT_TRUE(IsScreenSaverEnabled()) << "SDL must not switch it off";

  SetFullScreen(true);
  // The switch to full screen is carried out by the X server, so its events must be handled before
  // the new size is read.
  Drain(300);
  GetClientSize(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  PresentRect r = GetPresentTransform();
  // 800 x 600 and 1024 x 768 have the same shape: 600 * 1024 / 800 = 768. The picture therefore
  // fills the screen without bars.
  EXPECT_EQ(r.w, 1024);
  EXPECT_EQ(r.h, 768);
  SetFullScreen(false);
}

TEST_F(SdlWindowTest, TheWindowedGameAreaResizesTheWindowWithinTheScreenAndSurvivesFullScreen) {
  // Asks SDL for the size rather than GetClientSize, so that the real window is checked and not
  // just what the platform layer remembers.
  auto sdl_size = [] {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl::MainSdlWindow(), &w, &h);
    return std::pair<int, int>(w, h);
  };
  SetWindowGameArea(960, 720);
  Drain(300);
  EXPECT_EQ(sdl_size(), (std::pair<int, int>(960, 720)));
  SetWindowGameArea(1600, 1200);  // beyond the 1024 x 768 screen: the largest 4:3 that fits
  Drain(300);
  // The width and height are both scaled by 0.64: 1600 becomes 1024 and 1200 becomes 768.
  EXPECT_EQ(sdl_size(), (std::pair<int, int>(1024, 768)));
  int x = 0, y = 0;
  SDL_GetWindowPosition(sdl::MainSdlWindow(), &x, &y);
  // A window as large as the screen fits only with its corner at the origin, so growing it has to
  // move it as well.
  EXPECT_EQ(x, 0) << "moved onto the screen";
  EXPECT_EQ(y, 0);
  SetWindowGameArea(900, 675);
  // Full screen follows at once, with no drain after the new size. The 900 x 675 must be
  // remembered even though its resize events have not been read yet.
  SetFullScreen(true);
  Drain(300);
  SetFullScreen(false);
  Drain(300);
  EXPECT_EQ(sdl_size(), (std::pair<int, int>(900, 675)));
  int w = 0, h = 0;
  GetClientSize(&w, &h);
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 675);
}

TEST_F(SdlWindowTest, MouseButtonsMakeTheDoubleClickSequence) {
  // The second left press is one pixel off the first and still counts as a double click. The right
  // press that follows is a different button, so it starts a sequence of its own.
  auto got = Translate({Button(true, SDL_BUTTON_LEFT, 100, 50), Button(false, SDL_BUTTON_LEFT, 100, 50),
                        Button(true, SDL_BUTTON_LEFT, 101, 51), Button(false, SDL_BUTTON_LEFT, 101, 51),
                        Button(true, SDL_BUTTON_RIGHT, 7, 8), Button(false, SDL_BUTTON_RIGHT, 7, 8)},
                       {msg::kLButtonDown, msg::kLButtonUp, msg::kLButtonDblClk, msg::kRButtonDown,
                        msg::kRButtonUp, msg::kRButtonDblClk});
  ASSERT_EQ(got.size(), 6u);
  const uint32_t ids[] = {msg::kLButtonDown, msg::kLButtonUp, msg::kLButtonDblClk,
                          msg::kLButtonUp,   msg::kRButtonDown, msg::kRButtonUp};
  // The word holds the buttons that are down after the event: a press includes its own button, and
  // a release of the only one held gives 0.
  const uintptr_t words[] = {kMkLButton, 0, kMkLButton, 0, kMkRButton, 0};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(got[i].id, ids[i]) << i;
    EXPECT_EQ(got[i].wparam, words[i]) << i;
    EXPECT_EQ(got[i].window, kMainWindow);
  }
  EXPECT_EQ(XOf(got[0].lparam), 100);
  EXPECT_EQ(YOf(got[0].lparam), 50);
  EXPECT_EQ(XOf(got[2].lparam), 101);
  EXPECT_EQ(XOf(got[4].lparam), 7);
  EXPECT_EQ(YOf(got[4].lparam), 8);
}

TEST_F(SdlWindowTest, WheelInStepsOf120AndButtonState) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = Id();
  m.motion.x = 30;
  m.motion.y = 40;
  SDL_Event up{};
  up.type = SDL_MOUSEWHEEL;
  up.wheel.windowID = Id();
  up.wheel.y = 1;
  SDL_Event down = up;
  down.wheel.y = -2;
  // Direction flipped means the sign is reversed, so y = 1 here has to come out as -120, not 120.
  SDL_Event flipped = up;
  flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  // The right button is held for the first wheel step only. Its own press and release are not
  // among the requested ids, which leaves one move and three wheel messages.
  auto got = Translate({m, Button(true, SDL_BUTTON_RIGHT, 30, 40), up, Button(false, SDL_BUTTON_RIGHT, 30, 40), down, flipped},
                       {msg::kMouseWheel, msg::kMouseMove});
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].id, msg::kMouseMove);
  EXPECT_EQ(XOf(got[0].lparam), 30);
  EXPECT_EQ(YOf(got[0].lparam), 40);
  EXPECT_EQ(static_cast<int16_t>(HighWord(got[1].wparam)), 120);
  EXPECT_EQ(LowWord(got[1].wparam), kMkRButton);
  // The wheel events are pushed without a position, so these coordinates must come from the
  // pointer position of the earlier events.
  EXPECT_EQ(XOf(got[1].lparam), 30);
  EXPECT_EQ(YOf(got[1].lparam), 40);
  // The step is a signed 16-bit value in the high word: two notches down are -240, stored as
  // 0xFF10. Without the cast it would read as 65296.
  EXPECT_EQ(static_cast<int16_t>(HighWord(got[2].wparam)), -240);
  EXPECT_EQ(LowWord(got[2].wparam), 0u);
  EXPECT_EQ(static_cast<int16_t>(HighWord(got[3].wparam)), -120);
}

TEST_F(SdlWindowTest, KeysCarryVirtualKeysAndKeyData) {
  // Character messages are requested but none is expected, so the test also fails if Return
  // produces one here.
  auto got = Translate({Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN), Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, true),
                        Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN), Key(true, SDL_SCANCODE_LALT, SDLK_LALT),
                        Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN), Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN),
                        Key(false, SDL_SCANCODE_LALT, SDLK_LALT), Key(true, SDL_SCANCODE_F10, SDLK_F10),
                        Key(false, SDL_SCANCODE_F10, SDLK_F10)},
                       {msg::kKeyDown, msg::kKeyUp, msg::kSysKeyDown, msg::kSysKeyUp, msg::kChar});
  struct Want {
    uint32_t id;
    uintptr_t vk;
    uint32_t data;
  };
  // Key data as in Windows key messages: repeat count in the low word, scan code in bits 16 to 23,
  // then bit 29 for Alt held, bit 30 for already down and bit 31 for a release. For example,
  // 0xE01C0001 is Return, scan code 0x1C, released while Alt is held. F10 is a system key even
  // without Alt, so its bit 29 is clear.
  const Want want[] = {
      {msg::kKeyDown, kVkReturn, 0x001C0001u},     {msg::kKeyDown, kVkReturn, 0x401C0001u},
      {msg::kKeyUp, kVkReturn, 0xC01C0001u},       {msg::kSysKeyDown, kVkMenu, 0x20380001u},
      {msg::kSysKeyDown, kVkReturn, 0x201C0001u},  {msg::kSysKeyUp, kVkReturn, 0xE01C0001u},
      {msg::kSysKeyUp, kVkMenu, 0xC0380001u},      {msg::kSysKeyDown, kVkF10, 0x00440001u},
      {msg::kSysKeyUp, kVkF10, 0xC0440001u},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].id, want[i].id) << i;
    EXPECT_EQ(got[i].wparam, want[i].vk) << i;
    // Only the low 32 bits are compared, since a release sets bit 31 and a wider signed lparam may
    // be sign-extended.
    EXPECT_EQ(static_cast<uint32_t>(got[i].lparam), want[i].data) << i << std::hex << " " << got[i].lparam;
  }
  // The async state follows; the side of a modifier is kept as well.
  Translate({Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT)}, {});
  // The high bit means the key is down now. The right Shift must show up under both its own key
  // and the general one.
  EXPECT_TRUE(GetAsyncKeyState(kVkShift) & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(kVkRShift) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(kVkReturn) & 0x8000);
  Translate({Key(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT)}, {});
  EXPECT_FALSE(GetAsyncKeyState(kVkShift) & 0x8000);
}

TEST_F(SdlWindowTest, TextInputCompositionAndCharacters) {
  StartTextInput();
  EXPECT_TRUE(SDL_IsTextInputActive());
  // The first editing text opens the composition, the second only updates it, and the committed
  // text closes it. The later commit has no composition open, so it arrives as characters, one
  // message per CP932 byte: 0x61, then 0x82 and 0xA0.
  auto got = Translate({Text(SDL_TEXTEDITING, "にほん"), Text(SDL_TEXTEDITING, "日本"), Text(SDL_TEXTINPUT, "日本"),
                        Text(SDL_TEXTINPUT, "aあ"), Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)},
                       {msg::kImeStartComposition, msg::kImeComposition, msg::kImeEndComposition, msg::kChar});
  struct Want {
    uint32_t id;
    uintptr_t wparam;
    intptr_t lparam;
  };
  const Want want[] = {{msg::kImeStartComposition, 0, 0},
                       {msg::kImeComposition, 0, kImeCompStr},
                       {msg::kImeComposition, 0, kImeCompStr},
                       {msg::kImeComposition, 0, kImeResultStr},
                       {msg::kImeEndComposition, 0, 0},
                       {msg::kChar, 'a', -1},
                       {msg::kChar, 0x82, -1},
                       {msg::kChar, 0xA0, -1},
                       {msg::kChar, 8, -1}};
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].id, want[i].id) << i;
    EXPECT_EQ(got[i].wparam, want[i].wparam) << i;
    // An expected lparam of -1 marks a character message, whose lparam is not compared.
    if (want[i].lparam >= 0) {
      EXPECT_EQ(got[i].lparam, want[i].lparam) << i;
    }
  }
  char buf[64];
  // The result can still be read after the end message. It is two characters of two bytes each in
  // CP932, hence 4.
  ASSERT_EQ(GetImeString(true, buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf), Utf8ToCp932("日本"));

  // The editing cursor and selection (characters) become the composition's cursor and clause in
  // CP932 bytes; a character CP932 lacks is left out before they are counted.
  SDL_Event editing = Text(SDL_TEXTEDITING, "に😀ほん");
  // Start 2 covers the first kana and the emoji. The emoji is dropped, so the cursor is 2 bytes
  // in, and the two selected kana after it make a clause of 4 bytes.
  editing.edit.start = 2;
  editing.edit.length = 2;
  got = Translate({editing}, {msg::kImeComposition});
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(GetImeString(false, buf, sizeof buf), 6u);
  EXPECT_EQ(std::string(buf), Utf8ToCp932("にほん"));
  EXPECT_EQ(GetImeCaret().cursor, 2);
  EXPECT_EQ(GetImeCaret().clause_start, 2);
  EXPECT_EQ(GetImeCaret().clause_length, 4);
  // A cancel asked for by the game ends it as the desktop would.
  CancelComposition();
  // Nothing is pushed here; the call just collects what the cancel caused. The composition message
  // carries neither string flag, which tells a cancel from a commit.
  got = Translate({}, {msg::kImeComposition, msg::kImeEndComposition});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].lparam, 0);
  EXPECT_TRUE(SDL_IsTextInputActive()) << "text input is on again after the cancel";

  // An emptied composition is a cancel.
  got = Translate({Text(SDL_TEXTEDITING, "か"), Text(SDL_TEXTEDITING, "")},
                  {msg::kImeStartComposition, msg::kImeComposition, msg::kImeEndComposition});
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].id, msg::kImeComposition);
  EXPECT_EQ(got[2].lparam, 0);
  EXPECT_EQ(got[3].id, msg::kImeEndComposition);
  StopTextInput();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlWindowTest, WindowEventsAndClose) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Closing the window and SDL's general quit event both have to arrive as the same close command,
  // so two of them are expected.
  auto got = Translate({Window(SDL_WINDOWEVENT_MOVED, 40, 60), Window(SDL_WINDOWEVENT_MAXIMIZED),
                        Window(SDL_WINDOWEVENT_CLOSE), quit},
                       {msg::kMove, msg::kSize, msg::kSysCommand});
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].id, msg::kMove);
  EXPECT_EQ(XOf(got[0].lparam), 40);
  EXPECT_EQ(YOf(got[0].lparam), 60);
  EXPECT_EQ(got[1].id, msg::kSize);
  EXPECT_EQ(got[1].wparam, kSizeMaximized);
  EXPECT_EQ(got[2].id, msg::kSysCommand);
  EXPECT_EQ(got[2].wparam, kScClose);
  EXPECT_EQ(got[3].id, msg::kSysCommand);
  EXPECT_EQ(got[3].wparam, kScClose);

  // Focus lost, then gained; a minimise while active says so.
  NoteWindowActive(true);
  got = Translate({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                   Window(SDL_WINDOWEVENT_MINIMIZED)},
                  {msg::kActivate, msg::kSize});
  // Three events give four messages, because the minimise produces an activation message as well
  // as a size message. The 1 in the high word of the former says the window is minimised.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].wparam, kWaInactive);
  EXPECT_EQ(LowWord(got[1].wparam), kWaActive);
  EXPECT_EQ(got[2].wparam, kWaInactive | (1u << 16));
  EXPECT_EQ(got[3].id, msg::kSize);
  EXPECT_EQ(got[3].wparam, kSizeMinimized);
  // Clears the minimised note before the expose is tested, as no restore event was pushed.
  NoteWindowMinimized(false);

  // Expose paints.
  got = Translate({Window(SDL_WINDOWEVENT_EXPOSED)}, {msg::kPaint});
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(SdlWindowTest, AnEventForAWindowThatIsGoneIsNoErrorButOtherErrorsStillAre) {
  // SDL wakes its own event wait with such events, on a connection of its own; a window destroyed
  // meanwhile must not end the game.
  ASSERT_TRUE(testsupport::ProvokeXError(testsupport::XRefusal::kSendEventToAWindowThatIsGone));
  // The list is read between the two provoked errors, so that one from the first could not be
  // mistaken for the second.
  EXPECT_EQ(testsupport::TakeXErrors(), std::vector<std::string>{});
  ASSERT_TRUE(testsupport::ProvokeXError(testsupport::XRefusal::kMapAWindowThatIsGone));
  const std::vector<std::string> errors = testsupport::TakeXErrors();
  ASSERT_EQ(errors.size(), 1u);
  // The full stop after the number is part of the match, so that a request such as 80 would not
  // pass.
  EXPECT_NE(errors[0].find("of request 8."), std::string::npos) << errors[0];  // MapWindow
}

TEST(SdlNoDisplay, NoWindowWithoutADisplay) {
  // SDL would fall back to a driver that shows nothing; the window must fail instead, so that
  // start-up reports it rather than running unseen.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  // The value was copied into a string first, since the pointer from getenv need not stay valid
  // once the environment changes.
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  InitPlatform(Backend::Sdl);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(CreateMainWindow(kTitle, 800, 600, 0, 0));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(MainWindowExists());
  ShutdownPlatform();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace plat
