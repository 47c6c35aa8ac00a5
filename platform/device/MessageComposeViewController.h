#pragma once
// The system's SMS composer: recipients and a body, presented modally; the
// user sends or cancels and the delegate hears the result. A send is
// recorded as an "sms" intent; on a desktop with the hand-off on, appearing
// gives the message to the desktop's handler of "sms:" addresses (see
// ComposerHandOff.h). Whether the device sends texts at all is a device fact.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::device {

class MessageComposeViewController;

// The results keep the platform's numbers.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewControllerDelegate {
 public:
  virtual ~MessageComposeViewControllerDelegate() = default;
  virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                               MessageComposeResult result) = 0;
};

class MessageComposeViewController : public ui::ViewController {
 public:
  static bool canSendText();
  static std::shared_ptr<MessageComposeViewController> init();

  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> r) { recipients_ = std::move(r); }
  const std::string& body() const { return body_; }
  void setBody(std::string b) { body_ = std::move(b); }
  std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const {
    return delegate_.lock();
  }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> d) { delegate_ = std::move(d); }

  // The "sms:" form of the message.
  std::string smsURL() const;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // What the user does on the composer.
  void simulateSend();
  void simulateCancel();
  void simulateFailure();

 protected:
  MessageComposeViewController() = default;

 private:
  void finish(MessageComposeResult result);
  void recordSend();

  std::vector<std::string> recipients_;
  std::string body_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
  // One ending per composer: a late hand-off answer after a cancel is dropped.
  bool finished_ = false;
  bool handedOff_ = false;
};

}  // namespace platform::device
