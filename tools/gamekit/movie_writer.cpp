/*
 * Makes small test movies in memory by encoding generated pictures and sound with FFmpeg and
 * muxing them into a byte buffer. WriteMovie opens the encoders, writes the header, feeds the
 * stream that is behind in time, flushes both encoders and writes the trailer, in that order. A
 * frame's number can be drawn as a row of light and dark blocks and read back from a decoded
 * picture, which tells which frame is showing. The other functions make odd inputs: cut movies,
 * AVI files without streams or with huge sizes, noise, and lists that name another file.
 */
#include "gamekit/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace gamekit {
namespace {

constexpr int kRate = 44100;

// A growing buffer the muxer writes and seeks in.
struct MemoryOut {
  std::vector<uint8_t> data;
  size_t pos = 0;
};

// Writes at the current position and grows the buffer only when the write passes its end. After a
// seek back, the muxer can thus patch sizes in the header without losing what follows.
int WriteOut(void* opaque, uint8_t* buf, int n) {  // (the 5.1 signature is not const)
  auto* m = static_cast<MemoryOut*>(opaque);
  if (m->pos + n > m->data.size()) m->data.resize(m->pos + n);
  std::memcpy(m->data.data() + m->pos, buf, n);
  m->pos += n;
  return n;
}

int64_t SeekOut(void* opaque, int64_t offset, int whence) {
  auto* m = static_cast<MemoryOut*>(opaque);
  // The force flag may be combined with any mode, so it is removed before the mode is compared.
  whence &= ~AVSEEK_FORCE;
  // A size query returns the length and leaves the position alone.
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(m->data.size());
  int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<int64_t>(m->pos);
  if (whence == SEEK_END) target += static_cast<int64_t>(m->data.size());
  if (target < 0) return -1;
  // The position may lie beyond the end; the next write then resizes the buffer, which fills the
  // gap with zeros.
  m->pos = static_cast<size_t>(target);
  return target;
}

// Owns the codec context and the frame. The stream belongs to the muxer context and is released
// with it. Both free calls accept null, so an encoder that was never opened can be destroyed too.
struct Encoder {
  AVCodecContext* ctx = nullptr;
  AVStream* st = nullptr;
  AVFrame* frame = nullptr;
  ~Encoder() {
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
  }
};

// Sends one frame and writes every packet the encoder has ready. A null frame starts the flush:
// the encoder then gives up its delayed packets until it reports the end.
bool Drain(AVFormatContext* oc, Encoder& e, const AVFrame* frame) {
  if (avcodec_send_frame(e.ctx, frame) < 0) return false;
  AVPacket* pkt = av_packet_alloc();
  bool ok = true;
  for (;;) {
    const int r = avcodec_receive_packet(e.ctx, pkt);
    // EAGAIN means the encoder wants another frame first, which is the normal end of a call, not a
    // failure.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) {
      ok = false;
      break;
    }
    // The muxer may pick another time base for the stream when it writes the header, so the
    // encoder's timestamps have to be converted.
    av_packet_rescale_ts(pkt, e.ctx->time_base, e.st->time_base);
    pkt->stream_index = e.st->index;
    if (av_interleaved_write_frame(oc, pkt) < 0) ok = false;
  }
  av_packet_free(&pkt);
  return ok;
}

// Opens the configured encoder and its stream in the muxer; the frame to fill is allocated.
bool OpenStream(AVFormatContext* oc, const AVCodec* codec, Encoder* e) {
  // This has to be set before the codec is opened, because it decides whether the codec headers go
  // into the context's extra data or into the packets.
  if ((oc->oformat->flags & AVFMT_GLOBALHEADER) != 0) e->ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e->ctx, codec, nullptr) < 0) return false;
  e->st = avformat_new_stream(oc, nullptr);
  // The parameters are copied after opening, when the encoder has filled in its extra data.
  if (e->st == nullptr || avcodec_parameters_from_context(e->st->codecpar, e->ctx) < 0) return false;
  e->st->time_base = e->ctx->time_base;
  e->frame = av_frame_alloc();
  return e->frame != nullptr;
}

bool OpenVideo(AVFormatContext* oc, const MovieSpec& spec, Encoder* e) {
  const AVCodec* codec = avcodec_find_encoder(spec.format == MovieFormat::kMpegPs ? AV_CODEC_ID_MPEG1VIDEO
                                                                                 : AV_CODEC_ID_MPEG4);
  if (codec == nullptr) return false;
  e->ctx = avcodec_alloc_context3(codec);
  e->ctx->width = spec.width;
  e->ctx->height = spec.height;
  // One tick is one frame, so a frame's number can be used directly as its timestamp.
  e->ctx->time_base = AVRational{1, spec.fps};
  e->ctx->framerate = AVRational{spec.fps, 1};
  e->ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  e->ctx->gop_size = 12;
  e->ctx->max_b_frames = 0;
  e->ctx->thread_count = 1;
  // The default is a quarter bit per pixel, but at least 1.5 Mbit/s: 640 x 480 at 30 fps gives
  // 2304000, while 320 x 240 at 25 fps gives 480000 and is raised to 1500000.
  e->ctx->bit_rate = spec.video_bit_rate > 0 ? spec.video_bit_rate
                                             : std::max<int64_t>(1500000, int64_t{spec.width} * spec.height * spec.fps / 4);
  e->ctx->rc_max_rate = 0;
  if (!OpenStream(oc, codec, e)) return false;
  e->frame->format = AV_PIX_FMT_YUV420P;
  e->frame->width = spec.width;
  e->frame->height = spec.height;
  // The buffer is sized from the format, width and height set just above, so it has to be
  // allocated after them.
  return av_frame_get_buffer(e->frame, 0) >= 0;
}

bool OpenAudio(AVFormatContext* oc, const MovieSpec& spec, Encoder* e) {
  const bool mp2 = spec.format == MovieFormat::kMpegPs;
  const AVCodec* codec = avcodec_find_encoder(mp2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_PCM_S16LE);
  if (codec == nullptr) return false;
  e->ctx = avcodec_alloc_context3(codec);
  e->ctx->sample_fmt = AV_SAMPLE_FMT_S16;
  e->ctx->sample_rate = kRate;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&e->ctx->ch_layout, &stereo);
  e->ctx->time_base = AVRational{1, kRate};
  if (mp2) e->ctx->bit_rate = 192000;
  if (!OpenStream(oc, codec, e)) return false;
  e->frame->format = AV_SAMPLE_FMT_S16;
  e->frame->sample_rate = kRate;
  av_channel_layout_copy(&e->frame->ch_layout, &stereo);
  // MP2 demands a fixed number of samples per frame. PCM takes any number and reports 0, so 1024
  // is used for it.
  e->frame->nb_samples = e->ctx->frame_size > 0 ? e->ctx->frame_size : 1024;
  return av_frame_get_buffer(e->frame, 0) >= 0;
}

bool FillVideo(const MovieSpec& spec, int n, SwsContext* sws, Encoder& e) {
  Image image = SolidImage(spec.width, spec.height, 0x606060);
  if (spec.draw) {
    spec.draw(n, image);
  } else {
    DrawFrameCode(image, n);
  }
  // The encoder may still hold a reference to the previous picture's buffer; this call gives the
  // frame a buffer of its own in that case.
  if (av_frame_make_writable(e.frame) < 0) return false;
  const uint8_t* src[1] = {image.bgr.data()};
  // The rows of the image are three bytes per pixel with no padding.
  const int stride[1] = {spec.width * 3};
  sws_scale(sws, src, stride, 0, spec.height, e.frame->data, e.frame->linesize);
  e.frame->pts = n;
  return true;
}

bool FillAudio(const MovieSpec& spec, int64_t first, int64_t total, Encoder& e) {
  if (av_frame_make_writable(e.frame) < 0) return false;
  // The last frame is filled up with silence: MP2 takes whole frames only.
  const int count = e.frame->nb_samples;
  auto* out = reinterpret_cast<int16_t*>(e.frame->data[0]);
  const double amp = spec.tone_level * 32767.0;
  for (int i = 0; i < count; ++i) {
    // The tone is computed from the sample's index in the whole movie, so it runs on without a
    // jump from one frame to the next.
    const int64_t k = first + i;
    if (k >= total) {
      out[2 * i] = out[2 * i + 1] = 0;
    } else if (spec.sound) {
      spec.sound(k, out + 2 * i);
    } else {
      const auto s = static_cast<int16_t>(std::lround(amp * std::sin(2 * M_PI * spec.tone_hz * k / kRate)));
      out[2 * i] = out[2 * i + 1] = s;
    }
  }
  e.frame->pts = first;
  return true;
}

}  // namespace

std::vector<uint8_t> WriteMovie(const MovieSpec& spec) {
  av_log_set_level(AV_LOG_QUIET);
  // The size and rate limits hold for movies with sound only as well. A refused spec gives an
  // empty result, just like a failed encode.
  if ((!spec.video && !spec.audio) || spec.width < 16 || spec.height < 16 || spec.fps < 1) return {};
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, spec.format == MovieFormat::kMpegPs ? "mpeg" : "avi",
                                     nullptr) < 0) {
    return {};
  }
  MemoryOut mem;
  auto* buffer = static_cast<uint8_t*>(av_malloc(65536));
  // From here on the buffer is reached through oc->pb, since the library may replace it; the
  // clean-up below therefore frees oc->pb->buffer and not this pointer.
  oc->pb = avio_alloc_context(buffer, 65536, 1, &mem, nullptr, WriteOut, SeekOut);
  bool ok = oc->pb != nullptr;
  {
    // The inner block destroys the encoders before the muxer context is freed.
    Encoder video, audio;
    SwsContext* sws = nullptr;
    if (ok && spec.video) {
      ok = OpenVideo(oc, spec, &video);
      sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width, spec.height,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      ok = ok && sws != nullptr;
    }
    if (ok && spec.audio) ok = OpenAudio(oc, spec, &audio);
    ok = ok && avformat_write_header(oc, nullptr) >= 0;
    // A negative length means as long as the pictures: 50 frames at 25 fps give 2 seconds, or
    // 88200 samples.
    const double seconds = spec.audio_seconds >= 0 ? spec.audio_seconds : double(spec.frames) / spec.fps;
    const int64_t samples = spec.audio ? static_cast<int64_t>(seconds * kRate) : 0;
    const int frames = spec.video ? spec.frames : 0;
    int n = 0;
    int64_t s = 0;
    // Interleaved by time: the stream whose next unit starts earlier goes first.
    while (ok && (n < frames || s < samples)) {
      // Compares n / fps with s / kRate by cross-multiplying, which avoids rounding; on a tie the
      // sound goes first. At 25 fps with 1024-sample frames: sound, picture 0 (0 < 25600), sound
      // again (44100 is not below 25600), then picture 1 (44100 < 51200).
      const bool video_next = n < frames && (s >= samples || int64_t{n} * kRate < s * spec.fps);
      if (video_next) {
        ok = FillVideo(spec, n, sws, video) && Drain(oc, video, video.frame);
        ++n;
      } else {
        ok = FillAudio(spec, s, samples, audio) && Drain(oc, audio, audio.frame);
        s += audio.frame->nb_samples;
      }
    }
    // Delayed packets must be written before the trailer, which closes the file's index and sizes.
    if (ok && spec.video) ok = Drain(oc, video, nullptr);
    if (ok && spec.audio) ok = Drain(oc, audio, nullptr);
    if (ok) ok = av_write_trailer(oc) >= 0;
    sws_freeContext(sws);
  }
  if (oc->pb != nullptr) {
    // Bytes still in the I/O buffer reach mem only through this flush, so it comes before the
    // buffer is freed and the data returned.
    avio_flush(oc->pb);
    av_freep(&oc->pb->buffer);
    avio_context_free(&oc->pb);
  }
  avformat_free_context(oc);
  if (!ok) return {};
  return std::move(mem.data);
}

bool WriteMovieFile(const std::string& path, const MovieSpec& spec) {
  const std::vector<uint8_t> bytes = WriteMovie(spec);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

// Divides the width into twelfths and puts bit b into block b + 1 of the top sixth, lowest bit
// leftmost. For n = 5 the blocks 1 and 3 are light and the others dark. Bits from kFrameCodeBits
// up are lost.
void DrawFrameCode(Image& image, int n) {
  const int w = image.width, h = image.height;
  for (int b = 0; b < kFrameCodeBits; ++b) {
    const uint32_t rgb = ((n >> b) & 1) != 0 ? 0xF0F0F0 : 0x101010;
    FillRect(image, (b + 1) * w / 12, 0, w / 12, h / 6, rgb);
  }
}

int ReadFrameCode(const uint8_t* bgra, int width, int height, int pitch) {
  if (bgra == nullptr || width < 24 || height < 12) return -1;
  int n = 0;
  for (int b = 0; b < kFrameCodeBits; ++b) {
    // Samples the middle of each block, away from edges blurred by scaling or compression. At
    // width 240, block 1 covers columns 20 to 39 and is read at column 30.
    const int x = (b + 1) * width / 12 + width / 24;
    const uint8_t* p = bgra + static_cast<size_t>(height / 12) * pitch + static_cast<size_t>(x) * 4;
    // The threshold lies midway between the drawn levels 16 and 240, so coding errors do not flip
    // a bit.
    if ((p[0] + p[1] + p[2]) / 3 > 128) n |= 1 << b;
  }
  return n;
}

std::vector<uint8_t> TruncatedMovie(const std::vector<uint8_t>& movie, double keep_fraction) {
  // The fraction is limited to 0 through 1, so the cut stays inside the movie: 0.25 of 1000 bytes
  // keeps 250.
  const size_t keep = static_cast<size_t>(std::clamp(keep_fraction, 0.0, 1.0) * movie.size());
  return std::vector<uint8_t>(movie.begin(), movie.begin() + keep);
}

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

}  // namespace

std::vector<uint8_t> MovieWithoutStreams() {
  std::vector<uint8_t> v;
  PutTag(v, "RIFF");
  Put32(v, 0);
  PutTag(v, "AVI ");
  PutTag(v, "LIST");
  // The list size counts the "hdrl" tag, the eight-byte chunk head and the 56 bytes of "avih": 68.
  Put32(v, 4 + 8 + 56);
  PutTag(v, "hdrl");
  PutTag(v, "avih");
  Put32(v, 56);
  // 40000 microseconds per frame is 25 fps; the seventh value, the stream count, is 0, and the
  // picture size is 320 x 240.
  const uint32_t avih[14] = {40000, 0, 0, 0x10, 0, 0, 0, 0, 320, 240, 0, 0, 0, 0};
  for (uint32_t x : avih) Put32(v, x);
  PutTag(v, "LIST");
  Put32(v, 4);
  PutTag(v, "movi");
  PutTag(v, "idx1");
  Put32(v, 0);
  // The RIFF size leaves out the first eight bytes and is known only now: the file has 108 bytes,
  // so 100 is stored.
  Set32(v, 4, static_cast<uint32_t>(v.size() - 8));
  return v;
}

std::vector<uint8_t> MovieWithHugeSize(const std::vector<uint8_t>& avi) {
  std::vector<uint8_t> v = avi;
  constexpr uint32_t kHuge = 100000;
  // Returns the buffer's size when the tag is absent; the bounds checks below then fail and that
  // part stays unchanged.
  auto find = [&v](const char* tag, size_t from) {
    for (size_t i = from; i + 4 <= v.size(); ++i) {
      if (std::memcmp(&v[i], tag, 4) == 0) return i;
    }
    return v.size();
  };
  const size_t avih = find("avih", 0);
  if (avih + 8 + 40 <= v.size()) {
    // The chunk's data starts eight bytes after its tag; width and height are its ninth and tenth
    // 32-bit values, at 32 and 36.
    Set32(v, avih + 8 + 32, kHuge);
    Set32(v, avih + 8 + 36, kHuge);
  }
  const size_t vids = find("vids", 0);
  // Starting from "vids" skips the format chunk of a sound stream that comes earlier.
  const size_t strf = find("strf", vids);
  if (strf + 8 + 12 <= v.size()) {
    Set32(v, strf + 8 + 4, kHuge);
    Set32(v, strf + 8 + 8, kHuge);
  }
  return v;
}

std::vector<uint8_t> GarbageBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  uint32_t x = seed * 2654435761u + 1;
  // The + 1 makes seed 0 start from 1; xorshift could never leave an all-zero state.
  for (auto& b : v) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return v;
}

// The playlist's only segment is the given name, inserted unchanged.
std::string PlaylistNaming(const std::string& other_file) {
  return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-VERSION:3\n#EXTINF:10.0,\n" + other_file +
         "\n#EXT-X-ENDLIST\n";
}

// The name stands between single quotes, so it must not contain one itself.
std::string ConcatListNaming(const std::string& other_file) {
  return "ffconcat version 1.0\nfile '" + other_file + "'\n";
}

}  // namespace gamekit
