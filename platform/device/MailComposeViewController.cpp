/*
 * Shows a mail message and brings it to one ending, which the delegate hears. The ending comes
 * from the simulate calls or, with the hand-off on, from the desktop's answer after the view
 * appears. Both ways lead through finish(), and a send is recorded just before it.
 */
#include "platform/device/MailComposeViewController.h"

#include "platform/core/Intents.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/device/Device.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace platform::device {

bool MailComposeViewController::canSendMail() { return Device::currentDevice().facts().canSendMail; }

std::shared_ptr<MailComposeViewController> MailComposeViewController::init() {
  // The constructor is protected, so std::make_shared cannot reach it.
  auto c = std::shared_ptr<MailComposeViewController>(new MailComposeViewController);
  c->setTitle("新邮件");
  return c;
}

std::string MailComposeViewController::mailtoURL() const {
  // The qualified name is needed: inside the class, plain mailtoURL means this method.
  return platform::device::mailtoURL(to_, subject_, body_);
}

void MailComposeViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  std::string to;
  for (const auto& r : to_) to += (to.empty() ? "" : ", ") + r;
  auto label = ui::Label::initWithFrame({10, 30, view()->bounds().size.width - 20, 80});
  label->setNumberOfLines(0);
  // The text is built once, when the view loads; recipients, subject or body set later do not
  // reach the label.
  label->setText("收件人: " + to + "\n主题: " + subject_ + "\n" + body_);
  view()->addSubview(label);
}

void MailComposeViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (handedOff_ || finished_ || !desktopHandOff()) return;
  // Set before the hand-off starts, so appearing again while the answer is pending does not send
  // the message twice.
  handedOff_ = true;
  std::weak_ptr<MailComposeViewController> weak =
      std::static_pointer_cast<MailComposeViewController>(shared_from_this());
  handOffToDesktop(mailtoURL(), [weak](bool handedOver) {
    // The weak pointer lets the composer go away while the desktop is still working; its answer is
    // then dropped.
    auto self = weak.lock();
    if (!self || self->finished_) return;
    if (!handedOver) {
      self->finish(MailComposeResult::Failed, Error::make("MFMailComposeErrorDomain", 1, "no mail program"));
      return;
    }
    self->recordSend();
    self->finish(MailComposeResult::Sent);
  });
}

void MailComposeViewController::recordSend() {
  Value to = Value::array();
  for (const auto& r : to_) to.push_back(r);
  Value names = Value::array();
  // The intent carries the attachments' file names, not their data.
  for (const auto& a : attachments_) names.push_back(a.fileName);
  recordIntent("mail", mailtoURL(),
               Value{{"recipients", to}, {"subject", subject_}, {"body", body_}, {"isHTML", bodyIsHTML_},
                     {"attachments", names}});
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<Error> error) {
  if (finished_) return;
  // Set before the delegate is called, so a delegate that ends the composer again from its
  // callback is not called twice.
  finished_ = true;
  if (auto d = mailComposeDelegate()) d->mailComposeControllerDidFinishWithResultError(*this, result, error);
}

void MailComposeViewController::simulateSend() {
  // finish() has the same check, but it would come too late to keep recordSend() from recording a
  // second mail.
  if (finished_) return;
  recordSend();
  finish(MailComposeResult::Sent);
}
void MailComposeViewController::simulateSave() { finish(MailComposeResult::Saved); }
void MailComposeViewController::simulateCancel() { finish(MailComposeResult::Cancelled); }
void MailComposeViewController::simulateFailure() {
  finish(MailComposeResult::Failed, Error::make("MFMailComposeErrorDomain", 1, "sending failed"));
}

}  // namespace platform::device
