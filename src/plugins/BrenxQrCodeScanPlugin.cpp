/*
 * Shows the scan screen and answers the page with the text the shared scanner reports.
 * startQrCodeScan makes the plugin the scanner's delegate and presents the screen; a result or a
 * cancel then ends in closeScanScreen. Two flags shared with the presentation's completion put off
 * a close that comes too early.
 */
#include "plugins/BrenxQrCodeScanPlugin.h"

#include "platform/ui/Button.h"
#include "plugins/PluginConventions.h"
#include "sdk/QRCodeEncoderDemoViewController.h"

using platform::web::CommandStatus;
using platform::web::PluginResult;

BrenxQrCodeScanPlugin::BrenxQrCodeScanPlugin() {
  registerAction("startQrCodeScan", &BrenxQrCodeScanPlugin::startQrCodeScan);
  registerAction("encode", &BrenxQrCodeScanPlugin::encode);
}

void BrenxQrCodeScanPlugin::startQrCodeScan(const Command& command) {
  auto scanner = BrenxSDK_QRCode::sharedInstance();
  scanner->delegate = std::dynamic_pointer_cast<BrenxQrCodeScanPlugin>(shared_from_this());
  // Set before the scan starts, so a result finds the id of the current command.
  scanner->returnTextcallbackid = command->callbackId();
  // The previous screen's button; the new screen builds a visible one.
  if (scanner->cancelButton) scanner->cancelButton->setHidden(true);
  auto reader = scanner->startQrcodeScan();
  auto container = viewController();
  if (!reader || !container) return;
  presenting_ = true;
  closeWhenShown_ = false;
  // Weak, so a pending presentation does not keep the plugin alive.
  std::weak_ptr<BrenxQrCodeScanPlugin> weak = std::dynamic_pointer_cast<BrenxQrCodeScanPlugin>(shared_from_this());
  container->presentViewControllerAnimatedCompletion(reader, true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->presenting_ = false;
    if (self->closeWhenShown_) self->closeScanScreen();
  });
}

void BrenxQrCodeScanPlugin::encode(const Command& command) {
  auto screen = std::make_shared<QRCodeEncoderDemoViewController>();
  screen->data = plugin_conventions::textArgument(*command, 0);
  if (auto container = viewController()) container->presentViewControllerAnimatedCompletion(screen, true, nullptr);
}

void BrenxQrCodeScanPlugin::returnQRTextCallbackCallbackID(const std::optional<std::string>& text,
                                                           const std::string& callbackId) {
  // A scan without text is still answered OK, just without a message.
  auto result = text ? PluginResult::resultWithStatusMessageAsString(CommandStatus::OK, *text)
                     : PluginResult::resultWithStatus(CommandStatus::OK);
  sendOk(callbackId, result);
  BrenxSDK_QRCode::sharedInstance()->turnOffLed();
  closeScanScreen();
}

void BrenxQrCodeScanPlugin::cancelButtonCallback() { closeScanScreen(); }

void BrenxQrCodeScanPlugin::closeScanScreen() {
  // A screen still on its way in cannot be dismissed reliably, so the wish is noted and the
  // completion calls this method again.
  if (presenting_) {
    closeWhenShown_ = true;
    return;
  }
  closeWhenShown_ = false;
  if (auto container = viewController()) container->dismissViewControllerAnimatedCompletion(true, nullptr);
}
