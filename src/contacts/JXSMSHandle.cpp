/*
 * Turns a number, a body or both into a presented message composer. The two short entry points
 * pass nullopt for the part they lack, so the checks and the set-up live in one method. The
 * controller has to be set beforehand, as it both presents the composer and dismisses it once the
 * result comes back through the delegate call.
 */
#include "contacts/JXSMSHandle.h"

#include "lorvist_common/tool/JXTELHandle.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"

std::shared_ptr<JXSMSHandle> JXSMSHandle::sharedSMSHandle() {
  // The slot is allocated once and never deleted here, so no static destructor ends it at exit.
  static auto* slot = new ResettableShared<JXSMSHandle>("JXSMSHandle");
  return slot->get([] { return std::make_shared<JXSMSHandle>(); });
}

// Calls and texts clean numbers alike.
std::string JXSMSHandle::cleanPhoneNumber(const std::string& text) { return JXTELHandle::cleanPhoneNumber(text); }

void JXSMSHandle::smsWithPhoneNumbel(const std::string& number) { smsWithPhoneNumbelContent(number, std::nullopt); }

void JXSMSHandle::smsWithContent(const std::string& content) { smsWithPhoneNumbelContent(std::nullopt, content); }

void JXSMSHandle::smsWithPhoneNumbelContent(const std::optional<std::string>& number,
                                            const std::optional<std::string>& content) {
  using platform::device::MessageComposeViewController;
  // Tested before the presenter, so the alert appears even when no controller is set.
  if (!MessageComposeViewController::canSendText()) {
    platform::ui::AlertView::initWithTitleMessage("", kCannotSendMessage, {}, std::string(kOkButton), {})->show();
    return;
  }
  auto presenter = controller();
  if (!presenter) return;
  auto composer = MessageComposeViewController::init();
  if (number && !number->empty()) {
    composer->setRecipients({cleanPhoneNumber(*number)});
    // The title shows the number as the person wrote it.
    composer->setTitle(*number);
  } else {
    composer->setTitle("");
  }
  if (content && !content->empty()) composer->setBody(*content);
  composer->view()->setBackgroundColor(platform::ui::Color::whiteColor());
  // Yields a usable pointer only while a shared_ptr owns this object, which make_shared in
  // sharedSMSHandle provides.
  composer->setMessageComposeDelegate(weak_from_this());
  presenter->presentViewControllerAnimatedCompletion(composer, true, {});
}

void JXSMSHandle::messageComposeViewControllerDidFinishWithResult(platform::device::MessageComposeViewController&,
                                                                  platform::device::MessageComposeResult result) {
  if (result == platform::device::MessageComposeResult::Failed)
    platform::ui::AlertView::initWithTitleMessage(kFailedTitle, kFailedMessage, {}, std::string(kOkButton), {})->show();
  // Runs after every result, not just a failure, since the composer stays up until its presenter
  // dismisses it.
  if (auto presenter = controller()) presenter->dismissViewControllerAnimatedCompletion(true, {});
}
