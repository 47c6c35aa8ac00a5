// A downloaded voice as it may come: any bytes through the decoder, the 3GP
// unwrapper and the recording encoder. Never a crash, never a read past the
// end; what decodes is a whole WAV image.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Data input(data, size);
  if (auto wav = DecodeAMRToWAV(input)) {
    if (wav->length() < 48 + 320 || (wav->length() - 48) % 320 != 0) std::abort();
  }
  (void)ThreeGPToAMR(input);
  (void)CAFAudioDataOffset(input);
  if (size < 4096) (void)EncodeRecordingToAMR(input, 1, 16);
  return 0;
}
