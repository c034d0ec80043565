// What the two settings screens share: the save, load and quick-load buttons' availability and
// their greyed looks, and the page's render after a click.
#pragma once
#include <cstdint>

class Panel;

struct SaveButtons {
  bool save = false, load = false, quickLoad = false;
};
// Save: opened from none of the modes 4-9, 12-14 and 24, no menu command running and script
// value 100 set. Load: script value 70 and any save; quick load: value 70 and a quick save.
SaveButtons UsableSaveButtons(uint8_t openedFrom);
// The greyed looks of the unusable ones from "SVLDB" into the panel's background.
void GreySaveButtons(Panel& panel, bool save, bool load, bool quickLoad);
// The panel's frame focused on its hovered control (an "on" toggle shows no hover).
void RenderFocused(Panel& panel);
