// Where the button bar's pictures lie in its sheet "WAKUB": each button's looks side by side in
// rows of 20 (resting at y 0, hover at 20, greyed at 40), the lock and the rewind button with a
// second look beside the first, and the voice-replay button's two 32 x 32 looks at the right.
#pragma once
#include <cstdint>

namespace waku_sheet {

constexpr int32_t kRowHeight = 20;
constexpr int32_t kLockX = 0, kLockedX = 48, kLockWidth = 48;
constexpr int32_t kBacklogX = 96, kRewindX = 176, kRewindWidth = 80;
constexpr int32_t kButtonWidth = 56;  // save, load, settings, skip, auto, quick save, quick load
constexpr int32_t kSaveX = 256, kLoadX = 312, kSettingsX = 368, kSkipX = 424, kAutoX = 480;
constexpr int32_t kQuickSaveX = 536, kQuickLoadX = 592;
constexpr int32_t kVoiceAltX = 648, kVoiceNormalX = 680, kVoiceSide = 32;
constexpr int32_t kSheetWidth = kVoiceNormalX + kVoiceSide, kSheetHeight = 3 * kRowHeight;

}  // namespace waku_sheet
