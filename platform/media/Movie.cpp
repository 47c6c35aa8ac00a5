/*
 * Reads, copies and writes movie files with FFmpeg. MovieInput opens a file under fixed limits and
 * serves all the reading paths: Asset notes a movie's size, turn and length, AssetImageGenerator
 * decodes one picture near a time, FrameReader decodes forwards for playback, and the passthrough
 * export moves packets to an MP4 without decoding. AssetWriter goes the other way: inputs are
 * added first, then startWriting opens encoders and file, frames and samples are appended, and
 * finishWriting flushes and closes. Its public methods lock one mutex around the shared state, and
 * small owner structs free the FFmpeg objects on every return.
 */
#include "platform/media/Movie.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::media::av {
namespace {

constexpr const char* kMovieTag = "Movie";

// A declared frame size that decoding may allocate: the same bound the
// picture decoders keep.
// FFmpeg's own messages stay out of the log; failures are reported by us.
void movieQuietLibrary() {
  // The initializer of a function-local static runs once even when threads race to it. The log
  // level is global to the process, so it silences other users of the library too.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
}

// Guards the buffers that decoding allocates, since a file can declare whatever size it likes. It
// is asked for the declared size before a decoder is opened and again for decoded frames.
bool movieFrameSizeFits(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (width > ui::Image::kMaxDecodedSide || height > ui::Image::kMaxDecodedSide) return false;
  // Counted in long long at 4 bytes a pixel: 30000 x 30000 would be 3.6 billion bytes, more than a
  // 32-bit int holds.
  return static_cast<long long>(width) * height * 4 <= ui::Image::kMaxDecodedBytes;
}

// Quarter turns clockwise from the stream's display matrix.
int movieStreamRotation(const AVStream* stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // A display matrix is nine 32-bit numbers, 36 bytes; a shorter block would be read past its end.
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  // A matrix that cannot be inverted yields NaN, and rounding that to an integer has no defined
  // result.
  if (std::isnan(angle)) return 0;
  // The matrix turns anticlockwise; players show the frame turned back.
  int degrees = static_cast<int>(std::lround(-angle));
  // Brings negative angles into 0 to 359, as % keeps the sign in C++: an angle of 90 becomes -90
  // and then 270.
  degrees = ((degrees % 360) + 360) % 360;
  // Snaps to the nearest quarter turn: 80 gives 125 / 90 = 1, so 90, while 350 gives 395 / 90 = 4,
  // so 360, which the last % turns into 0.
  return (degrees + 45) / 90 * 90 % 360;
}

// Owns the open file and closes it at the end of the scope, also when open() has failed halfway.
// One object is for one open().
struct MovieInput {
  AVFormatContext* format = nullptr;
  ~MovieInput() {
    if (format) avformat_close_input(&format);
  }
  // Only what the phone records and plays: the MPEG-4 family of files
  // ("mov" reads .mov, .mp4, .m4v and .3gp) with its video and audio codecs,
  // from a local file, probed over a bounded head of the file.
  bool open(const std::string& path) {
    // The limits go in as options because they have to hold while avformat_open_input probes the
    // file. The probe sizes are in bytes, 1 MiB for the streams and 64 KiB for the format, and
    // analyzeduration is in microseconds, so 2 seconds.
    movieQuietLibrary();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "codec_whitelist",
                "h264,hevc,mpeg4,h263,mjpeg,aac,aac_fixed,mp3float,mp3,amrnb,amrwb,alac,pcm_s16le,pcm_s16be", 0);
    av_dict_set(&options, "probesize", "1048576", 0);
    av_dict_set(&options, "formatprobesize", "65536", 0);
    av_dict_set(&options, "analyzeduration", "2000000", 0);
    av_dict_set(&options, "max_streams", "16", 0);
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
    // The call leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0) {
      // avformat_open_input frees the context itself when it fails, so the destructor must find
      // nothing to close.
      format = nullptr;
      return false;
    }
    return avformat_find_stream_info(format, nullptr) >= 0;
  }
};

struct MovieCodec {
  AVCodecContext* context = nullptr;
  ~MovieCodec() { avcodec_free_context(&context); }
};

// Owns a frame that can be filled again and again, with av_frame_unref between uses. Allocation
// can fail and leave a null pointer, which av_frame_free accepts.
struct MovieFrame {
  AVFrame* frame = av_frame_alloc();
  ~MovieFrame() { av_frame_free(&frame); }
};

// Owns the packet itself; the data of each packet read still has to be dropped with
// av_packet_unref before the next read.
struct MoviePacket {
  AVPacket* packet = av_packet_alloc();
  ~MoviePacket() { av_packet_free(&packet); }
};

// A decoded frame as opaque BGRA pixels, row after row. The scaler's vector
// code writes whole blocks past a row's end, so it writes into a padded
// frame of FFmpeg's own, and the rows are copied out.
std::optional<std::vector<uint32_t>> movieFramePixels(const AVFrame* source) {
  const int w = source->width, h = source->height;
  // Width and height are the same on both sides, so this changes the pixel format and scales
  // nothing.
  SwsContext* sws = sws_getContext(w, h, static_cast<AVPixelFormat>(source->format), w, h, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) return std::nullopt;
  MovieFrame converted;
  if (converted.frame) {
    converted.frame->format = AV_PIX_FMT_BGRA;
    converted.frame->width = w;
    converted.frame->height = h;
  }
  // av_frame_get_buffer takes its sizes from the format, width and height set above, so they must
  // come first.
  if (!converted.frame || av_frame_get_buffer(converted.frame, 0) < 0) {
    sws_freeContext(sws);
    return std::nullopt;
  }
  sws_scale(sws, source->data, source->linesize, 0, h, converted.frame->data, converted.frame->linesize);
  sws_freeContext(sws);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  // Copied row by row because the frame's rows may be longer than w * 4 bytes: a row of 50 pixels
  // needs 200 bytes but may be padded to 256, while the result has no padding.
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * w,
                converted.frame->data[0] + static_cast<ptrdiff_t>(y) * converted.frame->linesize[0], static_cast<size_t>(w) * 4);
  // Read as a little-endian word, the bytes B, G, R, A have the alpha on top, which is the byte
  // this sets.
  for (auto& p : pixels) p |= 0xFF000000u;  // opaque, so premultiplied as it stands
  return pixels;
}

// Expects a result of movieStreamRotation, which is 0, 90, 180 or 270, so the default stands for
// no turn.
ui::ImageOrientation movieOrientationFor(int rotation) {
  switch (rotation) {
    case 90: return ui::ImageOrientation::Right;
    case 180: return ui::ImageOrientation::Down;
    case 270: return ui::ImageOrientation::Left;
    default: return ui::ImageOrientation::Up;
  }
}

}  // namespace

// Rounds to the nearest tick: 1.5 seconds at a timescale of 600 is 900 / 600.
MediaTime MediaTime::withSeconds(double seconds, int32_t timescale) {
  return {static_cast<int64_t>(std::llround(seconds * timescale)), timescale};
}

// Reads what the file declares and closes it again; no frame is decoded, and the asset keeps the
// path for later opens. The result is nullptr when the file does not open, has neither video nor
// audio, or declares frames beyond the limit. A sound-only file does give an asset, with hasVideo_
// left unset.
std::shared_ptr<Asset> Asset::assetWithPath(const std::string& path) {
  MovieInput input;
  if (!input.open(path)) return nullptr;
  auto asset = std::shared_ptr<Asset>(new Asset());
  asset->path_ = path;
  int videoIndex = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int audioIndex = av_find_best_stream(input.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (videoIndex < 0 && audioIndex < 0) return nullptr;
  if (videoIndex >= 0) {
    const AVStream* stream = input.format->streams[videoIndex];
    if (!movieFrameSizeFits(stream->codecpar->width, stream->codecpar->height)) {
      log::warning(kMovieTag, "refusing a movie declaring frames of " + std::to_string(stream->codecpar->width) +
                                  " x " + std::to_string(stream->codecpar->height));
      return nullptr;
    }
    asset->hasVideo_ = true;
    asset->naturalSize_ = {static_cast<double>(stream->codecpar->width), static_cast<double>(stream->codecpar->height)};
    asset->rotation_ = movieStreamRotation(stream);
  }
  asset->hasAudio_ = audioIndex >= 0;
  int64_t duration = input.format->duration;
  if (duration > 0 && duration != AV_NOPTS_VALUE) {
    // The container's duration is in microseconds: 2500000 becomes 1500 / 600, that is 2.5
    // seconds. An unknown duration becomes 0.
    asset->duration_ = {av_rescale(duration, 600, AV_TIME_BASE), 600};
  } else {
    asset->duration_ = {0, 600};
  }
  return asset;
}

// Opens the file anew, seeks to a key frame at or before the time, and decodes on until the first
// frame that is not earlier than it. A time past the last frame therefore ends in "no frame". The
// picture comes back already turned upright.
std::shared_ptr<ui::Image> AssetImageGenerator::copyImageAtTime(MediaTime time, std::optional<Error>* error) const {
  auto failWith = [&](const std::string& why) -> std::shared_ptr<ui::Image> {
    if (error) *error = Error::make("platform.media.AssetImageGenerator", -11800, why);
    return nullptr;
  };
  if (!asset_ || !asset_->hasVideo()) return failWith("no video");
  MovieInput input;
  if (!input.open(asset_->path())) return failWith("cannot open");
  const AVCodec* decoder = nullptr;
  // Passing the decoder pointer also makes the search pass over streams that have no decoder.
  int index = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return failWith("no decoder");
  AVStream* stream = input.format->streams[index];
  if (!movieFrameSizeFits(stream->codecpar->width, stream->codecpar->height)) return failWith("frame too large");
  MovieCodec codec;
  codec.context = avcodec_alloc_context3(decoder);
  if (!codec.context || avcodec_parameters_to_context(codec.context, stream->codecpar) < 0) return failWith("decoder");
  codec.context->thread_count = 1;
  if (avcodec_open2(codec.context, decoder, nullptr) < 0) return failWith("decoder");

  // Without a valid time above zero the target stays unset, and the first frame decoded is taken.
  int64_t target = AV_NOPTS_VALUE;
  if (time.isValid() && time.value > 0) {
    // Timestamps are compared in the stream's own units: 900 / 600 in a stream of 1 / 90000
    // becomes 135000.
    target = av_rescale_q(time.value, AVRational{1, time.timescale}, stream->time_base);
    // Decoding can begin at a key frame only, so the seek lands at or before the target and the
    // loop below discards the frames between. A failed seek is not an error; reading just goes on.
    av_seek_frame(input.format, index, target, AVSEEK_FLAG_BACKWARD);
  }
  MoviePacket packet;
  MovieFrame frame;
  AVFrame* found = nullptr;
  // A cut file may hold endless garbage: give up after a bounded read.
  int packets = 0;
  bool draining = false;
  while (!found && packets < 5000) {
    if (!draining) {
      int r = av_read_frame(input.format, packet.packet);
      if (r < 0) {
        draining = true;
        // An empty packet tells the decoder that no more input follows, so it releases the frames
        // it has held back.
        avcodec_send_packet(codec.context, nullptr);
      } else {
        ++packets;
        // The result is not checked, so a damaged packet is skipped over. The inner loop has
        // emptied the decoder before, so it has room for this packet.
        if (packet.packet->stream_index == index) avcodec_send_packet(codec.context, packet.packet);
        av_packet_unref(packet.packet);
      }
    }
    while (true) {
      int r = avcodec_receive_frame(codec.context, frame.frame);
      // Negative means that the decoder wants more input or has reached its end; the outer loop
      // tells the two apart by draining.
      if (r < 0) break;
      // Sizes may change mid-stream; each frame is checked again.
      if (!movieFrameSizeFits(frame.frame->width, frame.frame->height)) return failWith("frame too large");
      // A frame without a timestamp cannot be compared with the target and is accepted as it is.
      if (target == AV_NOPTS_VALUE || frame.frame->best_effort_timestamp == AV_NOPTS_VALUE ||
          frame.frame->best_effort_timestamp >= target) {
        found = frame.frame;
        break;
      }
      av_frame_unref(frame.frame);
    }
    // While draining no new input arrives, so one pass that finds nothing is final.
    if (draining && !found) break;
  }
  if (!found) return failWith("no frame");
  const int w = found->width, h = found->height;
  auto pixels = movieFramePixels(found);
  if (!pixels) return failWith("no conversion");
  auto image = ui::Image::imageWithPixels(w, h, std::move(*pixels), 1, movieOrientationFor(asset_->preferredRotation()));
  return image ? image->imageWithOrientationApplied() : nullptr;
}

struct FrameReader::State {
  MovieInput input;
  MovieCodec codec;
  MoviePacket packet;
  MovieFrame frame;
  int stream = -1;
  int rotation = 0;
  AVRational timeBase{1, 1};
  bool ended = false;
  // The time reached so far, -1 before the first frame. frameAt compares requests with it to
  // notice a step back, and next() counts on from it for frames without a timestamp.
  double lastTime = -1;
  std::shared_ptr<ui::Image> last;
  // A decoded frame waiting for its time.
  std::shared_ptr<ui::Image> pending;
  double pendingTime = -1;
  bool drained = false;  // the file is read to its end; only the decoder's rest remains

  // Any false return leaves a half-open state that is good for nothing but destruction; the
  // members release what was opened.
  bool open(const std::string& path) {
    if (!input.open(path)) return false;
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return false;
    AVStream* st = input.format->streams[stream];
    if (!movieFrameSizeFits(st->codecpar->width, st->codecpar->height)) return false;
    codec.context = avcodec_alloc_context3(decoder);
    if (!codec.context || avcodec_parameters_to_context(codec.context, st->codecpar) < 0) return false;
    codec.context->thread_count = 1;
    if (avcodec_open2(codec.context, decoder, nullptr) < 0) return false;
    timeBase = st->time_base;
    rotation = movieStreamRotation(st);
    return true;
  }

  std::shared_ptr<ui::Image> convert(AVFrame* f) {
    // The size is checked for each frame, since a stream may change it after the declared size was
    // accepted in open().
    if (!movieFrameSizeFits(f->width, f->height)) return nullptr;
    auto pixels = movieFramePixels(f);
    if (!pixels) return nullptr;
    auto image = ui::Image::imageWithPixels(f->width, f->height, std::move(*pixels), 1, movieOrientationFor(rotation));
    return image ? image->imageWithOrientationApplied() : nullptr;
  }

  // The next decoded frame and its time, or false at the end.
  bool next(std::shared_ptr<ui::Image>& image, double& time) {
    // A round that yields no frame reads one packet, of whichever stream, so this allows 2000
    // packets in a row without a picture.
    int budget = 2000;  // cut files: give up rather than spin
    // Once the file is read to its end only the decoder is asked, one frame a call, until it has
    // no more.
    if (drained) {
      int r = avcodec_receive_frame(codec.context, frame.frame);
      if (r < 0) return false;
      int64_t pts = frame.frame->best_effort_timestamp;
      // Stream ticks become seconds: 45000 at 1 / 90000 is 0.5. A frame without a timestamp is
      // placed 0.04 seconds after the last time, as at 25 frames a second.
      time = pts == AV_NOPTS_VALUE ? lastTime + 0.04 : pts * av_q2d(timeBase);
      image = convert(frame.frame);
      av_frame_unref(frame.frame);
      return image != nullptr;
    }
    while (budget-- > 0) {
      int r = avcodec_receive_frame(codec.context, frame.frame);
      if (r >= 0) {
        int64_t pts = frame.frame->best_effort_timestamp;
        time = pts == AV_NOPTS_VALUE ? lastTime + 0.04 : pts * av_q2d(timeBase);
        image = convert(frame.frame);
        // The pixels have been copied into the image by now, so the decoder's buffer can go back.
        av_frame_unref(frame.frame);
        if (!image) return false;
        return true;
      }
      if (r == AVERROR_EOF || ended) return false;
      if (av_read_frame(input.format, packet.packet) < 0) {
        ended = true;
        avcodec_send_packet(codec.context, nullptr);
        // What the decoder still holds comes out now, then the end.
        while (avcodec_receive_frame(codec.context, frame.frame) >= 0) {
          // The body returns, so this runs at most once; the remaining frames come through the
          // drained branch on later calls.
          int64_t pts = frame.frame->best_effort_timestamp;
          time = pts == AV_NOPTS_VALUE ? lastTime + 0.04 : pts * av_q2d(timeBase);
          image = convert(frame.frame);
          av_frame_unref(frame.frame);
          ended = false;  // keep draining on the next call
          drained = true;
          return image != nullptr;
        }
        return false;
      }
      if (packet.packet->stream_index == stream) avcodec_send_packet(codec.context, packet.packet);
      av_packet_unref(packet.packet);
    }
    return false;
  }
};

// Hands out a reader only when the file opens and its video has a decoder. The path is kept
// because a step back in time opens the file again.
std::unique_ptr<FrameReader> FrameReader::open(const std::string& path) {
  auto reader = std::unique_ptr<FrameReader>(new FrameReader());
  reader->path_ = path;
  reader->state_ = std::make_unique<State>();
  if (!reader->state_->open(path)) return nullptr;
  return reader;
}

FrameReader::~FrameReader() = default;

// Returns the newest frame whose time has come. With frames at 0, 0.04 and 0.08, a request for
// 0.05 takes the first two, returns the one at 0.04 and keeps the one at 0.08 pending for a later
// call.
std::shared_ptr<ui::Image> FrameReader::frameAt(double seconds) {
  // The reader does not seek: a request before the time reached starts over from the beginning and
  // decodes forward. The old state is replaced after the new one has opened, so a failed open
  // leaves it in place.
  if (seconds < state_->lastTime) {
    auto fresh = std::make_unique<State>();
    if (!fresh->open(path_)) return nullptr;
    state_ = std::move(fresh);
  }
  State& s = *state_;
  while (true) {
    if (!s.pending) {
      double t = 0;
      std::shared_ptr<ui::Image> image;
      // At the end of the file the last frame stays the answer for later times; with no frame
      // decoded at all that answer is nullptr.
      if (!s.next(image, t)) break;
      s.pending = image;
      s.pendingTime = t;
    }
    // Without the check for s.last, a movie whose first frame starts after the requested time
    // would show nothing; this way its first frame is shown early.
    if (s.pendingTime > seconds && s.last) break;
    s.last = s.pending;
    s.lastTime = s.pendingTime;
    s.pending.reset();
  }
  // Remembers the requested time when it is later than the frame's, so that a smaller request
  // afterwards counts as a step back.
  s.lastTime = std::max(s.lastTime, seconds);
  return s.last;
}

// Gives nullptr also for a file with sound only: it makes an asset, but copyImageAtTime then finds
// no video. The reason for a failure is not passed on.
std::shared_ptr<ui::Image> firstFrameOfMovie(const std::string& path) {
  auto asset = Asset::assetWithPath(path);
  if (!asset) return nullptr;
  return AssetImageGenerator(asset).copyImageAtTime({});
}

// Copies the video and audio packets unchanged into a new MP4, so nothing is decoded or loses
// quality. Other kinds of stream are dropped.
bool exportPassthroughToMPEG4(const std::string& source, const std::string& target, std::optional<Error>* error) {
  auto failWith = [&](const std::string& why) {
    if (error) *error = Error::make("platform.media.ExportSession", -11800, why);
    // A failure on the way must not leave a part-written file at the target.
    std::remove(target.c_str());
    return false;
  };
  MovieInput input;
  if (!input.open(source)) return failWith("the source is no movie");
  for (unsigned i = 0; i < input.format->nb_streams; ++i) {
    const AVCodecParameters* p = input.format->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && !movieFrameSizeFits(p->width, p->height))
      return failWith("frame too large");
  }
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "mp4", target.c_str()) < 0 || !out) return failWith("no muxer");
  // Declared right after the muxer exists so that the returns below release it. The file handle is
  // closed separately, because avformat_free_context does not do it.
  struct OutputCloser {
    AVFormatContext* f;
    ~OutputCloser() {
      if (f->pb) avio_closep(&f->pb);
      avformat_free_context(f);
    }
  } closer{out};
  // Output index for each input stream, -1 for a dropped one. Video, data and sound at 0, 1 and 2
  // map to 0, -1 and 1.
  std::vector<int> map(input.format->nb_streams, -1);
  for (unsigned i = 0; i < input.format->nb_streams; ++i) {
    AVStream* in = input.format->streams[i];
    if (in->codecpar->codec_type != AVMEDIA_TYPE_VIDEO && in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    AVStream* st = avformat_new_stream(out, nullptr);
    if (!st || avcodec_parameters_copy(st->codecpar, in->codecpar) < 0) return failWith("cannot copy a stream");
    // The tag belongs to the source's container and may not fit MP4; zero lets the muxer choose
    // its own.
    st->codecpar->codec_tag = 0;
    st->time_base = in->time_base;
    size_t size = 0;
    // The display matrix is carried over, or a movie filmed upright would play lying on its side.
    // 36 bytes are its nine 32-bit numbers.
    if (const uint8_t* m = av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &size); m && size >= 36)
      if (uint8_t* copy = av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, size)) std::copy(m, m + size, copy);
    map[i] = st->index;
  }
  if (avio_open(&out->pb, target.c_str(), AVIO_FLAG_WRITE) < 0) return failWith("cannot create the file");
  AVDictionary* options = nullptr;
  // Moves the index to the front of the file when the trailer is written, so playback can begin
  // before the whole file has been read.
  av_dict_set(&options, "movflags", "+faststart", 0);
  int r = avformat_write_header(out, &options);
  av_dict_free(&options);
  if (r < 0) return failWith("cannot write the header");
  MoviePacket packet;
  while (av_read_frame(input.format, packet.packet) >= 0) {
    int idx = packet.packet->stream_index;
    // The map covers the streams counted at the start, so an index beyond it is skipped like a
    // dropped stream.
    if (idx < 0 || idx >= static_cast<int>(map.size()) || map[static_cast<size_t>(idx)] < 0) {
      av_packet_unref(packet.packet);
      continue;
    }
    AVStream* in = input.format->streams[idx];
    AVStream* st = out->streams[map[static_cast<size_t>(idx)]];
    // The muxer may have changed the stream's time base while writing the header, so the times are
    // converted to the value it has now, not to the one copied above.
    av_packet_rescale_ts(packet.packet, in->time_base, st->time_base);
    packet.packet->stream_index = st->index;
    // The byte position refers to the source file; -1 marks it as unknown.
    packet.packet->pos = -1;
    // This call takes over the packet's data, so no av_packet_unref is needed here.
    if (av_interleaved_write_frame(out, packet.packet) < 0) return failWith("cannot write a packet");
  }
  // The index of an MP4 is written with the trailer; without it the file does not play.
  if (av_write_trailer(out) < 0) return failWith("cannot finish the file");
  return true;
}

// Follows the same preference as startWriting, H.264 before MPEG-4, so the answer matches the
// encoder a writer would pick.
std::string preferredVideoEncoderName() {
  return avcodec_find_encoder(AV_CODEC_ID_H264) ? "h264" : "mpeg4";
}

// ---------------------------------------------------------------- writing

struct AssetWriter::State {
  // Moves from Unknown to Writing in startWriting, and from there to Completed, Failed or
  // Cancelled. Inputs can be added in Unknown only, and appending needs Writing.
  WriterStatus status = WriterStatus::Unknown;
  std::optional<Error> error;
  AVFormatContext* format = nullptr;
  bool headerWritten = false;

  std::optional<VideoSettings> videoSettings;
  AVCodecContext* video = nullptr;
  AVStream* videoStream = nullptr;
  SwsContext* sws = nullptr;
  int swsSourceWidth = 0, swsSourceHeight = 0;
  // In ticks of 1 / 600 second; -1 lets a first frame at 0 pass the check for rising times.
  int64_t lastVideoPts = -1;
  int framesWritten = 0;

  std::optional<AudioSettings> audioSettings;
  AVCodecContext* audio = nullptr;
  AVStream* audioStream = nullptr;
  SwrContext* swr = nullptr;
  AVAudioFifo* fifo = nullptr;
  int64_t audioPts = AV_NOPTS_VALUE;  // of the next sample the encoder gets

  MediaTime sessionStart;

  ~State() {
    sws_freeContext(sws);
    swr_free(&swr);
    if (fifo) av_audio_fifo_free(fifo);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends a frame (nullptr flushes) and writes what comes out.
  bool encodeAndWrite(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    // The loop below empties the encoder after each frame sent, so it has room for the next one.
    if (avcodec_send_frame(codec, frame) < 0) return false;
    MoviePacket packet;
    while (true) {
      int r = avcodec_receive_packet(codec, packet.packet);
      // EAGAIN means the encoder wants another frame first, EOF that a flush is complete; both are
      // the normal way out.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      av_packet_rescale_ts(packet.packet, codec->time_base, stream->time_base);
      packet.packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet.packet) < 0) return false;
    }
  }

  bool encodeAudioFrames(bool flushAll) {
    // An encoder that accepts any length reports 0; 1024 samples is then used as the block size.
    const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
    // Sends whole blocks and leaves the rest for the next append. With blocks of 1024 and 2500
    // samples waiting, two go out and 452 stay; a flush sends those 452 in a final block.
    while (av_audio_fifo_size(fifo) >= frameSize || (flushAll && av_audio_fifo_size(fifo) > 0)) {
      int n = std::min(frameSize, av_audio_fifo_size(fifo));
      MovieFrame f;
      f.frame->nb_samples = frameSize;
      f.frame->format = audio->sample_fmt;
      f.frame->sample_rate = audio->sample_rate;
      av_channel_layout_copy(&f.frame->ch_layout, &audio->ch_layout);
      if (av_frame_get_buffer(f.frame, 0) < 0) return false;
      // Silence goes in first, so the part of a final short block that the read does not cover is
      // quiet and not stray memory.
      av_samples_set_silence(f.frame->data, 0, frameSize, audio->ch_layout.nb_channels, audio->sample_fmt);
      if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(f.frame->data), n) < n) return false;
      // Sound is timed by counting samples, as the encoder's time base is one sample.
      f.frame->pts = audioPts;
      audioPts += frameSize;
      if (!encodeAndWrite(audio, audioStream, f.frame)) return false;
    }
    return true;
  }
};

// Creates nothing on disk; the file appears in startWriting.
std::shared_ptr<AssetWriter> AssetWriter::initWithPath(const std::string& path) {
  movieQuietLibrary();
  auto writer = std::shared_ptr<AssetWriter>(new AssetWriter());
  writer->path_ = path;
  writer->state_ = std::make_unique<State>();
  return writer;
}

AssetWriter::~AssetWriter() {
  std::lock_guard lock(mutex_);
  if (state_ && state_->status == WriterStatus::Writing && state_->format && state_->format->pb) {
    // An abandoned writing leaves no half file behind.
    avio_closep(&state_->format->pb);
    std::remove(path_.c_str());
  }
}

// Expects the caller to hold mutex_ and takes no lock itself. The status set here makes later
// appends return false.
void AssetWriter::fail(const std::string& why) {
  log::error(kMovieTag, "writing " + path_ + ": " + why);
  state_->status = WriterStatus::Failed;
  state_->error = Error::make(kErrorDomain, -11800, why);
}

// Takes one video input, before startWriting. The sides must be even because the encoder's 4:2:0
// format stores colour at half the width and height.
bool AssetWriter::addVideoInput(const VideoSettings& settings) {
  std::lock_guard lock(mutex_);
  if (state_->status != WriterStatus::Unknown || state_->videoSettings) return false;
  if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2 ||
      !movieFrameSizeFits(settings.width, settings.height) || settings.frameRate <= 0)
    return false;
  state_->videoSettings = settings;
  return true;
}

// Takes one sound input, before startWriting, of one or two channels at 8000 to 96000 samples a
// second.
bool AssetWriter::addAudioInput(const AudioSettings& settings) {
  std::lock_guard lock(mutex_);
  if (state_->status != WriterStatus::Unknown || state_->audioSettings) return false;
  if (settings.sampleRate < 8000 || settings.sampleRate > 96000 || settings.channels < 1 || settings.channels > 2)
    return false;
  state_->audioSettings = settings;
  return true;
}

bool AssetWriter::startWriting() {
  std::lock_guard lock(mutex_);
  State& s = *state_;
  if (s.status != WriterStatus::Unknown) return false;
  if (!s.videoSettings && !s.audioSettings) {
    fail("no inputs");
    return false;
  }
  if (avformat_alloc_output_context2(&s.format, nullptr, "mp4", path_.c_str()) < 0 || !s.format) {
    fail("no MPEG-4 muxer");
    return false;
  }
  if (s.videoSettings) {
    const VideoSettings& v = *s.videoSettings;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) {
      fail("no video encoder");
      return false;
    }
    s.video = avcodec_alloc_context3(encoder);
    s.video->width = v.width;
    s.video->height = v.height;
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Must agree with the factor 600 by which appendVideoFrame turns seconds into ticks.
    s.video->time_base = AVRational{1, 600};
    // The encoder gets a whole rate of at least 1: 29.97 becomes 30, and 0.3 becomes 1.
    int fps = std::max(1, static_cast<int>(std::lround(v.frameRate)));
    s.video->framerate = AVRational{fps, 1};
    s.video->bit_rate = v.bitRate;
    s.video->rc_max_rate = v.bitRate * 2;
    s.video->rc_buffer_size = v.bitRate * 2;
    // At least one key frame every two seconds of frames, 60 at 30 a second, which bounds how far
    // a reader decodes after a seek.
    s.video->gop_size = fps * 2;
    // Without B-frames the packets leave the encoder in the order of their times.
    s.video->max_b_frames = 0;
    s.video->thread_count = 2;
    // MP4 keeps the codec's setup data in the file header, so the encoder must put it there and
    // not in the stream; it has to know this before it is opened.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (encoder->id == AV_CODEC_ID_H264) {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "profile", "main", 0);
    }
    int r = avcodec_open2(s.video, encoder, &options);
    av_dict_free(&options);
    if (r < 0) {
      fail("video encoder refused its settings");
      return false;
    }
    s.videoStream = avformat_new_stream(s.format, nullptr);
    // Done after the encoder is open, because the setup data being copied does not exist before.
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    s.videoStream->time_base = s.video->time_base;
    // The pixels stay as they are and players turn the picture. A rotation of 90 written here is
    // read back as 90 by movieStreamRotation.
    if (v.rotation % 360) {
      auto* matrix = reinterpret_cast<int32_t*>(
          av_stream_new_side_data(s.videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
      if (matrix) av_display_rotation_set(matrix, static_cast<double>(v.rotation));
    }
  }
  if (s.audioSettings) {
    const AudioSettings& a = *s.audioSettings;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) {
      fail("no AAC encoder");
      return false;
    }
    s.audio = avcodec_alloc_context3(encoder);
    s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.audio->sample_rate = a.sampleRate;
    av_channel_layout_default(&s.audio->ch_layout, a.channels);
    s.audio->bit_rate = a.bitRate;
    s.audio->time_base = AVRational{1, a.sampleRate};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(s.audio, encoder, nullptr) < 0) {
      fail("AAC encoder refused its settings");
      return false;
    }
    s.audioStream = avformat_new_stream(s.format, nullptr);
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.audioStream->time_base = s.audio->time_base;
    AVChannelLayout in{};
    av_channel_layout_default(&in, a.channels);
    // Callers bring interleaved 16-bit samples and the encoder takes one float plane per channel.
    // Rate and channels are equal on both sides, so only the format changes.
    if (swr_alloc_set_opts2(&s.swr, &s.audio->ch_layout, AV_SAMPLE_FMT_FLTP, a.sampleRate, &in, AV_SAMPLE_FMT_S16,
                            a.sampleRate, 0, nullptr) < 0 ||
        swr_init(s.swr) < 0) {
      fail("no sample conversion");
      return false;
    }
    // 4096 samples is just the starting room; the queue grows when more is written.
    s.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, a.channels, 4096);
  }
  // The file is created after the encoders have accepted their settings, so a refusal there leaves
  // the disk untouched.
  if (avio_open(&s.format->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0) {
    fail("cannot create the file");
    return false;
  }
  if (avformat_write_header(s.format, nullptr) < 0) {
    fail("cannot write the header");
    return false;
  }
  s.headerWritten = true;
  s.status = WriterStatus::Writing;
  return true;
}

// Sets the source time that becomes zero in the file, so it belongs before the first append.
// Without this call the first frame or sample appended sets it; an invalid time counts as zero.
void AssetWriter::startSessionAtSourceTime(MediaTime time) {
  std::lock_guard lock(mutex_);
  state_->sessionStart = time.isValid() ? time : MediaTime{0, 600};
}

// Two kinds of false: a frame that comes too early, repeats a time or is empty is merely refused
// and writing goes on, while a failed conversion or encoding ends the writing through fail().
bool AssetWriter::appendVideoFrame(const ui::Image& image, MediaTime time) {
  std::lock_guard lock(mutex_);
  State& s = *state_;
  if (s.status != WriterStatus::Writing || !s.video || !time.isValid()) return false;
  if (!s.sessionStart.isValid()) s.sessionStart = time;
  double since = time.seconds() - s.sessionStart.seconds();
  if (since < 0) return false;
  // A frame 1 / 30 second after the start gets tick 20. Frames so close that they round to the
  // same tick are refused below, because the file needs rising times.
  int64_t pts = std::llround(since * 600);
  if (pts <= s.lastVideoPts) return false;
  int sw = image.pixelWidth(), sh = image.pixelHeight();
  if (sw <= 0 || sh <= 0) return false;
  // The converter is kept while the pictures have the same size and rebuilt when that changes. It
  // fits the picture to the encoder's width and height without regard to its proportions.
  if (!s.sws || sw != s.swsSourceWidth || sh != s.swsSourceHeight) {
    sws_freeContext(s.sws);
    s.sws = sws_getContext(sw, sh, AV_PIX_FMT_BGRA, s.video->width, s.video->height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);
    s.swsSourceWidth = sw;
    s.swsSourceHeight = sh;
    if (!s.sws) {
      fail("no frame conversion");
      return false;
    }
  }
  MovieFrame f;
  f.frame->format = AV_PIX_FMT_YUV420P;
  f.frame->width = s.video->width;
  f.frame->height = s.video->height;
  if (av_frame_get_buffer(f.frame, 0) < 0) {
    fail("out of memory");
    return false;
  }
  const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(image.pixels().data()), nullptr, nullptr, nullptr};
  // The image's rows lie directly after one another, 4 bytes a pixel, with no padding.
  int srcStride[4] = {sw * 4, 0, 0, 0};
  sws_scale(s.sws, src, srcStride, 0, sh, f.frame->data, f.frame->linesize);
  f.frame->pts = pts;
  if (!s.encodeAndWrite(s.video, s.videoStream, f.frame)) {
    fail("video encoding failed");
    return false;
  }
  s.lastVideoPts = pts;
  ++s.framesWritten;
  return true;
}

bool AssetWriter::appendAudioSamples(const int16_t* samples, int frames, MediaTime time) {
  std::lock_guard lock(mutex_);
  State& s = *state_;
  if (s.status != WriterStatus::Writing || !s.audio || !samples || frames <= 0 || !time.isValid()) return false;
  if (!s.sessionStart.isValid()) s.sessionStart = time;
  double since = time.seconds() - s.sessionStart.seconds();
  if (since < 0) return false;
  // The first append fixes where the sound starts: 0.5 seconds in at 44100 samples a second is
  // sample 22050. Later blocks follow on by count, and their times are only checked against the
  // session's start.
  if (s.audioPts == AV_NOPTS_VALUE) s.audioPts = std::llround(since * s.audio->sample_rate);
  // One float buffer per channel, since the converter writes planes, with a little room above the
  // number of samples put in.
  std::vector<uint8_t*> out(static_cast<size_t>(s.audio->ch_layout.nb_channels));
  int outCapacity = frames + 32;
  std::vector<std::vector<float>> buffers(out.size(), std::vector<float>(static_cast<size_t>(outCapacity)));
  for (size_t c = 0; c < out.size(); ++c) out[c] = reinterpret_cast<uint8_t*>(buffers[c].data());
  const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
  int converted = swr_convert(s.swr, out.data(), outCapacity, in, frames);
  if (converted < 0) {
    fail("sample conversion failed");
    return false;
  }
  if (av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(out.data()), converted) < converted) {
    fail("out of memory");
    return false;
  }
  if (!s.encodeAudioFrames(false)) {
    fail("audio encoding failed");
    return false;
  }
  return true;
}

void AssetWriter::finishWriting(const std::function<void()>& done) {
  {
    std::lock_guard lock(mutex_);
    State& s = *state_;
    if (s.status == WriterStatus::Writing) {
      bool ok = true;
      // Order matters: the queued rest is encoded first, then the empty frame makes the encoder
      // release what it holds, and the trailer follows once both streams are complete.
      if (s.audio) ok = s.encodeAudioFrames(true) && s.encodeAndWrite(s.audio, s.audioStream, nullptr);
      if (ok && s.video) ok = s.encodeAndWrite(s.video, s.videoStream, nullptr);
      if (ok) ok = av_write_trailer(s.format) >= 0;
      if (s.format->pb) avio_closep(&s.format->pb);
      if (ok) s.status = WriterStatus::Completed;
      else fail("finishing failed");
    }
  }
  // Called after the lock is released, so it may ask for status() or error() without blocking
  // itself. It runs whatever the outcome, even when nothing was being written, so the caller has
  // to look at the status.
  if (done) done();
}

// Also works before startWriting, which then refuses to begin. A writing that has completed or
// failed is left as it is.
void AssetWriter::cancelWriting() {
  std::lock_guard lock(mutex_);
  State& s = *state_;
  if (s.status != WriterStatus::Writing && s.status != WriterStatus::Unknown) return;
  // Remembered before closing, since avio_closep clears the pointer; a file this writer did not
  // open is not removed.
  bool created = s.format && s.format->pb;
  if (created) avio_closep(&s.format->pb);
  if (created) std::remove(path_.c_str());
  s.status = WriterStatus::Cancelled;
}

WriterStatus AssetWriter::status() const {
  std::lock_guard lock(mutex_);
  return state_->status;
}

std::optional<Error> AssetWriter::error() const {
  std::lock_guard lock(mutex_);
  return state_->error;
}

// Names the encoder really in use once there is one, and before that the one startWriting would
// choose.
std::string AssetWriter::videoCodecName() const {
  std::lock_guard lock(mutex_);
  if (state_->video) return avcodec_get_name(state_->video->codec_id);
  return preferredVideoEncoderName();
}

// Counts the frames that got through the encoder without an error; refused ones are not included.
int AssetWriter::videoFramesWritten() const {
  std::lock_guard lock(mutex_);
  return state_->framesWritten;
}

}  // namespace platform::media::av
