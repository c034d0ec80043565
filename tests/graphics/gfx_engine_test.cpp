// Engine construction over fixture packs: the packs and their path roots, the composition table
// cap, the glyph caches and the device fallbacks with the EFFECT option.
#include <gtest/gtest.h>

#include <fstream>

#include "gamekit/pack_writer.h"
#include "gfx_test_support.h"
#include "platform/headless/msgbox_headless.h"
#include "shell/menu_strings.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> StPack() {
  gamekit::CgPackWriter st;
  st.AddImage("CH01", "CH01_M", gamekit::SolidImage(8, 8, 0x808080, true), 0, 0);
  return st.Build();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    savedDiscFolder_ = g_DiscFolder;
  }
  void TearDown() override {
    g_DiscFolder = savedDiscFolder_;
    g_Gfx = nullptr;
    plat::GpuFailNextDeviceCreations(0);
    plat::GpuSimulateNoAccelerator(false);
    plat::GpuSimulateNoStreaming(false);
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  const char* savedDiscFolder_ = nullptr;
};

TEST_F(EngineTest, MissingEvbPackGivesNoEntriesOthersStillOpen) {
  WriteFile(folder_ + "/CG/ST.CGF", StPack());
  auto engine = gfxtest::MakeEngine();
  EXPECT_EQ(engine->m_packs.m_evbCount, 0);
  EXPECT_TRUE(engine->m_packs.m_evbDir.empty());
  EXPECT_EQ(engine->m_packs.m_stCount, 2);
  EXPECT_EQ(engine->m_packs.m_compCount, 0);
  EXPECT_EQ(engine->m_packs.m_cacheCount, 0);
  // The scene sets point at the arrays as built.
  EXPECT_EQ(engine->m_sceneA.bg, &engine->m_bg[0]);
  EXPECT_EQ(engine->m_sceneB.ch[2], &engine->m_chars[5]);
  EXPECT_EQ(engine->m_planePtr[1], engine->m_planeB);
}

TEST_F(EngineTest, CompositionCountIsCappedByTheTableAndTheRecordsRead) {
  std::vector<gamekit::CompositionEntry> entries(3100);
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = {"EV" + std::to_string(i), "BASE", {"OV"}};
  }
  struct Case {
    size_t records;
    int64_t announced;
    int32_t want;
  };
  const Case cases[] = {{3100, 5000, 3072}, {10, 5000, 10}, {10, 4, 4}, {10, -7, 10}};  // the count is unsigned
  for (const Case& c : cases) {
    std::vector<gamekit::CompositionEntry> part(entries.begin(), entries.begin() + c.records);
    WriteFile(folder_ + "/CG/EVINFO.BIN", gamekit::CompositionTable(part, c.announced));
    auto engine = gfxtest::MakeEngine();
    EXPECT_EQ(engine->m_packs.m_compCount, c.want) << c.records << " of " << c.announced;
  }
}

TEST_F(EngineTest, InstallFlagPicksThePathRoot) {
  // Installed: "<install>CG\ST.CGF"; not installed: "<disc root>\<disc folder>\CG\ST.CGF".
  const std::string install = folder_ + "/inst/";
  const std::string disc = folder_ + "/disc";
  WriteFile(install + "CG/ST.CGF", StPack());
  WriteFile(disc + "/GAMEDISC/CG/ST.CGF", StPack());
  g_DiscFolder = "GAMEDISC";
  struct Case {
    int32_t instCg;
    bool installHasPack;
    bool discHasPack;
    int32_t want;
  };
  const Case cases[] = {{1, true, true, 2}, {1, false, true, 0}, {0, true, true, 2},
                        {0, true, false, 0}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder_ + "/inst");
    std::filesystem::remove_all(disc);
    if (c.installHasPack) WriteFile(install + "CG/ST.CGF", StPack());
    if (c.discHasPack) WriteFile(disc + "/GAMEDISC/CG/ST.CGF", StPack());
    plat::ClearDirectoryCache();
    g_InstCg = c.instCg;
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s", install.c_str());
    std::snprintf(g_DiscRoot, sizeof(g_DiscRoot), "%s", disc.c_str());
    auto engine = gfxtest::MakeEngine();
    EXPECT_EQ(engine->m_packs.m_stCount, c.want) << "CG installed " << c.instCg;
  }
}

TEST_F(EngineTest, GlyphCacheFileIsTakenOnlyWhole) {
  std::vector<uint8_t> whole(kGlyphCacheFileSize);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = uint8_t(i * 7 + 1);
  std::vector<uint8_t> shortFile(whole.begin(), whole.end() - 1);
  WriteFile(folder_ + "/FCASH00.FNT", shortFile);
  WriteFile(folder_ + "/FCASH01.FNT", whole);
  auto engine = gfxtest::MakeEngine();
  const GlyphCache& a = engine->m_glyphCaches[0];
  const GlyphCache& b = engine->m_glyphCaches[1];
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.keys[0].byteCount, 0u);
  EXPECT_EQ(a.pages[0], 0);
  EXPECT_EQ(b.count, 512);
  EXPECT_EQ(std::memcmp(b.keys, whole.data(), kGlyphKeyBytes), 0);
  EXPECT_EQ(b.bitmaps[511], b.pages.get() + 511 * kGlyphPageSize);
  EXPECT_EQ(b.pages[3], whole[kGlyphKeyBytes + 3]);
  EXPECT_EQ(b.pages[512 * 1024 - 1], whole.back());
}

std::string EffectLine(int v) {
  char line[kOptionLineSize];
  std::snprintf(line, sizeof(line), g_OptionFormats[kOptEffect], v, 0);
  return line;
}

TEST_F(EngineTest, DeviceFallbacksAndTheEffectOption) {
  struct Case {
    int32_t effect;
    bool gpu;  // the machine has a GPU to present with
    int failures;
    int32_t wantFlag;
    plat::GpuPresenter wantPresenter;
    int32_t wantEffect;
  };
  const Case cases[] = {
      {1, true, 0, 1, plat::GpuPresenter::Accelerated, 1},
      {0, true, 0, 1, plat::GpuPresenter::Software, 0},
      {0, false, 0, 1, plat::GpuPresenter::Software, 0},  // EFFECT 0 takes the software renderer
      {1, true, 1, 1, plat::GpuPresenter::Software, 0},
      {1, true, 2, 2, plat::GpuPresenter::Reference, 0},
      // Without a GPU the reference presenter from the start: EFFECT stays unless it fails.
      {1, false, 0, 2, plat::GpuPresenter::Reference, 1},
      {1, false, 1, 2, plat::GpuPresenter::Reference, 0},
      {1, false, 2, 2, plat::GpuPresenter::Reference, 0},
  };
  for (const Case& c : cases) {
    g_OptEffect = c.effect;
    SetOption(kOptEffect, 1, 0);
    plat::GpuSimulateNoAccelerator(!c.gpu);
    plat::GpuFailNextDeviceCreations(c.failures);
    auto engine = gfxtest::MakeEngine();
    SCOPED_TRACE(::testing::Message() << "effect " << c.effect << " gpu " << c.gpu << " failures "
                                      << c.failures);
    EXPECT_EQ(g_DeviceFlag, c.wantFlag);
    EXPECT_EQ(g_Device->Presenter(), c.wantPresenter);
    EXPECT_EQ(g_OptEffect, c.wantEffect);
    // The option line is rewritten only by a fallback.
    EXPECT_EQ(std::string(g_OptionLines[kOptEffect]), EffectLine(c.failures > 0 ? 0 : 1));
    EXPECT_EQ(g_TexUsage, kTexUsageDynamic);
  }
}

// The caps check comes before any attempt: a presenter that cannot stream frames shows the
// box of missing drawing functions (the game's title as caption) and ends with the failure code.
TEST_F(EngineTest, PresenterThatCannotStreamEndsWithItsBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::GpuSimulateNoStreaming(true);
        std::atexit([] {
          for (const auto& box : plat::headless::MessageBoxes()) {
            std::fprintf(stderr, "[%s] %s\n", box.caption_utf8.c_str(), box.text_utf8.c_str());
          }
        });
        GfxEngine* e = new GfxEngine(plat::kMainWindow, 800, 600);
        delete e;
        std::exit(0);
      },
      ::testing::ExitedWithCode(kGfxFatalExitCode), "描画機能が使用できない");
}

// The hardware switch: EFFECT flipped and written, then the device made again and reset; the
// scene draws as before on the new device. Failed attempts fall back and clear EFFECT as at
// construction, and the capabilities are not checked again.
TEST_F(EngineTest, RecreateDeviceAsTheHardwareSwitchCallsIt) {
  g_OptEffect = 1;
  SetOption(kOptEffect, 1, 0);
  auto engine = gfxtest::MakeEngine();
  ASSERT_EQ(g_Device->Presenter(), plat::GpuPresenter::Accelerated);
  const auto bg = gfxtest::Picture(800, 600, 0x3366CC);
  engine->m_sceneA.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size());
  engine->m_sceneA.bg->SetColor(0xFFFFFFFF);
  engine->RenderFrame();
  const uint64_t before = g_Device->LastCapturedHash();

  g_OptEffect = 0;  // what the switch does first
  SetOption(kOptEffect, 0, 0);
  engine->RecreateDevice();
  EXPECT_NE(g_Device, nullptr);
  EXPECT_EQ(g_Device, engine->m_device.get());
  EXPECT_EQ(g_Device->Presenter(), plat::GpuPresenter::Software);
  EXPECT_EQ(engine->m_present.presenter, plat::GpuPresenter::Software);
  EXPECT_EQ(g_DeviceFlag, 1);
  engine->RenderFrame();
  EXPECT_EQ(g_Device->LastCapturedHash(), before);

  g_OptEffect = 1;
  SetOption(kOptEffect, 1, 0);
  plat::GpuSimulateNoStreaming(true);  // not checked when the device is made again
  plat::GpuFailNextDeviceCreations(2);
  engine->RecreateDevice();
  plat::GpuSimulateNoStreaming(false);
  EXPECT_EQ(g_Device->Presenter(), plat::GpuPresenter::Reference);
  EXPECT_EQ(g_DeviceFlag, 2);
  EXPECT_EQ(g_OptEffect, 0);
  EXPECT_EQ(std::string(g_OptionLines[kOptEffect]), EffectLine(0));
  engine->RenderFrame();
  EXPECT_EQ(g_Device->LastCapturedHash(), before);
}

TEST_F(EngineTest, RecreateDeviceWithNoDeviceAtAllEndsWithAFailureCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto engine = gfxtest::MakeEngine();
  EXPECT_EXIT(
      {
        plat::GpuFailNextDeviceCreations(3);
        engine->RecreateDevice();
        std::exit(0);
      },
      ::testing::ExitedWithCode(kGfxFatalExitCode), "");
}

// The screen surface costs nothing until something asks for it; a reset then clears it in place.
TEST_F(EngineTest, ScreenSurfaceIsMadeOnlyWhenAskedAndClearedByResets) {
  auto engine = gfxtest::MakeEngine();
  engine->ResetDevice(2);
  EXPECT_EQ(engine->m_screenSurface, nullptr);
  uint32_t* surface = engine->ScreenSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface[0], 0u);
  surface[0] = surface[800 * 600 - 1] = 0x12345678u;
  EXPECT_EQ(engine->ScreenSurface()[0], 0x12345678u);  // kept until a reset
  engine->ResetDevice(2);
  EXPECT_EQ(engine->ScreenSurface(), surface);
  EXPECT_EQ(surface[0], 0u);
  EXPECT_EQ(surface[800 * 600 - 1], 0u);
}

TEST_F(EngineTest, NoDeviceAtAllEndsWithAFailureCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::GpuFailNextDeviceCreations(3);
        GfxEngine* e = new GfxEngine(plat::kMainWindow, 800, 600);
        delete e;
        std::exit(0);
      },
      ::testing::ExitedWithCode(kGfxFatalExitCode), "");
}

TEST_F(EngineTest, CreateAndDestroyThroughTheStartupCalls) {
  ASSERT_TRUE(CreateGfxEngine());
  EXPECT_NE(g_Gfx, nullptr);
  EXPECT_FALSE(CreateGfxEngine());
  EXPECT_EQ(g_Device->Width(), 800);
  DestroyGfxEngine();
  EXPECT_EQ(g_Gfx, nullptr);
  EXPECT_EQ(g_Device, nullptr);
}

}  // namespace
