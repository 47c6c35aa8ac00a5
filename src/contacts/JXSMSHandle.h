#pragma once
// The one text-message hand-off of the module: a number and a body become a
// message composer presented by the screen that asked, or an alert saying
// why not.
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class JXSMSHandle : public platform::device::MessageComposeViewControllerDelegate,
                    public std::enable_shared_from_this<JXSMSHandle> {
 public:
  static constexpr const char* kCannotSendMessage = "您的设备不支持发短信";
  static constexpr const char* kFailedTitle = "失败";
  static constexpr const char* kFailedMessage = "短信发送失败";
  static constexpr const char* kOkButton = "确定";

  static std::shared_ptr<JXSMSHandle> sharedSMSHandle();

  // Callers set it right before each request; held weakly.
  std::shared_ptr<platform::ui::ViewController> controller() const { return controller_.lock(); }
  void setController(std::weak_ptr<platform::ui::ViewController> c) { controller_ = std::move(c); }

  // Without blanks, "-", "(" and ")".
  static std::string cleanPhoneNumber(const std::string& text);
  void smsWithPhoneNumbel(const std::string& number);
  void smsWithContent(const std::string& content);
  // No number or an empty one: no recipient and no title; no body or an
  // empty one: an empty message.
  void smsWithPhoneNumbelContent(const std::optional<std::string>& number, const std::optional<std::string>& content);

  void messageComposeViewControllerDidFinishWithResult(platform::device::MessageComposeViewController& composer,
                                                       platform::device::MessageComposeResult result) override;

 private:
  std::weak_ptr<platform::ui::ViewController> controller_;
};
