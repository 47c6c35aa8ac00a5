/*
 * Shows a text message and brings it to one ending, reported through finish(). Without the
 * hand-off the composer waits for a simulate call; with it, the first appearance passes the
 * message to the desktop and the answer decides between Sent and Failed. Setting the message up
 * before presenting matters, because the label is filled at load and the address is built on
 * appearing.
 */
#include "platform/device/MessageComposeViewController.h"

#include "platform/core/Intents.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/device/Device.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace platform::device {

bool MessageComposeViewController::canSendText() { return Device::currentDevice().facts().canSendText; }

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::init() {
  auto c = std::shared_ptr<MessageComposeViewController>(new MessageComposeViewController);
  c->setTitle("新信息");
  return c;
}

void MessageComposeViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  std::string to;
  // The separator goes in front of each recipient but the first: "138" and "139" become "138,
  // 139".
  for (const auto& r : recipients_) to += (to.empty() ? "" : ", ") + r;
  auto label = ui::Label::initWithFrame({10, 30, view()->bounds().size.width - 20, 60});
  label->setNumberOfLines(0);
  label->setText("收件人: " + to + "\n" + body_);
  view()->addSubview(label);
}

std::string MessageComposeViewController::smsURL() const { return platform::device::smsURL(recipients_, body_); }

void MessageComposeViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (handedOff_ || finished_ || !desktopHandOff()) return;
  // Marks the attempt, not its success: a composer hands its message over at most once.
  handedOff_ = true;
  std::weak_ptr<MessageComposeViewController> weak =
      std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
  handOffToDesktop(smsURL(), [weak](bool handedOver) {
    auto self = weak.lock();
    // The user may have ended the composer before the answer came; that ending stands and no send
    // is recorded.
    if (!self || self->finished_) return;
    if (!handedOver) {
      self->finish(MessageComposeResult::Failed);
      return;
    }
    // Recorded first, so the intent is already there when the delegate hears Sent.
    self->recordSend();
    self->finish(MessageComposeResult::Sent);
  });
}

void MessageComposeViewController::recordSend() {
  Value to = Value::array();
  for (const auto& r : recipients_) to.push_back(r);
  recordIntent("sms", smsURL(), Value{{"recipients", to}, {"body", body_}});
}

void MessageComposeViewController::finish(MessageComposeResult result) {
  if (finished_) return;
  finished_ = true;
  // The delegate is held weakly; if it is gone, the composer still counts as finished and nobody
  // is told.
  if (auto d = messageComposeDelegate()) d->messageComposeViewControllerDidFinishWithResult(*this, result);
}

void MessageComposeViewController::simulateSend() {
  // Without this check, a send after a cancel would still record an "sms" intent.
  if (finished_) return;
  recordSend();
  finish(MessageComposeResult::Sent);
}

void MessageComposeViewController::simulateCancel() { finish(MessageComposeResult::Cancelled); }
void MessageComposeViewController::simulateFailure() { finish(MessageComposeResult::Failed); }

}  // namespace platform::device
