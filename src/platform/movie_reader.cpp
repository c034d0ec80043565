// The container reader over FFmpeg: our own I/O, the accepted demuxers, the two decoders and the
// queues between them, scaling and resampling.
#include "platform/movie_reader.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>

#include "platform/ffmpeg_api.h"

namespace plat {
namespace {

// Only called once Open has found the libraries loaded.
const FfmpegApi& F() { return *Ffmpeg(); }

constexpr int kIoBufferBytes = 32768;
// Audio frames beyond this channel count or the rate below are skipped in ReceiveAudio; the stream
// itself goes on.
constexpr int kMaxAudioChannels = 8;
constexpr int kMaxAudioRate = 384000;
constexpr int kMaxStreams = 32;
constexpr int64_t kProbeBytes = 4 << 20;

// One stream's decoder with the packets waiting for it. It is live from OpenDecoder until its last
// frame is taken. At the end of the file flushed is set first, and ended follows once the decoder
// has handed out the frames it still held.
struct StreamDecoder {
  int index = -1;
  AVCodecContext* ctx = nullptr;
  AVRational tb{1, 1000};
  // Owns its packets: ReadOne allocates them, and Feed or ClearQueue frees them.
  std::deque<AVPacket*> queue;
  // Sum of the sizes in queue; each push and pop has to adjust it, or QueueFull judges wrongly.
  size_t queued_bytes = 0;
  bool flushed = false;  // the end of its packets was sent
  bool ended = false;    // its last frame was taken (or it was dropped)
  // Time of the latest output; INT64_MIN means there was none yet.
  int64_t last_ms = INT64_MIN;

  bool Live() const { return ctx != nullptr && !ended; }
  bool QueueFull() const {
    // Tested before a read, so the last packet may carry the total past the limit: just under 32
    // MiB plus one packet of up to 16 MiB.
    return queue.size() >= kMovieMaxQueuedPackets || queued_bytes >= kMovieMaxQueuedBytes;
  }
  void ClearQueue() {
    for (AVPacket* p : queue) F().av_packet_free(&p);
    queue.clear();
    queued_bytes = 0;
  }
  void Free() {
    ClearQueue();
    F().avcodec_free_context(&ctx);
  }
  // Milliseconds from the container's start, kept in order and without long jumps.
  int64_t Place(int64_t ms, int64_t fallback) {
    // The stream gave no time stamp, so the caller's estimate is used.
    if (ms == INT64_MIN) ms = fallback;
    // The first output is measured from 0, later ones from the output before them.
    const int64_t lo = last_ms == INT64_MIN ? 0 : last_ms;
    // After an output at 1000 ms, a stamp of 900 becomes 1000 and one of 5000 becomes 3000.
    ms = std::clamp<int64_t>(ms, lo, lo + kMovieMaxGapMs);
    last_ms = ms;
    return ms;
  }
};

int ReadBytes(void* opaque, uint8_t* buf, int n);
int64_t SeekBytes(void* opaque, int64_t offset, int whence);

// Every file or address the container would open besides its own bytes.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

void QuietLibraries() {
  // The log level belongs to the whole process, so it is set once however many readers are opened.
  static std::once_flag once;
  std::call_once(once, [] { F().av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

// Everything behind one reader. Packets go from fmt through pkt into a stream's queue, then into
// its decoder, and come out in vframe or aframe. Next drives these steps; the methods here each do
// one of them.
struct MovieReader::Impl {
  std::unique_ptr<MovieBytes> bytes;
  std::atomic<bool>* interrupted = nullptr;
  AVIOContext* avio = nullptr;
  AVFormatContext* fmt = nullptr;
  StreamDecoder video, audio;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* pkt = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  // The layout, rate and format of the input that swr was built for; ResamplerFor compares each
  // frame with them.
  AVChannelLayout swr_layout{};
  int swr_rate = 0;
  int swr_format = -1;
  bool eof = false;
  // Packets read since the last output, dropped ones included; any video or audio output sets it
  // back to 0.
  int fruitless = 0;
  int64_t start_ms = 0;
  uint32_t frame_ms = 40;
  // Audio is timed from its first output plus the samples produced since, not from each frame's
  // own stamp.
  int64_t audio_start_ms = INT64_MIN;
  int64_t audio_samples = 0;

  ~Impl() {
    video.Free();
    audio.Free();
    F().av_frame_free(&vframe);
    F().av_frame_free(&aframe);
    F().av_packet_free(&pkt);
    F().sws_freeContext(sws);
    F().swr_free(&swr);
    F().av_channel_layout_uninit(&swr_layout);
    // The format context goes before the I/O context it reads through. With custom I/O, closing it
    // leaves avio to us.
    F().avformat_close_input(&fmt);
    // FFmpeg may have replaced the buffer given in Open, so the current one is freed through avio,
    // and before avio itself.
    if (avio != nullptr) F().av_freep(&avio->buffer);
    F().avio_context_free(&avio);
  }

  bool Interrupted() const { return interrupted != nullptr && interrupted->load(); }

  int64_t ToMs(int64_t pts, AVRational tb) const {
    // INT64_MIN passes "no time stamp" on to Place, which then takes its fallback.
    if (pts == AV_NOPTS_VALUE) return INT64_MIN;
    return F().av_rescale_q(pts, tb, AVRational{1, 1000}) - start_ms;
  }

  // On failure ctx is null again, so Open can try a later stream of the same kind.
  bool OpenDecoder(StreamDecoder& d, int index, const AVCodec* codec) {
    AVStream* st = fmt->streams[index];
    d.ctx = F().avcodec_alloc_context3(codec);
    if (d.ctx == nullptr || F().avcodec_parameters_to_context(d.ctx, st->codecpar) < 0) {
      F().avcodec_free_context(&d.ctx);
      return false;
    }
    d.ctx->thread_count = 1;
    // 4096 * 4096 = 16777216 pixels. This bounds the area inside the decoder; ReceiveVideo still
    // checks each side, as a long thin frame could pass here.
    d.ctx->max_pixels = int64_t{kMovieMaxSide} * kMovieMaxSide;
    d.ctx->pkt_timebase = st->time_base;
    if (F().avcodec_open2(d.ctx, codec, nullptr) < 0) {
      F().avcodec_free_context(&d.ctx);
      return false;
    }
    d.index = index;
    d.tb = st->time_base;
    return true;
  }

  // 1 a frame was taken, 0 the decoder needs a packet, -1 it has ended.
  int ReceiveVideo() {
    for (;;) {
      const int r = F().avcodec_receive_frame(video.ctx, vframe);
      // EAGAIN means the decoder wants input. The caller may then send a packet, which the decoder
      // has room for at this point.
      if (r == AVERROR(EAGAIN)) {
        if (!video.flushed) return 0;
        video.ended = true;  // flushed and still asking for input: nothing more will come
        return -1;
      }
      if (r < 0) {
        video.ended = true;
        return -1;
      }
      if (vframe->width <= 0 || vframe->height <= 0 || vframe->width > kMovieMaxSide ||
          vframe->height > kMovieMaxSide || vframe->format < 0 || vframe->data[0] == nullptr) {
        continue;  // a frame we do not show
      }
      // A frame without a stamp is put one nominal frame after the last one: 1000 ms gives 1040 at
      // 25 frames per second.
      const int64_t fallback = video.last_ms == INT64_MIN ? 0 : video.last_ms + frame_ms;
      // The result stays in video.last_ms, where Next picks it up. The picture stays in vframe
      // until the next receive, so ScaleVideo has to run before that.
      video.Place(ToMs(vframe->best_effort_timestamp, video.tb), fallback);
      fruitless = 0;
      return 1;
    }
  }

  // Keeps the resampler while the input format stays the same and rebuilds it when a stream
  // changes format midway. On failure swr is null, so the next frame tries again.
  bool ResamplerFor(const AVFrame* f) {
    if (swr != nullptr && swr_rate == f->sample_rate && swr_format == f->format &&
        F().av_channel_layout_compare(&swr_layout, &f->ch_layout) == 0) {
      return true;
    }
    F().swr_free(&swr);
    F().av_channel_layout_uninit(&swr_layout);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (F().swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kMovieAudioRate, const_cast<AVChannelLayout*>(&f->ch_layout),
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
        F().swr_init(swr) < 0 || F().av_channel_layout_copy(&swr_layout, &f->ch_layout) < 0) {
      F().swr_free(&swr);
      return false;
    }
    swr_rate = f->sample_rate;
    swr_format = f->format;
    return true;
  }

  // As ReceiveVideo; the samples go to the end of pcm.
  int ReceiveAudio(std::vector<uint8_t>* pcm, int64_t* pts_ms) {
    for (;;) {
      const int r = F().avcodec_receive_frame(audio.ctx, aframe);
      if (r == AVERROR(EAGAIN)) {
        if (!audio.flushed) return 0;
        audio.ended = true;
        return -1;
      }
      if (r < 0) {
        audio.ended = true;
        return -1;
      }
      const AVFrame* f = aframe;
      if (f->nb_samples <= 0 || f->ch_layout.nb_channels < 1 ||
          f->ch_layout.nb_channels > kMaxAudioChannels || f->sample_rate < 1 ||
          f->sample_rate > kMaxAudioRate || !ResamplerFor(f)) {
        continue;
      }
      // An upper bound, counting samples the resampler still holds; the real number is known only
      // after the conversion.
      const int room = F().swr_get_out_samples(swr, f->nb_samples);
      // 1 << 22 samples of 4 bytes are 16 MiB, the most one frame may add to pcm.
      if (room <= 0 || room > (1 << 22)) continue;
      const size_t old = pcm->size();
      pcm->resize(old + static_cast<size_t>(room) * kMovieAudioFrameBytes);
      uint8_t* out = pcm->data() + old;
      const int got = F().swr_convert(swr, &out, room, const_cast<const uint8_t**>(f->extended_data),
                                  f->nb_samples);
      if (got <= 0) {
        // Nothing came out, so pcm goes back to its old length and the caller sees no empty space
        // at its end.
        pcm->resize(old);
        continue;
      }
      pcm->resize(old + static_cast<size_t>(got) * kMovieAudioFrameBytes);
      // Only the first output takes its time from the stream. With a start of 200 ms, the output
      // that follows 22050 samples is at 200 + 22050 * 1000 / 44100 = 700 ms.
      if (audio_start_ms == INT64_MIN) {
        audio_start_ms = audio.Place(ToMs(f->best_effort_timestamp, audio.tb), 0);
      }
      *pts_ms = audio_start_ms + audio_samples * 1000 / kMovieAudioRate;
      // Added after the time was worked out, since that time is the one of the first sample in
      // this output.
      audio_samples += got;
      fruitless = 0;
      return 1;
    }
  }

  // Called when the decoder has just asked for input. False means the queue is empty and a packet
  // has to be read.
  bool Feed(StreamDecoder& d) {
    if (d.queue.empty()) return false;
    AVPacket* p = d.queue.front();
    d.queue.pop_front();
    d.queued_bytes -= static_cast<size_t>(p->size);
    F().avcodec_send_packet(d.ctx, p);  // a packet the decoder refuses is dropped
    F().av_packet_free(&p);
    return true;
  }

  void Flush(StreamDecoder& d) {
    if (d.flushed) return;
    // A null packet tells the decoder that no more input comes, so it gives out the frames it
    // still holds. It is sent once.
    F().avcodec_send_packet(d.ctx, nullptr);
    d.flushed = true;
  }

  enum class Read { kPacket, kFull, kEnd };
  Read ReadOne() {
    // Checked before reading, because a packet once read would have no place to wait. A stream
    // that ended or was dropped cannot block the others.
    if ((video.Live() && video.QueueFull()) || (audio.Live() && audio.QueueFull())) return Read::kFull;
    if (Interrupted() || fruitless >= kMovieMaxFruitlessPackets) {
      // Ends the reading only: packets already queued can still be decoded.
      eof = true;
      return Read::kEnd;
    }
    const int r = F().av_read_frame(fmt, pkt);
    if (r < 0) {
      eof = true;
      return Read::kEnd;
    }
    ++fruitless;
    // Stays null for streams that are not played, or no longer, and their packets are dropped.
    StreamDecoder* d = nullptr;
    if (pkt->stream_index == video.index && video.Live() && !video.flushed) d = &video;
    if (pkt->stream_index == audio.index && audio.Live() && !audio.flushed) d = &audio;
    if (d == nullptr || pkt->size <= 0 || static_cast<size_t>(pkt->size) > kMovieMaxPacketBytes) {
      F().av_packet_unref(pkt);
      return Read::kPacket;
    }
    AVPacket* q = F().av_packet_alloc();
    if (q == nullptr) {
      F().av_packet_unref(pkt);
      return Read::kPacket;
    }
    // Hands the data to q without copying and leaves pkt blank for the next read.
    F().av_packet_move_ref(q, pkt);
    d->queued_bytes += static_cast<size_t>(q->size);
    d->queue.push_back(q);
    return Read::kPacket;
  }
};

namespace {

int ReadBytes(void* opaque, uint8_t* buf, int n) {
  auto* impl = static_cast<MovieReader::Impl*>(opaque);
  // Checked at each read, so Interrupt takes effect inside long demuxer calls too.
  if (impl->Interrupted()) return AVERROR_EXIT;
  const int got = impl->bytes->Read(buf, n);
  if (got < 0) return AVERROR(EIO);
  // FFmpeg expects AVERROR_EOF at the end; a plain 0 is not a valid answer from a read callback.
  return got == 0 ? AVERROR_EOF : got;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* impl = static_cast<MovieReader::Impl*>(opaque);
  MovieBytes& b = *impl->bytes;
  // AVSEEK_FORCE is a flag mixed into whence and would spoil the comparisons below.
  whence &= ~AVSEEK_FORCE;
  const int64_t size = b.Size();
  // A question about the size; the position must not move.
  if (whence == AVSEEK_SIZE) return size >= 0 ? size : AVERROR(ENOSYS);
  int64_t target = offset;
  if (whence == SEEK_CUR) target = b.Position() + offset;
  else if (whence == SEEK_END) target = size >= 0 ? size + offset : -1;
  else if (whence != SEEK_SET) return AVERROR(EINVAL);
  if (target < 0 || !b.SeekTo(target)) return AVERROR(EINVAL);
  return target;
}

int InterruptCheck(void* opaque) {
  return static_cast<MovieReader::Impl*>(opaque)->Interrupted() ? 1 : 0;
}

uint32_t FrameMs(const AVStream* st) {
  // The average rate is tried first, then r_frame_rate, and 40 ms if neither gives 5 to 1000 ms. A
  // rate of 30000/1001 gives 1000 * 1001 / 30000, rounded to 33.
  for (AVRational r : {st->avg_frame_rate, st->r_frame_rate}) {
    if (r.num > 0 && r.den > 0) {
      const int64_t ms = F().av_rescale(1000, r.den, r.num);
      if (ms >= 5 && ms <= 1000) return static_cast<uint32_t>(ms);
    }
  }
  return 40;
}

bool DeclaresTooLarge(const AVCodecParameters* par) {
  // A size of 0 passes, as the headers may not know it yet.
  return par->codec_type == AVMEDIA_TYPE_VIDEO &&
         (par->width > kMovieMaxSide || par->height > kMovieMaxSide || par->width < 0 || par->height < 0);
}

}  // namespace

std::unique_ptr<MovieReader> MovieReader::Open(std::unique_ptr<MovieBytes> bytes, MovieError* error) {
  // Each refusal after the reader is made leaves through here, and the local reader then frees
  // whatever was set up.
  auto fail = [error](MovieError e) {
    if (error != nullptr) *error = e;
    return std::unique_ptr<MovieReader>();
  };
  if (!bytes) return fail(MovieError::kNotFound);
  if (Ffmpeg() == nullptr) return fail(MovieError::kNoDecoder);
  QuietLibraries();
  std::unique_ptr<MovieReader> reader(new MovieReader());
  reader->impl_ = std::make_unique<Impl>();
  Impl& m = *reader->impl_;
  m.bytes = std::move(bytes);
  m.interrupted = &reader->interrupted_;
  m.vframe = F().av_frame_alloc();
  m.aframe = F().av_frame_alloc();
  m.pkt = F().av_packet_alloc();
  auto* buffer = static_cast<uint8_t*>(F().av_malloc(kIoBufferBytes));
  if (buffer == nullptr || m.vframe == nullptr || m.aframe == nullptr || m.pkt == nullptr) {
    F().av_free(buffer);
    return fail(MovieError::kUnreadable);
  }
  // From here on the buffer belongs to avio, unless this call fails; then it is freed by hand
  // below.
  m.avio = F().avio_alloc_context(buffer, kIoBufferBytes, 0, &m, ReadBytes, nullptr, SeekBytes);
  m.fmt = F().avformat_alloc_context();
  if (m.avio == nullptr || m.fmt == nullptr) {
    if (m.avio == nullptr) F().av_free(buffer);
    return fail(MovieError::kUnreadable);
  }
  m.fmt->pb = m.avio;
  m.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  m.fmt->io_open = RefuseNestedOpen;
  m.fmt->interrupt_callback = AVIOInterruptCB{InterruptCheck, &m};
  m.fmt->probesize = kProbeBytes;
  // Counted in microseconds: five seconds of the movie at most.
  m.fmt->max_analyze_duration = 5 * int64_t{AV_TIME_BASE};
  m.fmt->max_streams = kMaxStreams;
  // Duplicated with FFmpeg's allocator because the format context frees both lists itself.
  m.fmt->format_whitelist = F().av_strdup(kMovieDemuxers);
  m.fmt->protocol_whitelist = F().av_strdup("none");
  // On failure this call frees the context and sets m.fmt to null, so the destructor does not free
  // it twice.
  if (F().avformat_open_input(&m.fmt, "", nullptr, nullptr) < 0) return fail(MovieError::kNotAMovie);
  // What the headers declare is checked before any decoder sees it (the analysis below may take
  // the size from the first frames instead).
  for (unsigned i = 0; i < m.fmt->nb_streams; ++i) {
    if (DeclaresTooLarge(m.fmt->streams[i]->codecpar)) return fail(MovieError::kTooLarge);
  }
  F().avformat_find_stream_info(m.fmt, nullptr);  // a movie it cannot fully analyse may still play

  // start_time is in microseconds. ToMs subtracts the result, so a movie that starts at 1500000
  // has its first frame near 0 ms.
  m.start_ms = m.fmt->start_time != AV_NOPTS_VALUE ? m.fmt->start_time / 1000 : 0;
  MovieInfo& info = reader->info_;
  bool too_large = false;
  for (unsigned i = 0; i < m.fmt->nb_streams; ++i) {
    const AVStream* st = m.fmt->streams[i];
    const AVCodecParameters* par = st->codecpar;
    // Cover art counts as a video stream and would otherwise take the place of the real video.
    if ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) continue;
    const AVCodec* codec = F().avcodec_find_decoder(par->codec_id);
    if (codec == nullptr) continue;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && m.video.ctx == nullptr) {
      // Checked again because the analysis above may have changed the size.
      if (DeclaresTooLarge(par)) {
        too_large = true;
        continue;
      }
      if (!m.OpenDecoder(m.video, static_cast<int>(i), codec)) continue;
      info.has_video = true;
      info.width = par->width;
      info.height = par->height;
      m.frame_ms = info.frame_ms = FrameMs(st);
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && m.audio.ctx == nullptr) {
      if (m.OpenDecoder(m.audio, static_cast<int>(i), codec)) info.has_audio = true;
    }
  }
  // Refuses the whole movie even if another of its streams was opened.
  if (too_large) return fail(MovieError::kTooLarge);
  if (!info.has_video && !info.has_audio) return fail(MovieError::kNothingPlayable);
  if (m.fmt->duration != AV_NOPTS_VALUE && m.fmt->duration > 0) info.duration_ms = m.fmt->duration / 1000;
  reader->out_w_ = info.width;
  reader->out_h_ = info.height;
  if (error != nullptr) *error = MovieError::kNone;
  return reader;
}

MovieReader::~MovieReader() = default;

bool MovieReader::SetOutputSize(int width, int height) {
  if (width < 1 || height < 1 || width > kMovieMaxSide || height > kMovieMaxSide) return false;
  out_w_ = width;
  out_h_ = height;
  return true;
}

void MovieReader::DropAudio() {
  Impl& m = *impl_;
  m.audio.ClearQueue();
  // The stream is no longer live, so ReadOne drops its packets and its queue cannot fill up again.
  m.audio.ended = true;
}

// Each pass takes finished output first, then feeds a waiting packet, and reads from the file only
// when the hungry decoders have empty queues. Video is asked before audio, so it wins when both
// are ready.
MovieOutput MovieReader::Next(bool want_video, bool want_audio, std::vector<uint8_t>* pcm) {
  Impl& m = *impl_;
  bool v = want_video && m.video.Live();
  bool a = want_audio && pcm != nullptr && m.audio.Live();
  // Every pass reads a packet, feeds one or takes an output; reads are bounded by the fruitless
  // count, so this only guards against a decoder that neither ends nor takes input.
  for (int pass = 0; pass < 4 * kMovieMaxFruitlessPackets + 64; ++pass) {
    if (m.Interrupted()) return MovieOutput::kEnd;
    // -1 stands for "not asked"; only 0, a decoder that wants input, leads to feeding or flushing
    // below.
    int sv = -1, sa = -1;
    if (v) {
      sv = m.ReceiveVideo();
      if (sv == 1) {
        video_pts_ms_ = m.video.last_ms;
        return MovieOutput::kVideo;
      }
      if (sv < 0) v = false;
    }
    if (a) {
      sa = m.ReceiveAudio(pcm, &audio_pts_ms_);
      if (sa == 1) return MovieOutput::kAudio;
      if (sa < 0) a = false;
    }
    if (!v && !a) break;
    if (sv == 0 && m.Feed(m.video)) continue;
    if (sa == 0 && m.Feed(m.audio)) continue;
    // The queues of the hungry streams are empty here, so the flush cannot overtake a packet still
    // waiting.
    if (m.eof) {
      if (sv == 0) m.Flush(m.video);
      if (sa == 0) m.Flush(m.audio);
      continue;
    }
    // A full queue belongs to a kind the caller is not taking; it has to ask for that kind before
    // reading can go on. At the end of the file the next pass flushes instead.
    if (m.ReadOne() == Impl::Read::kFull) return MovieOutput::kIdle;
  }
  // The kinds asked for are done; kIdle while another one still has frames.
  return !m.video.Live() && !m.audio.Live() ? MovieOutput::kEnd : MovieOutput::kIdle;
}

bool MovieReader::ScaleVideo(uint8_t* dst, int pitch) {
  Impl& m = *impl_;
  const AVFrame* f = m.vframe;
  // Each pixel takes 4 bytes, so a shorter pitch would make the rows overlap.
  if (dst == nullptr || f->data[0] == nullptr || out_w_ < 1 || out_h_ < 1 || pitch < out_w_ * 4) return false;
  // Reuses the scaler while sizes and format stay the same, and replaces it when a frame or the
  // output size changes.
  m.sws = F().sws_getCachedContext(m.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), out_w_,
                               out_h_, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (m.sws == nullptr) return false;
  // BGRA is a packed format: one plane and one stride are used, the others stay empty.
  uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
  int strides[4] = {pitch, 0, 0, 0};
  return F().sws_scale(m.sws, f->data, f->linesize, 0, f->height, planes, strides) > 0;
}

}  // namespace plat
