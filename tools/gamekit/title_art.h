// The title menu's pictures in our own generated art: the background "TITLE" (the night sky over
// the hill with the game's title drawn in) and the item sheet "TITLEMENU", kTitleItemWidth x
// kTitleItemHeight per item: the items at rest stacked from the top, then the same items lit, in
// the order the picture menu cuts them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/picture_writer.h"

namespace gamekit {

constexpr int32_t kTitleItemWidth = 216;
constexpr int32_t kTitleItemHeight = 48;

// title and subtitle are UTF-8; without a Japanese font the picture is written without them.
Image TitleBackground(int32_t width, int32_t height, const std::string& title,
                      const std::string& subtitle);
// One row per label at rest, then one per label lit.
Image TitleMenuSheet(const std::vector<std::string>& labels);

// Writes folder/CG/TITLE.IAF and folder/CG/TITLEMENU.IAF (folder/CG must exist).
bool WriteTitlePictures(const std::string& folder, int32_t width, int32_t height,
                        const std::string& title, const std::string& subtitle,
                        const std::vector<std::string>& labels);

}  // namespace gamekit
