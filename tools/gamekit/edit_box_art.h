// The text-entry box's picture in our own art: "EDBXBG", 236 x 20, an opaque dark field with a
// light rim, on which the typed comment is drawn.
#pragma once
#include <string>

namespace gamekit {

// Writes CG\EDBXBG.IAF into folder (its CG folder must exist).
bool WriteEditBoxPicture(const std::string& folder);

}  // namespace gamekit
