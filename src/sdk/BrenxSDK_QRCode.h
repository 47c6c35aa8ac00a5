#pragma once
// The maker's camera scanner: builds the code reader screen with a fixed
// overlay (dim bands around a 280-point scan window, a red guide line, the
// instruction and a cancel button), hands the first decoded text to its
// delegate with the callback id the caller stored, and switches the torch.
// It never closes the screen itself.
#include "platform/media/CodeReaderViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Button;
class Label;
class View;
}

class BrenxSDKQECodeDelegate {
 public:
  virtual ~BrenxSDKQECodeDelegate() = default;
  virtual void returnQRTextCallbackCallbackID(const std::optional<std::string>& text, const std::string& callbackId) = 0;
  virtual void cancelButtonCallback() = 0;
};

class BrenxSDK_QRCode : public platform::media::CodeReaderDelegate,
                        public std::enable_shared_from_this<BrenxSDK_QRCode> {
 public:
  static constexpr const char* kInstruction =
      "将二维码图像置于矩形方框内，离手机摄像头10CM左右，系统会自动识别。";
  static constexpr const char* kCancelTitle = "取消";

  static std::shared_ptr<BrenxSDK_QRCode> sharedInstance();

  std::shared_ptr<BrenxSDKQECodeDelegate> delegate;
  std::string returnTextcallbackid;
  std::shared_ptr<platform::ui::View> line;
  std::shared_ptr<platform::ui::Label> labIntroudction;
  std::shared_ptr<platform::ui::Button> cancelButton;

  // A new reader screen, not yet shown: this object its delegate, the
  // library's controls hidden, the overlay on, Interleaved 2 of 5 off.
  std::shared_ptr<platform::media::CodeReaderViewController> startQrcodeScan();
  void setOverlayPickerView(const std::shared_ptr<platform::media::CodeReaderViewController>& reader);
  void dismissOverlayView();
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::CodeReaderViewController& reader,
                                                          const std::vector<platform::media::CodeSymbol>& results);
  void turnOnLed();
  void turnOffLed();

  // A decoded text that Shift-JIS can hold is read again from its Shift-JIS
  // bytes as UTF-8 when they are UTF-8; any other text stays as decoded.
  static std::optional<std::string> recoveredText(const std::string& decoded);

  void readerDidFinishPickingWithResults(platform::media::CodeReaderViewController& reader,
                                         const std::vector<platform::media::CodeSymbol>& results) override {
    imagePickerControllerDidFinishPickingMediaWithInfo(reader, results);
  }

 private:
  void setTorch(bool on);
};
