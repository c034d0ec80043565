// The real thing: the game executable with the sdl backend on a private Xvfb, on a copy of the
// demo's data set, played with real X events (xdotool): the title menu, はじめから, two pages read
// on by clicks; the window's pixels, read back from the X server (xwd), show the title's buttons,
// the narration's first page with text and an empty name plate, then a spoken page with its
// speaker's name on the plate. Every wait polls the window with a generous limit of real time. Skipped, with a
// message, only where Xvfb or the X tools are not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "demo_data.h"
#include "platform/menu.h"
#include "support/xserver.h"

namespace {

using Clock = std::chrono::steady_clock;

// A command's standard output (empty when it fails).
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool Installed(const char* tool) { return !Output(std::string("command -v ") + tool).empty(); }

// The window's pixels as xwd gives them (Z pixmap, 32 bits a pixel, no colour map in use).
struct Shot {
  int width = 0, height = 0;
  uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const size_t at = size_t(y) * pitch + size_t(x) * 4;
    return uint32_t(bits[at + 2]) << 16 | uint32_t(bits[at + 1]) << 8 | bits[at];
  }
  // The window shows the 800 x 600 game area below the menu strip, scaled to the window's size.
  double ScaleX() const { return width / 800.0; }
  double ScaleY() const { return (height - plat::kMenuStripHeight) / 600.0; }
  uint32_t GamePixel(int x, int y) const {
    return Pixel(int(x * ScaleX()), plat::kMenuStripHeight + int(y * ScaleY()));
  }
  size_t pitch = 0;
  std::vector<uint8_t> bits;
};

uint32_t Be32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

bool TakeShot(const std::string& window, Shot* shot) {
  const std::string xwd = Output("xwd -silent -id " + window);
  if (xwd.size() < 100) return false;
  const uint32_t header = Be32(xwd, 0), width = Be32(xwd, 16), height = Be32(xwd, 20);
  const uint32_t bpp = Be32(xwd, 44), pitch = Be32(xwd, 48), colours = Be32(xwd, 76);
  const uint32_t byte_order = Be32(xwd, 28);
  const size_t data = size_t(header) + size_t(colours) * 12;
  if (bpp != 32 || byte_order != 0 || xwd.size() < data + size_t(pitch) * height) return false;
  shot->width = int(width);
  shot->height = int(height);
  shot->pitch = pitch;
  shot->bits.assign(xwd.begin() + long(data), xwd.begin() + long(data + size_t(pitch) * height));
  return true;
}

// Bright pixels (every channel above level) in a rectangle of the game area.
int Bright(const Shot& s, int x0, int y0, int w, int h, int level = 200) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = s.GamePixel(x, y);
      n += int(p >> 16 & 0xFF) > level && int(p >> 8 & 0xFF) > level && int(p & 0xFF) > level;
    }
  }
  return n;
}

// The shot as a PPM file below demo_frames/ of the folder the test started in, to look at.
void Keep(const Shot& s, const std::string& name) {
  std::filesystem::create_directories("demo_frames");
  FILE* f = std::fopen(("demo_frames/smoke_" + name + ".ppm").c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", s.width, s.height);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const uint32_t p = s.Pixel(x, y);
      const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  std::fclose(f);
}

bool PollFor(const std::function<bool()>& done, int seconds) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

class SdlSmokeTest : public testsupport::XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    if (SetUpStopped()) return;
    if (!Installed("xdotool") || !Installed("xwd")) GTEST_SKIP() << "xdotool or xwd is not installed";
    char tmpl[] = "/tmp/demo_smoke_XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::error_code ec;
    std::filesystem::copy(DEMO_DATA_SET, dir_ + "/game", std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      const bool ended = PollFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 10);
      if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void StartGame() {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string game = dir_ + "/game";
      if (chdir(game.c_str()) != 0) _exit(126);
      const int log = open("game.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      unsetenv("GAME_HEADLESS");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_DATA_HOME", demo::AppDataFolder(game).c_str(), 1);
      std::filesystem::create_directories(game + "/run");
      setenv("XDG_RUNTIME_DIR", (game + "/run").c_str(), 1);
      execl(GAME_EXE, GAME_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // A click at (x, y) of the game area through the X server.
  void Click(int x, int y) {
    Output("xdotool mousemove --window " + window_ + " " + std::to_string(int(x * scale_x_)) + " " +
           std::to_string(plat::kMenuStripHeight + int(y * scale_y_)) + " sleep 0.2 click 1");
  }

  std::string dir_, window_;
  double scale_x_ = 1, scale_y_ = 1;
  pid_t pid_ = -1;
};

TEST_F(SdlSmokeTest, TheTitleMenuAndTwoPagesPlayedWithRealXEventsShowASpokenPageWithTheNameOnThePlate) {
  StartGame();
  ASSERT_TRUE(PollFor([&] {
    std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(pid_));
    if (ids.empty()) return false;
    window_ = ids.substr(0, ids.find('\n'));
    return true;
  }, 60)) << "the game's window did not come up";

  // The title: the はじめから button, its fill under its label, stands at (56, 464).
  Shot shot;
  const auto title_shown = [&] {
    if (!TakeShot(window_, &shot)) return false;
    const uint32_t p = shot.GamePixel(62, 470);
    return (p & 0xFF) > (p >> 16 & 0xFF) + 16 && (p & 0xFF) > 40;  // the blue of the buttons
  };
  const bool title = PollFor(title_shown, 60);
  if (!title) Keep(shot, "title");
  ASSERT_TRUE(title) << "no title menu (demo_frames/smoke_title.ppm)";
  scale_x_ = shot.ScaleX();
  scale_y_ = shot.ScaleY();
  // The title fades in; a click before the menu stands is not taken, so a click that brought
  // nothing is given again.
  ASSERT_TRUE(PollFor([&] { return TakeShot(window_, &shot) && Bright(shot, 70, 470, 190, 36, 150) > 20; }, 30))
      << "no label on the button";
  // The first page is narration: text in the message window, nothing on the name plate.
  const auto page_text = [&] { return TakeShot(window_, &shot) && Bright(shot, 60, 460, 700, 60) > 200; };
  bool first_page = false;
  for (int i = 0; i < 6 && !first_page; ++i) {
    Click(164, 488);
    first_page = PollFor(page_text, 10);
  }
  if (!first_page) Keep(shot, "first_page");
  ASSERT_TRUE(first_page) << "no first page (demo_frames/smoke_first_page.ppm)";
  const int plate_on_narration = Bright(shot, 4, 436, 100, 24);

  // Clicks on (one may only finish a page being typed, and a busy machine types slowly): the
  // next page is spoken, with the speaker's name on the plate and the lines in the window.
  const auto plate_shown = [&] {
    return TakeShot(window_, &shot) && Bright(shot, 4, 436, 100, 24) > plate_on_narration + 20 &&
           Bright(shot, 60, 460, 700, 60) > 200;
  };
  bool plate = false;
  for (int i = 0; i < 8 && !plate; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the page is typed whole
    Click(400, 100);
    plate = PollFor(plate_shown, 8);
  }
  if (!plate || std::getenv("DEMO_KEEP_SHOTS") != nullptr) Keep(shot, "third_page");
  EXPECT_TRUE(plate) << "no spoken page with its speaker's name on the plate (demo_frames/smoke_third_page.ppm)";
}

}  // namespace
