// The battle's pictures, in our own art: the HP gauge ("QZB_HPBASE" frame, "QZB_HPBAR" 24 x 380
// bar), the action panel's base "QZBSEL_BASE" (808 x 600, see-through around its two boxes, the
// four buttons drawn in), the buttons' lit look "QZBSEL_BTN" (456 x 40 each, stacked; the panel
// shows one while it is hovered), the move-category sheets "QZBSEL_ACT1..3"
// (six 92 x 24 cells, the last one "not seen"), the style sheets "QZSTYLE1..3" (five 128 x 20
// cells) and the digits "QZB_NUM" (twelve 12 x 24 cells: 0..9 and "not seen" at x 120).
#pragma once
#include <string>

#include "gamekit/picture_writer.h"

namespace gamekit {

Image HpFrameImage();
Image HpBarImage();
Image BattlePanelBaseImage();

// Writes every battle picture as folder/CG/<NAME>.IAF (folder/CG must exist). Labels need the
// platform's Japanese fonts; without them the pieces are written unlabelled.
bool WriteBattlePictures(const std::string& folder);

}  // namespace gamekit
