// The picture viewer's buttons in our own art: the column's background "CGNext_BASE" (64 x 80,
// the four buttons at rest, labelled in Japanese) and the hover sheet "CGNext_Btn" (64 x 80,
// back at y 0, save at 20, automatic at 40, next at 60, each 64 x 20).
#pragma once
#include <string>

#include "gamekit/picture_writer.h"

namespace gamekit {

Image ViewerBase();     // "CGNext_BASE"
Image ViewerButtons();  // "CGNext_Btn"

// Writes both as folder/CG/<name>.IAF (folder/CG made when missing).
bool WriteViewerPictures(const std::string& folder);

}  // namespace gamekit
