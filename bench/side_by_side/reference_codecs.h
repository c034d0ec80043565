// The field's reference codecs for the anchors: zlib's inflate and libpng's decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace side {

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data);
// Inflates into out (its size is the expected size); false on any error.
bool ZlibInflate(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out);

// A PNG (8-bit RGBA, libpng's default compression) of w x h B, G, R, A pixels.
std::vector<uint8_t> PngEncodeBgra(const uint8_t* bgra, int w, int h);
// Decodes a PNG into B, G, R, A rows (w * 4 bytes apart); false on any error or another size.
bool PngDecodeBgra(const std::vector<uint8_t>& png, std::vector<uint8_t>& out, int w, int h);

}  // namespace side
