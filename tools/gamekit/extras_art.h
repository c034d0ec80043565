// The extras menus' pictures in our own generated art: the gallery's and the scene list's
// backgrounds "MENUCG00" and "MENUH00", their button sheet "MENUXB" (every piece at its source:
// resting and hover looks of the buttons with their Japanese labels, the page digits at
// ((p - 1) x 24, 328), the locked placeholder at (120, 288)), the page pictures "MenuCG%d1"
// (600 x 576, a thumbnail per cell) and "MenuH%d1", and the music room's "MENUBGM" and
// "MENUBGMB" (the track looks in two columns with their Japanese titles, the buttons' labels).
#pragma once
#include <cstdint>
#include <string>

#include "gamekit/picture_writer.h"

namespace gamekit {

Image ExtrasSheet();          // "MENUXB"
Image GalleryPage(int page);  // "MenuCG%d1"
Image ScenePage(int page);    // "MenuH%d1"
Image MusicSheet();           // "MENUBGMB"

// Writes every extras picture as folder/CG/<NAME>.IAF (folder/CG made when missing).
bool WriteExtrasPictures(const std::string& folder);

}  // namespace gamekit
