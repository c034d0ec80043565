/*
 * Wraps zlib's one-call functions and libpng's simplified API in vector-based helpers. The
 * encoders prepare the input and return an empty vector on failure; the decoders fill a buffer the
 * caller has already sized, so a timed loop can reuse it without allocating.
 */
#include "reference_codecs.h"

#include <png.h>
#include <zlib.h>

namespace side {

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
  uLongf n = compressBound(data.size());
  std::vector<uint8_t> out(n);
  if (compress2(out.data(), &n, data.data(), data.size(), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
  out.resize(n);
  return out;
}

bool ZlibInflate(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out) {
  // Capacity going in, bytes written coming out: a stream that is too long fails in uncompress,
  // one that is too short fails the comparison with out.size().
  uLongf n = out.size();
  return uncompress(out.data(), &n, packed.data(), packed.size()) == Z_OK && n == out.size();
}

std::vector<uint8_t> PngEncodeBgra(const uint8_t* bgra, int w, int h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With a null buffer this call only computes the size needed for the second.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bgra, w * 4, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bgra, w * 4, nullptr)) return {};
  out.resize(size);
  return out;
}

bool PngDecodeBgra(const std::vector<uint8_t>& png, std::vector<uint8_t>& out, int w, int h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  image.format = PNG_FORMAT_BGRA;
  // Checked before any pixel is written. Returning here skips png_image_finish_read, which would
  // have released the reader, so png_image_free has to.
  if (static_cast<int>(image.width) != w || static_cast<int>(image.height) != h ||
      out.size() < static_cast<size_t>(w) * h * 4) {
    png_image_free(&image);
    return false;
  }
  return png_image_finish_read(&image, nullptr, out.data(), w * 4, nullptr) != 0;
}

}  // namespace side
