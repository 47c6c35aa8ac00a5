#pragma once
// The system's mail composer: recipients, subject, a body (plain or HTML)
// and attachments, presented modally; the delegate hears how it ended. A
// send is recorded as a "mail" intent; on a desktop with the hand-off on,
// appearing gives the message to the desktop's mail program (see
// ComposerHandOff.h). Whether the device sends mail is a device fact.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::device {

class MailComposeViewController;

// The results keep the platform's numbers.
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewControllerDelegate {
 public:
  virtual ~MailComposeViewControllerDelegate() = default;
  virtual void mailComposeControllerDidFinishWithResultError(MailComposeViewController& controller,
                                                             MailComposeResult result,
                                                             const std::optional<Error>& error) = 0;
};

struct MailAttachment {
  Data data;
  std::string mimeType;
  std::string fileName;
};

class MailComposeViewController : public ui::ViewController {
 public:
  static bool canSendMail();
  static std::shared_ptr<MailComposeViewController> init();

  const std::vector<std::string>& toRecipients() const { return to_; }
  void setToRecipients(std::vector<std::string> r) { to_ = std::move(r); }
  const std::string& subject() const { return subject_; }
  void setSubject(std::string s) { subject_ = std::move(s); }
  const std::string& messageBody() const { return body_; }
  bool isBodyHTML() const { return bodyIsHTML_; }
  void setMessageBodyIsHTML(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
  }
  void addAttachmentDataMimeTypeFileName(Data data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
  }
  const std::vector<MailAttachment>& attachments() const { return attachments_; }
  std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) { delegate_ = std::move(d); }

  // The "mailto:" form of the message (attachments cannot travel in it).
  std::string mailtoURL() const;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // What the user does on the composer.
  void simulateSend();
  void simulateSave();
  void simulateCancel();
  void simulateFailure();

 protected:
  MailComposeViewController() = default;

 private:
  void finish(MailComposeResult result, std::optional<Error> error = std::nullopt);
  void recordSend();

  std::vector<std::string> to_;
  std::string subject_;
  std::string body_;
  bool bodyIsHTML_ = false;
  std::vector<MailAttachment> attachments_;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
  // One ending per composer: a late hand-off answer after a cancel is dropped.
  bool finished_ = false;
  bool handedOff_ = false;
};

}  // namespace platform::device
