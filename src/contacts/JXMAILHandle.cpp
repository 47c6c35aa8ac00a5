/*
 * Opens a mail composer on the screen last given to setController and closes it again when the
 * user is done. The shared instance is its own composer delegate, so the finish callback comes
 * back to this object.
 */
#include "contacts/JXMAILHandle.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/ui/AlertView.h"

std::shared_ptr<JXMAILHandle> JXMAILHandle::sharedMAILHandle() {
  // The slot is allocated once and never deleted, so no destructor runs for it at exit.
  static auto* slot = new ResettableShared<JXMAILHandle>("JXMAILHandle");
  return slot->get([] { return std::make_shared<JXMAILHandle>(); });
}

void JXMAILHandle::mailWithEmailAddress(const std::string& address) {
  using platform::device::MailComposeViewController;
  if (!MailComposeViewController::canSendMail()) {
    platform::ui::AlertView::initWithTitleMessage("", kCannotSendMessage, {}, std::string(kOkButton), {})->show();
    return;
  }
  // Checked after canSendMail, so the alert appears even when the screen is gone; without a screen
  // the request ends quietly.
  auto presenter = controller();
  if (!presenter) return;
  auto composer = MailComposeViewController::init();
  if (!address.empty()) composer->setToRecipients({address});
  composer->setMailComposeDelegate(weak_from_this());
  presenter->presentViewControllerAnimatedCompletion(composer, true, {});
}

void JXMAILHandle::mailComposeControllerDidFinishWithResultError(platform::device::MailComposeViewController&,
                                                                 platform::device::MailComposeResult result,
                                                                 const std::optional<platform::Error>&) {
  if (result == platform::device::MailComposeResult::Failed)
    platform::ui::AlertView::initWithTitleMessage(kFailedTitle, kFailedMessage, {}, std::string(kOkButton), {})->show();
  // The screen is looked up anew, so controller_ must still name the one that presented the
  // composer.
  if (auto presenter = controller()) presenter->dismissViewControllerAnimatedCompletion(true, {});
}
