/*
 * Decodes sound bytes held in memory to interleaved 16-bit samples and works out how long a sound
 * lasts. libsndfile reads through a set of callbacks that share one cursor over the caller's
 * bytes, so no temporary file is needed. The length estimate tries the AMR frame count first and
 * falls back to a full decode.
 */
#include "platform/media/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace platform::media {
namespace {

// The cursor borrows the data, which must outlive the open libsndfile handle.
struct AudioFileMemory {
  const Data* data;
  sf_count_t position = 0;
};

sf_count_t audioFileLength(void* user) { return static_cast<sf_count_t>(static_cast<AudioFileMemory*>(user)->data->length()); }

sf_count_t audioFileSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<AudioFileMemory*>(user);
  sf_count_t length = static_cast<sf_count_t>(m->data->length());
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : length;
  // Keeping the position between 0 and the length means the read callback never starts outside the
  // data.
  m->position = std::clamp<sf_count_t>(base + offset, 0, length);
  return m->position;
}

sf_count_t audioFileRead(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<AudioFileMemory*>(user);
  sf_count_t length = static_cast<sf_count_t>(m->data->length());
  // A read near the end is shortened: with 10 bytes, position 8 and a count of 4 it copies 2, and
  // the next read returns 0.
  sf_count_t n = std::clamp<sf_count_t>(length - m->position, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(out, m->data->bytes() + m->position, static_cast<size_t>(n));
  m->position += n;
  return n;
}

sf_count_t audioFileWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t audioFileTell(void* user) { return static_cast<AudioFileMemory*>(user)->position; }

// Bytes of an AMR-NB frame, header included, by frame type; 1 for the types
// that carry nothing.
size_t audioFileAmrFrameBytes(uint8_t header) {
  static constexpr size_t sizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
  // The frame type sits in bits 3 to 6 of the header: 0x3C gives type 7, a frame of 32 bytes.
  return sizes[(header >> 3) & 0x0F];
}

}  // namespace

std::optional<PcmAudio> AudioFile::decode(const Data& data, Error* error) {
  if (error) *error = {};
  auto fail = [&](const std::string& why) -> std::optional<PcmAudio> {
    if (error) *error = Error::make(kAudioErrorDomain, 1685348671 /* 'dta?' */, why);
    return std::nullopt;
  };
  if (data.empty()) return fail("no audio data");
  AudioFileMemory memory{&data};
  SF_VIRTUAL_IO io{audioFileLength, audioFileSeek, audioFileRead, audioFileWrite, audioFileTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) return fail(std::string("not a sound file: ") + sf_strerror(nullptr));
  int major = info.format & SF_FORMAT_TYPEMASK;
  // libsndfile opens many more formats, and those are refused here. The handle is closed first, as
  // it is on the path that succeeds.
  if ((major != SF_FORMAT_WAV && major != SF_FORMAT_CAF) || info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    return fail("not a WAV or CAF file");
  }
  PcmAudio pcm;
  pcm.sampleRate = info.samplerate;
  pcm.channels = info.channels;
  // The frame count of a file still being written may be unknown: read on.
  std::vector<int16_t> chunk(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    // The count is in frames, not samples, hence the factor below: 4096 stereo frames are 8192
    // samples.
    sf_count_t got = sf_readf_short(file, chunk.data(), 4096);
    if (got <= 0) break;
    pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
  }
  sf_close(file);
  return pcm;
}

std::optional<PcmAudio> AudioFile::decodeFile(const std::string& path, Error* error) {
  auto data = Data::dataWithContentsOfFile(path);
  if (!data) {
    if (error) *error = Error::make(kAudioErrorDomain, 2003334207 /* 'wht?' */, "no file at " + path);
    return std::nullopt;
  }
  return decode(*data, error);
}

std::optional<double> AudioFile::amrDuration(const Data& data) {
  static constexpr char kMagic[] = "#!AMR\n";
  if (data.length() < 6 || std::memcmp(data.bytes(), kMagic, 6) != 0) return std::nullopt;
  size_t frames = 0;
  for (size_t p = 6; p < data.length();) {
    size_t bytes = audioFileAmrFrameBytes(data.bytes()[p]);
    // A frame cut off at the end is not counted: with 32-byte frames, 60 bytes hold the 6-byte
    // magic and one whole frame, so 0.02 s. Each size is at least 1, so the loop always moves on.
    if (p + bytes > data.length()) break;
    ++frames;
    p += bytes;
  }
  return frames * 0.02;
}

double AudioFile::estimatedDuration(const std::string& path) {
  auto data = Data::dataWithContentsOfFile(path);
  if (!data) return 0;
  if (auto amr = amrDuration(*data)) return *amr;
  auto pcm = decode(*data);
  return pcm ? pcm->duration() : 0;
}

}  // namespace platform::media
