/*
 * Delegates to the platform's QR encoder, fixing the side and error correction level.
 */
#include "sdk/BrenxSDK_QREncoder.h"

#include "platform/media/QrEncoder.h"

std::shared_ptr<platform::ui::Image> BrenxSDK_QREncoder::encoder(const std::string& text) {
  return platform::media::QrEncoder::imageForString(text, kSide, platform::media::QrErrorCorrection::L);
}
