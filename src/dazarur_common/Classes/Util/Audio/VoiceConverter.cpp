/*
 * Converts whole files in memory: a take is decoded, checked, packed into bytes and encoded to
 * AMR, and the way back decodes AMR to a WAV. Failures are logged and returned as false.
 */
#include "dazarur_common/Classes/Util/Audio/VoiceConverter.h"

#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/media/AudioFile.h"

namespace {
constexpr const char* kVoiceConverterTag = "VoiceConverter";
}

bool VoiceConverter::wavToAmrAmrSavePath(const std::string& wavPath, const std::string& amrSavePath) {
  platform::Error error;
  auto pcm = platform::media::AudioFile::decodeFile(wavPath, &error);
  // The encoder call below passes no sample rate, so a take with another rate has to be stopped
  // here.
  if (!pcm || pcm->sampleRate != 8000 || pcm->channels != 1) {
    platform::log::info(kVoiceConverterTag, "the take is no 8000 Hz mono sound: " + error.localizedDescription());
    return false;
  }
  std::vector<uint8_t> bytes(pcm->samples.size() * 2);
  // Stores each sample low byte first; the unsigned cast keeps the bits of negative ones, so -2
  // becomes 0xFFFE and is stored as FE FF.
  for (size_t i = 0; i < pcm->samples.size(); ++i) {
    auto v = static_cast<uint16_t>(pcm->samples[i]);
    bytes[2 * i] = static_cast<uint8_t>(v);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  platform::Data amr = EncodePCMToAMR(bytes.data(), bytes.size(), 1, 16);
  if (!amr.writeToFileAtomically(amrSavePath)) {
    platform::log::info(kVoiceConverterTag, "the voice file could not be written");
    return false;
  }
  return true;
}

bool VoiceConverter::amrToWavWavSavePath(const std::string& amrPath, const std::string& wavSavePath) {
  auto amr = platform::Data::dataWithContentsOfFile(amrPath);
  // A file that cannot be read and one that does not decode both leave wav empty and share one
  // failure path.
  auto wav = amr ? DecodeAMRToWAV(*amr) : std::nullopt;
  if (!wav) {
    platform::log::info(kVoiceConverterTag, "the voice file does not decode");
    return false;
  }
  if (!wav->writeToFileAtomically(wavSavePath)) {
    platform::log::info(kVoiceConverterTag, "the playback file could not be written");
    return false;
  }
  return true;
}
