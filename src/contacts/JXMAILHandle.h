#pragma once
// The one mail hand-off of the module: an address becomes a mail composer
// presented by the screen that asked, or an alert saying why not.
#include "platform/device/MailComposeViewController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JXMAILHandle : public platform::device::MailComposeViewControllerDelegate,
                     public std::enable_shared_from_this<JXMAILHandle> {
 public:
  static constexpr const char* kCannotSendMessage = "您的设备不支持发邮件";
  static constexpr const char* kFailedTitle = "失败";
  static constexpr const char* kFailedMessage = "邮件发送失败";
  static constexpr const char* kOkButton = "确定";

  static std::shared_ptr<JXMAILHandle> sharedMAILHandle();

  // Callers set it right before each request, so the composer comes from the
  // screen that asked; held weakly.
  std::shared_ptr<platform::ui::ViewController> controller() const { return controller_.lock(); }
  void setController(std::weak_ptr<platform::ui::ViewController> c) { controller_ = std::move(c); }
  // An empty address opens the composer without recipients.
  void mailWithEmailAddress(const std::string& address);

  void mailComposeControllerDidFinishWithResultError(platform::device::MailComposeViewController& composer,
                                                     platform::device::MailComposeResult result,
                                                     const std::optional<platform::Error>& error) override;

 private:
  std::weak_ptr<platform::ui::ViewController> controller_;
};
