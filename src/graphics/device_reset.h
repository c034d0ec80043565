// What a device reset rebuilds besides the engine's own pictures: the open screens, in the fixed
// order the reset rebuilds them, and the message window's button bar and the battle panels,
// which live in code the engine does not call directly. Each owner fills its entries when the
// game starts (InstallStartupLinks); an empty entry is a screen that is never open.
//
// Textures here are CPU images that survive a lost device, so the reset keeps the scene's
// pictures (both sets, the change pictures, the overlay) as they are; what it does release and
// build again is what depends on the presentation or on settings: the message window (its
// opacity), the button bar and click icons, the screen layer and every open screen's controls.
#pragma once
#include <cstdint>

class Panel;
class WakuBar;

// Step order of the rebuild.
enum class ResetScreen : int {
  kSettings1,
  kSettings2,
  kSaveLoadList,
  kSaveLoadGrid,
  kChoicePanel,
  kPictureMenu,
  kGallery,
  kSceneReplay,
  kMusicRoom,
  kBacklog,       // its rebuild, then its page drawn again (BacklogDrawPage(g_BacklogTop, 0))
  kViewerButtons,
  kMessageBox,    // the modal panels
  kTextEntry,
  kDropList,
  kCount
};
constexpr int kResetScreenCount = static_cast<int>(ResetScreen::kCount);

struct ScreenResetEntry {
  // The screen's panel while it is open, else null. Only a screen that can be rebuilt has its
  // panel released.
  Panel* (*open)() = nullptr;
  // Its device objects released (empty: its panel's controls; the text-entry dialog keeps its
  // text first).
  void (*release)() = nullptr;
  // The open screen built again.
  void (*rebuild)() = nullptr;
};
extern ScreenResetEntry g_ScreenResets[kResetScreenCount];

struct DeviceResetLinks {
  void (*release_panel)(Panel* panel) = nullptr;  // Panel::ReleaseControls
  void (*bar_release_controls)(WakuBar* bar) = nullptr;
  void (*bar_recreate)(WakuBar* bar) = nullptr;
  // The battle's selection panel and HP bar, when they exist.
  void (*release_battle)() = nullptr;
  void (*rebuild_battle)() = nullptr;
};
extern DeviceResetLinks g_DeviceResetLinks;
