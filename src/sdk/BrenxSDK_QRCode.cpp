/*
 * Builds a code reader screen with a custom overlay and passes its outcome to a delegate.
 * startQrcodeScan prepares the reader and returns it for the caller to show; decoded symbols then
 * come back through the reader's delegate call, are repaired by recoveredText and go on with the
 * stored callback id. The cancel button merely informs the delegate, which has to close the
 * screen.
 */
#include "sdk/BrenxSDK_QRCode.h"

#include "platform/core/Encoding.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

#include <cstdio>
#include <mutex>

using platform::ui::Color;

namespace {

constexpr const char* kBrenxSDKQRCodeTag = "BrenxSDK_QRCode";

std::mutex& brenxSDKQRCodeInstanceMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<BrenxSDK_QRCode>& brenxSDKQRCodeInstanceSlot() {
  static std::shared_ptr<BrenxSDK_QRCode> slot;
  return slot;
}
// Registered during static initialisation. The reset drops the slot's reference under the lock
// sharedInstance takes, so the next call there makes a new object.
[[maybe_unused]] const bool brenxSDKQRCodeResetRegistered = [] {
  platform::testing::registerSingletonReset("sdk.qr-code", [] {
    std::lock_guard lock(brenxSDKQRCodeInstanceMutex());
    brenxSDKQRCodeInstanceSlot().reset();
  });
  return true;
}();

std::shared_ptr<platform::ui::View> band(double x, double y, double w, double h) {
  auto v = platform::ui::View::initWithFrame({x, y, w, h});
  v->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(0, 0, 0, 0.3));
  return v;
}

}  // namespace

std::shared_ptr<BrenxSDK_QRCode> BrenxSDK_QRCode::sharedInstance() {
  std::lock_guard lock(brenxSDKQRCodeInstanceMutex());
  auto& slot = brenxSDKQRCodeInstanceSlot();
  if (!slot) slot = std::make_shared<BrenxSDK_QRCode>();
  return slot;
}

std::shared_ptr<platform::media::CodeReaderViewController> BrenxSDK_QRCode::startQrcodeScan() {
  auto reader = platform::media::CodeReaderViewController::init();
  // weak_from_this gives a usable pointer only while a shared_ptr owns this object, as
  // sharedInstance ensures; otherwise the results would have nowhere to go.
  reader->setReaderDelegate(weak_from_this());
  reader->setWantsFullScreenLayout(false);
  reader->setShowsControls(false);
  reader->view();
  setOverlayPickerView(reader);
  reader->scanner().setSymbologyEnabled(platform::media::Symbology::I25, false);
  return reader;
}

void BrenxSDK_QRCode::setOverlayPickerView(const std::shared_ptr<platform::media::CodeReaderViewController>& reader) {
  auto root = reader->view();
  // The library's own controls go.
  for (const auto& child : root->subviews()) {
    for (const auto& inner : child->subviews()) {
      if (auto toolbar = std::dynamic_pointer_cast<platform::ui::Toolbar>(inner)) {
        toolbar->setHidden(true);
        toolbar->removeFromSuperview();
      } else if (std::dynamic_pointer_cast<platform::ui::Button>(inner)) {
        inner->removeFromSuperview();
      }
    }
  }
  platform::ui::Rect screen = platform::ui::Screen::mainScreen().bounds();
  double W = screen.width(), H = screen.height();

  // The bands leave a window from x 20 to 300 and y 80 to 360; the guide line sits at its middle
  // height, (80 + 360) / 2 = 220.
  line = platform::ui::View::initWithFrame({40, 220, 240, 1});
  line->setBackgroundColor(Color::redColor());
  auto upper = band(0, 0, W, 80);
  // The label's parent is the upper band, whose origin is (0, 0), so this frame reads as root
  // coordinates: the text starts at the window's lower edge.
  labIntroudction = platform::ui::Label::initWithFrame({15, 360, 290, 50});
  labIntroudction->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0));
  labIntroudction->setTextColor(Color::whiteColor());
  labIntroudction->setNumberOfLines(2);
  labIntroudction->setText(kInstruction);
  upper->addSubview(labIntroudction);

  cancelButton = platform::ui::Button::buttonWithType(platform::ui::ButtonType::System);
  cancelButton->setFrame({20, H - 50, 280, 40});
  cancelButton->setAlpha(0.4);
  cancelButton->setTitleForState(kCancelTitle, platform::ui::kControlStateNormal);
  cancelButton->titleLabel()->setFont(platform::ui::Font::boldSystemFontOfSize(20));
  // This object keeps the button and the button keeps its action, so a strong capture would form a
  // cycle and neither would be freed.
  std::weak_ptr<BrenxSDK_QRCode> weak = weak_from_this();
  cancelButton->addActionForControlEvents(nullptr, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->dismissOverlayView();
  }, platform::ui::kControlEventTouchUpInside, "dismissOverlayView:");

  root->addSubview(line);
  root->addSubview(upper);
  root->addSubview(band(0, 80, 20, 280));
  root->addSubview(band(300, 80, 20, 280));
  root->addSubview(band(0, 360, W, H - 360));
  // Added last so that it lies above the bottom band, which covers the same area and would
  // otherwise be in front of it.
  root->addSubview(cancelButton);
}

void BrenxSDK_QRCode::dismissOverlayView() {
  if (delegate) delegate->cancelButtonCallback();
  char line[96];
  std::snprintf(line, sizeof line, "%s:%d - %s", __func__, __LINE__, "dismissOverlayView error");
  platform::log::debug(kBrenxSDKQRCodeTag, line);
}

// Undoes the reading of UTF-8 bytes as Shift-JIS: "ﾃｩ" encodes to C3 A9, which is UTF-8 for "é".
// The Shift-JIS bytes of "日", 93 FA, are not valid UTF-8, so that text stays as it is. The result
// holds a value on each path, in spite of the optional type.
std::optional<std::string> BrenxSDK_QRCode::recoveredText(const std::string& decoded) {
  using platform::text::Encoding;
  auto shiftJis = platform::text::encode(decoded, Encoding::ShiftJIS);
  if (!shiftJis) return decoded;
  // Bytes that are not UTF-8 mean the decoder read the text right already
  // (as today's decoder does for UTF-8 codes): keep it rather than lose it.
  auto recovered = platform::text::decode(*shiftJis, Encoding::UTF8);
  return recovered ? recovered : std::optional<std::string>(decoded);
}

void BrenxSDK_QRCode::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::media::CodeReaderViewController&, const std::vector<platform::media::CodeSymbol>& results) {
  // An empty result is not reported, and symbols after the first are dropped. The callback id is
  // read at delivery, so the caller must have stored it by then.
  if (results.empty()) return;
  std::optional<std::string> text = recoveredText(results.front().text);
  if (delegate) delegate->returnQRTextCallbackCallbackID(text, returnTextcallbackid);
}

void BrenxSDK_QRCode::setTorch(bool on) {
  auto device = platform::media::CaptureDevice::defaultVideoDevice();
  if (!device || !device->hasTorch()) return;
  // The torch mode may be changed only between locking and unlocking the device's configuration.
  device->lockForConfiguration();
  device->setTorchMode(on ? platform::media::TorchMode::On : platform::media::TorchMode::Off);
  device->unlockForConfiguration();
}

void BrenxSDK_QRCode::turnOnLed() { setTorch(true); }
void BrenxSDK_QRCode::turnOffLed() { setTorch(false); }
