// The ending of the demo in our own generated art and sound: the staff roll's pictures as loose
// records and the music tracks, each a short synthesized piece.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/picture_writer.h"

namespace gamekit {

// The staff roll's pictures, "CG\ED01" and "CG\ED02" (the roll opens "<name>.IAF").
constexpr int kEndingPictures = 2;
Image EndingImage(int k, int32_t width, int32_t height);
bool WriteEndingPictures(const std::string& folder, int32_t width = 800, int32_t height = 600);

// Music track n (1..18): a few seconds of a melody of its own over a soft chord, stereo 44.1 kHz.
constexpr int kMusicTracks = 18;
std::vector<int16_t> MusicSamples(int n, double seconds);
// Writes tracks 1..count as folder/MUS/<prefix>M%03d.ogg (the folder made when missing).
bool WriteMusicTracks(const std::string& folder, const std::string& prefix = "",
                      int count = kMusicTracks, double seconds = 3.0);

}  // namespace gamekit
