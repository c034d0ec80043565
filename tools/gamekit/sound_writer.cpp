// Writers of WAVE and Ogg Vorbis files.
#include "gamekit/sound_writer.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace gamekit {

namespace {

// Low byte first, as RIFF wants; bits above the lowest 16 are dropped.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Copies exactly four characters without the terminator, so short ids need their padding space, as
// in "fmt ".
void PutId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

}  // namespace

// The fmt body is built apart because its size must be written ahead of it. The RIFF size is known
// only at the end, so a zero holds its place and is overwritten last.
std::vector<uint8_t> WriteWav(const WavSpec& spec, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> fmt;
  // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 frames a second the byte rate is
  // 176400.
  const uint16_t align = spec.block_align ? spec.block_align : static_cast<uint16_t>(spec.channels * spec.bits / 8);
  Put16(fmt, spec.tag);
  Put16(fmt, spec.channels);
  Put32(fmt, spec.rate);
  Put32(fmt, spec.rate * align);
  Put16(fmt, align);
  Put16(fmt, spec.bits);
  if (!spec.extension.empty()) {
    Put16(fmt, static_cast<uint32_t>(spec.extension.size()));
    fmt.insert(fmt.end(), spec.extension.begin(), spec.extension.end());
  }
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  Put32(out, 0);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, static_cast<uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's own size: 3 data
  // bytes give size 3 but take up 4.
  if (fmt.size() & 1) out.push_back(0);
  PutId(out, "data");
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  out.insert(out.end(), spec.trailing.begin(), spec.trailing.end());
  // Counts everything after the id and size fields, pad bytes and trailing chunks included. A
  // 16-byte fmt and 4 data bytes make 48 bytes in all, so the field holds 40.
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);  // little-endian host
  return out;
}

// The tag stays at its default 1, which is PCM, and block_align stays 0 so that WriteWav derives
// it.
std::vector<uint8_t> WritePcmWav(uint32_t rate, uint16_t bits, uint16_t channels, const std::vector<uint8_t>& data) {
  WavSpec spec;
  spec.rate = rate;
  spec.bits = bits;
  spec.channels = channels;
  return WriteWav(spec, data);
}

// Samples go to libvorbis in runs of up to 1024 frames, come back as blocks, then packets, and
// libogg gathers those into pages that are appended to the result. The result is empty when the
// encoder refuses the rate or channel count.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, uint32_t rate, uint16_t channels) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, static_cast<long>(rate), 0.4f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x5EED);
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  // A Vorbis stream must open with these three headers in this order. The flush below forces them
  // out, so that audio data starts on a new page.
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  // The page only points into the stream's own buffers, so its bytes are copied before the next
  // libogg call.
  const auto put_page = [&] {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) put_page();

  // Samples that do not fill a last whole frame are left out.
  const size_t frames = pcm.size() / channels;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      // Writing 0 samples tells the encoder that the input has ended. 2500 frames go in as 1024,
      // 1024 and 452, and the next pass gets here; empty input does so at once.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        // Splits the interleaved samples into one buffer per channel and scales them: -32768
        // becomes -1.0 and 16384 becomes 0.5.
        for (uint16_t c = 0; c < channels; ++c) buf[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // One write may yield no block or several, so blocks, packets and pages are each drained
    // before more input is given.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          put_page();
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // Ends the loop when no page marked as the last was seen after the end of input; without it
    // the loop would go on writing 0 samples.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og) != 0) put_page();
      eos = true;
    }
  }
  // The block and the encoder state are cleared before vi, which the state refers to.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Every channel gets the same value. Nothing clamps it, so amplitude has to fit 16 bits. At rate
// 8000, 1000 Hz and amplitude 10000, frame 2 is the peak, 10000.
std::vector<int16_t> Sine(uint32_t frames, uint16_t channels, uint32_t rate, double hz, int amplitude) {
  std::vector<int16_t> v(static_cast<size_t>(frames) * channels);
  for (uint32_t i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2 * std::numbers::pi * hz * i / rate);
    for (uint16_t c = 0; c < channels; ++c) v[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lround(s));
  }
  return v;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed first, so that happens even after a short write, and an error that shows
  // only on closing also gives false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace gamekit
