// Writers of sound files for tests and fixtures: RIFF WAVE images and Ogg Vorbis streams.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gamekit {

// A WAVE image with one fmt chunk (16 bytes, plus the 2-byte size and extension when
// extension is not empty) and one data chunk; trailing chunks are appended as given.
struct WavSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint16_t block_align = 0;  // 0: channels x bits / 8
  std::vector<uint8_t> extension;
  std::vector<uint8_t> trailing;  // raw bytes after the data chunk (e.g. a "LIST" chunk)
};
std::vector<uint8_t> WriteWav(const WavSpec& spec, const std::vector<uint8_t>& data);
// Plain PCM WAVE of the given format.
std::vector<uint8_t> WritePcmWav(uint32_t rate, uint16_t bits, uint16_t channels, const std::vector<uint8_t>& data);

// Encodes interleaved 16-bit samples to an Ogg Vorbis stream (libvorbisenc, quality 0.4, fixed
// serial number so the bytes are the same on every run).
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& interleaved, uint32_t rate, uint16_t channels);

// Test signals: a sine of the given frequency and amplitude, frames x channels samples.
std::vector<int16_t> Sine(uint32_t frames, uint16_t channels, uint32_t rate, double hz, int amplitude);

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace gamekit
