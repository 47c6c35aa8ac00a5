/*
 * Holds one pending invite link and acts on it when the caller says which stage of sign-in has
 * been reached. isAvailableInviteFromUrl stores the raw link and the company id;
 * goToInviteFormType later decodes the link again and either opens the invitation page, passes
 * token and company to the sign-in screen, or ends the invite because the user already belongs to
 * the company. clearPending drops the link but not eid_, so the delegate can still be told the
 * company afterwards. Showing the page does not end the invite: inviteFinished or cancelInvite
 * does.
 */
#include "auth/QZLinkInviteConfig.h"

#include "auth/QZAuthViewController.h"
#include "auth/QZSVNLoginItem.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "foundation/NSString+QZ_Additions.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "web/QZWebViewController.h"

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool inviteStartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Null while the app has no window.
std::shared_ptr<platform::ui::ViewController> inviteWindowRoot() {
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  return window ? window->rootViewController() : nullptr;
}

}  // namespace

std::shared_ptr<QZLinkInviteConfig> QZLinkInviteConfig::sharedInstance() {
  // The slot is allocated once and never deleted, so it stays valid during static destruction at
  // exit.
  static auto* slot = new ResettableShared<QZLinkInviteConfig>("QZLinkInviteConfig");
  return slot->get([] { return std::make_shared<QZLinkInviteConfig>(); });
}

std::string QZLinkInviteConfig::decodedLink(const std::string& url) { return NSString_QZ_Additions::decodeFromURL(url); }

std::optional<std::string> QZLinkInviteConfig::linkValue(const std::string& decoded, const std::string& needle) {
  // The decoded link reads like a query from its start.
  return QZSVNLoginItem::valueOfQueryKey(decoded, needle);
}

std::string QZLinkInviteConfig::pageAddressOf(const std::string& url) {
  const std::string decoded = decodedLink(url);
  std::string rest = decoded;
  // Only the first occurrence is cut, and only to see whether a complete web address was wrapped
  // inside the scheme.
  if (auto at = rest.find(kScheme); at != std::string::npos) rest.erase(at, std::string(kScheme).size());
  if (inviteStartsWith(rest, "http://") || inviteStartsWith(rest, "https://")) return rest;
  std::string out = decoded;
  const std::string word = kSchemeWord;
  for (size_t at = out.find(word); at != std::string::npos; at = out.find(word, at + 4)) out.replace(at, word.size(), "http");
  return out;
}

std::optional<std::string> QZLinkInviteConfig::eid() const {
  // A stored id wins over the link, and it still answers once clearPending has dropped the link.
  if (eid_) return eid_;
  if (!inviteUrl_) return std::nullopt;
  return linkValue(decodedLink(*inviteUrl_), kEidNeedle);
}

bool QZLinkInviteConfig::isAvailableInviteFromUrl(const std::string& url) {
  const std::string decoded = decodedLink(url);
  // The bare key without "=" is enough here, so eid_ may end up empty. A link without the key
  // returns false and leaves an earlier pending invite untouched.
  if (decoded.find(kEidKey) == std::string::npos) return false;
  isExistInvite_ = true;
  inviteUrl_ = url;
  eid_ = linkValue(decoded, kEidNeedle);
  return true;
}

void QZLinkInviteConfig::clearPending() {
  isExistInvite_ = false;
  inviteUrl_.reset();
}

void QZLinkInviteConfig::presentInvitationPage() {
  auto root = inviteWindowRoot();
  // Without a root controller nothing is shown and the invite stays pending for a later call.
  if (!root || !inviteUrl_) return;
  auto page = QZWebViewController::initWithUrlString(pageAddressOf(*inviteUrl_));
  root->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(page), true, {});
}

void QZLinkInviteConfig::goToInviteFormType(int type) {
  if (!isExistInvite_ || !inviteUrl_) return;
  const std::string decoded = decodedLink(*inviteUrl_);
  if (decoded.find(kEidKey) == std::string::npos) return;
  switch (type) {
    case 0:
      // checkJoinByURL has already shown the alert when it returns true, so only the state is left
      // to clear; the delegate is not called on this path.
      if (checkJoinByURL(decoded)) {
        clearPending();
        return;
      }
      presentInvitationPage();
      return;
    case 1: {
      auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(inviteWindowRoot());
      if (!nav || nav->viewControllers().empty()) return;
      // The sign-in screen must be at the bottom of the stack. With another controller there
      // nothing happens and the invite stays pending. A missing token or id is passed on as an
      // empty string.
      if (auto auth = std::dynamic_pointer_cast<QZAuthViewController>(nav->viewControllers().front()))
        auth->invitedByPersonChannelWithTokenToCompany(linkValue(decoded, kTokenNeedle).value_or(""),
                                                       linkValue(decoded, kEidNeedle).value_or(""));
      return;
    }
    case 2: {
      // Without extraInfo_ the list is built from an empty object.
      auto list = JXOpenCompanyListDataModel::initWithDictionary(extraInfo_ ? extraInfo_->data()
                                                                             : platform::Value::object());
      const std::string company = linkValue(decoded, kEidNeedle).value_or("");
      if (!company.empty() && list->checkInvitedCompany(company)) {
        clearPending();
        // eid() runs after clearPending and so answers from eid_.
        if (auto d = delegate()) d->inviteFinishedBecauseOfAlreadyInCompany(eid());
        return;
      }
      if (std::dynamic_pointer_cast<platform::ui::NavigationController>(inviteWindowRoot())) presentInvitationPage();
      return;
    }
    default:
      return;
  }
}

// More than a test: it also puts up the alert when it returns true. It expects text that
// decodedLink has already decoded.
bool QZLinkInviteConfig::checkJoinByURL(const std::string& decoded) {
  if (decoded.empty() || decoded.find(kEidKey) == std::string::npos) return false;
  auto company = linkValue(decoded, kEidNeedle);
  if (!company || company->empty()) return false;
  if (!QZManagerContext::globalManagerContext().communityManager().isJoinedCompany(company)) return false;
  platform::ui::AlertView::initWithTitleMessage("", kAlreadyInCompany, {}, std::string("确定"), {})->show();
  return true;
}

void QZLinkInviteConfig::inviteFinished() {
  clearPending();
  if (auto d = delegate()) d->inviteFinishedBecauseOfAlreadyInCompany(eid());
}

void QZLinkInviteConfig::cancelInvite() {
  clearPending();
  // No id tells the delegate that the invite was dropped; eid_ itself keeps its value.
  if (auto d = delegate()) d->inviteFinishedBecauseOfAlreadyInCompany(std::nullopt);
}
