// The save and load screens' pictures, in our own art, laid out from the screens' tables
// (screens/save_load_layout.h): the list page "SVLD1", the grid's slot page "SVLD2" and quick page
// "SVLD3" (slot frames on a dark page), and the button sheet "SVLDB" (every button's rest, hover,
// on and greyed looks, the empty grid cell, the mode captions, and the greyed Save, Load and quick
// looks where the settings screens take them). The demo writes these after the settings pictures:
// this "SVLDB" replaces theirs and keeps the pieces they use.
#pragma once
#include <string>

namespace gamekit {

// Writes them as folder/CG/<NAME>.IAF (folder/CG must exist). Labels need the platform's Japanese
// fonts; without them the pieces are written unlabelled.
bool WriteSaveLoadPictures(const std::string& folder);

}  // namespace gamekit
