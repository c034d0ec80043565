// The backlog screen's pictures in our own art: the page "BLBASE", the bar column "BLOGWB", the
// button sheet "BLOGWP" (close, the two wheel-step buttons, the rows' voice-mark plates and the
// four step marks 1, 2, 4, 8 at (88, 521 + 20 k)) and the scroll bar's thumb "BLOGBAR".
#pragma once
#include <string>

namespace gamekit {

// Writes them as folder/CG/<NAME>.IAF.
bool WriteBacklogPictures(const std::string& folder);

}  // namespace gamekit
