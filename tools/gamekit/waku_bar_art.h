// The message window's button bar in our own art: the sheet "WAKUB" (every button resting in the
// row at y 0, hovered at 20 and greyed at 40, labelled ロック, 巻き戻し / バックログ, セーブ, ロード,
// 設定, スキップ, オート, Qセーブ, Qロード, the lock's locked look beside it, and the voice-replay
// button's looks at x 648 and 680) and the strip under the buttons "WAKUB_BASE" (800 x 20).
#pragma once
#include <string>

#include "gamekit/sheet_builder.h"

namespace gamekit {

SheetBuilder WakuBarSheet();
SheetBuilder WakuBarBase();

// Writes them as folder/CG/WAKUB.IAF and folder/CG/WAKUB_BASE.IAF (the CG folder is made when
// missing). Labels need the platform's Japanese fonts; without them the buttons go unlabelled.
bool WriteWakuBarPictures(const std::string& folder);

}  // namespace gamekit
