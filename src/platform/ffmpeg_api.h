// FFmpeg's libraries are loaded on the first movie, not at start-up: they and the hundred codec
// libraries they pull in would otherwise be mapped and relocated before the first frame of every
// run, movie or not. The reader calls them through this table.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace plat {

#define PLAT_FFMPEG_FUNCTIONS(X)                                                                   \
  X(av_channel_layout_compare) X(av_channel_layout_copy) X(av_channel_layout_uninit)               \
  X(av_frame_alloc) X(av_frame_free) X(av_free) X(av_freep) X(av_log_set_level) X(av_malloc)       \
  X(av_rescale) X(av_rescale_q) X(av_strdup)                                                       \
  X(av_packet_alloc) X(av_packet_free) X(av_packet_move_ref) X(av_packet_unref)                    \
  X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_free_context) X(avcodec_open2)       \
  X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)                 \
  X(av_read_frame) X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info)  \
  X(avformat_open_input) X(avio_alloc_context) X(avio_context_free)                                \
  X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)             \
  X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

struct FfmpegApi {
#define PLAT_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  PLAT_FFMPEG_FUNCTIONS(PLAT_FFMPEG_MEMBER)
#undef PLAT_FFMPEG_MEMBER
};

// The table, loading the libraries the first time (from any thread); null when one of them or
// one of its functions is missing, and then on every later call too. The libraries stay loaded.
const FfmpegApi* Ffmpeg();

}  // namespace plat
