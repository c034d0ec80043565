// The pictures of the message dialog and the choice panel, in our own art: the dialog frames
// "MSGDLG" (standard) and "MSGDLG512" (wide), the dialog's button sheet "MSGDLGBTN" (64 x 160:
// はい, いいえ, OK, キャンセル at rest at y 0, 20, 40, 60 and hovered 80 rows below), the
// choices' masked backdrop "SelBase" (the game size + 8 by + 2, a dimming veil) and the choice
// frame "WAKU_S".
#pragma once
#include <cstdint>
#include <string>

namespace gamekit {

constexpr int32_t kDialogFrameW = 288;
constexpr int32_t kDialogWideFrameW = 512;
constexpr int32_t kDialogFrameH = 136;
constexpr int32_t kChoiceFrameW = 800;
constexpr int32_t kChoiceFrameH = 40;

// Writes CG\MSGDLG.IAF, CG\MSGDLG512.IAF, CG\MSGDLGBTN.IAF, CG\SelBase.IAF and CG\WAKU_S.IAF
// into folder (its CG folder must exist). The labels need a Japanese font; without one the
// pieces are drawn bare.
bool WriteDialogPictures(const std::string& folder, int32_t screenW, int32_t screenH);

}  // namespace gamekit
