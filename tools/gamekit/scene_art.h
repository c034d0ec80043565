// The scene pictures of the demo and the scene tests, in our own generated art (no text):
// the plain "BLACK" and "WHITE" backgrounds, two backgrounds of one family ("BGHILL1" by day,
// "BGHILL2" at dusk; their first six letters agree), one of another ("BGROOM1", a room), and three
// masked standing figures ("STAND_A", "STAND_B", "STAND_C") placed to stand at the bottom centre
// of the screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/picture_writer.h"

namespace gamekit {

constexpr int32_t kFigureWidth = 220;
constexpr int32_t kFigureHeight = 480;

enum class Backdrop { kHillDay, kHillDusk, kRoom };
Image BackdropImage(Backdrop which, int32_t width, int32_t height);
// Figure k (0, 1, 2): a masked figure, each in its own colours and shape.
Image FigureImage(int k);

// The scene picture names, in the order WriteScenePictures writes them.
const std::vector<std::string>& ScenePictureNames();

// Writes every scene picture as folder/CG/<NAME>.IAF (folder/CG must exist); the figures carry
// placement words that centre them on a width x height screen, standing on its bottom edge.
bool WriteScenePictures(const std::string& folder, int32_t width = 800, int32_t height = 600);

}  // namespace gamekit
