#pragma once
// The direct messages' voice conversions between the recorder's WAV take
// and the AMR file that is sent and cached (not scrambled).
#include <string>

class VoiceConverter {
 public:
  // False, writing nothing, when the take is not an 8000 Hz 16-bit mono WAV
  // or the AMR file cannot be written.
  [[nodiscard]] static bool wavToAmrAmrSavePath(const std::string& wavPath, const std::string& amrSavePath);
  // False, writing nothing, when the file is not AMR (or 3GP holding AMR).
  [[nodiscard]] static bool amrToWavWavSavePath(const std::string& amrPath, const std::string& wavSavePath);
};
