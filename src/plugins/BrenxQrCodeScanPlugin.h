#pragma once
// The QR plugin: a scan answers the decoded text once, then the torch goes
// off and the screen closes; a cancel closes it without an answer. `encode:`
// shows the text as a QR code.
#include "platform/web/Plugin.h"
#include "sdk/BrenxSDK_QRCode.h"

class BrenxQrCodeScanPlugin : public platform::web::Plugin, public BrenxSDKQECodeDelegate {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;

  BrenxQrCodeScanPlugin();

  void startQrCodeScan(const Command& command);
  void encode(const Command& command);

  void returnQRTextCallbackCallbackID(const std::optional<std::string>& text, const std::string& callbackId) override;
  void cancelButtonCallback() override;

 private:
  // A close asked for while the screen is still coming up waits for it.
  void closeScanScreen();
  bool presenting_ = false, closeWhenShown_ = false;
};
