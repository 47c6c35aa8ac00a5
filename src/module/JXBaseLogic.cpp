/*
 * Decides what the module window shows around sign-in and sign-out, moves the tab bar to a chat or
 * an organisation page, and carries out remote instructions. The IM token in PUXConfig steers the
 * entry: without one the sign-in screen becomes the root, with one the stores are keyed to the
 * account and the delegate is asked for the guide or the main view. Sign-out clears that shared
 * state first and then takes the same entry again. The window, the tabs and the conversation list
 * are fetched from the module controller at each use. Remote instructions come back as delegate
 * calls that share one progress box.
 */
#include "module/JXBaseLogic.h"

#include "contacts/JXContactContentViewController.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZAuthViewController.h"
#include "auth/QZLinkInviteConfig.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "lorvist/Utils/ContactConfig.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/ContactLoginDataModel.h"
#include "lorvist_common/net/ExtraDataModel.h"
#include "lorvist_common/net/LogoutService.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXInitializationManager.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "module/JXTimelineViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "module/OrvelTabBarController.h"

using namespace platform::ui;
using platform::UserDefaults;

namespace {
// A missing user, a missing token and an empty token all count as signed out.
bool baseLogicHasImToken() {
  auto user = PUXConfig::sharedConfig()->user();
  return user && !user->token().value_or("").empty();
}

// Replaces the first "%@" only: "%@ done" with "Logout" gives "Logout done". A format without the
// placeholder comes back unchanged, and a "%@" inside the text itself is not expanded.
std::string formatted(const char* format, const std::string& text) {
  std::string out = format;
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, text);
  return out;
}
}  // namespace

JXBaseLogic::~JXBaseLogic() = default;

// Read from the controller at each call, since setWindow can replace it; it may be null, so
// callers check before use.
std::shared_ptr<Window> JXBaseLogic::window() const { return DIVadovOduZedorida::getAppDelegate()->window(); }

// --- sign-in and main view --------------------------------------------------------

void JXBaseLogic::openLoginViewController() {
  // Set before the branch, so that the login result can reach this object on either path.
  // shared_from_this needs the object to be owned by a shared_ptr already.
  JXOpenConfig::sharedConfig()->setLoginDelegate(std::static_pointer_cast<OVRLoginDelegate>(shared_from_this()));
  if (!baseLogicHasImToken()) {
    // A remembered user name selects the phone number form, an empty one the job number form.
    const int type = PUXSetting::sharedSetting()->userName.empty() ? QZAuthViewController::kJobNumberLogin
                                                                    : QZAuthViewController::kPhoneNumberLogin;
    if (auto w = window())
      w->setRootViewController(QZNavigationController::initWithRootViewController(QZAuthViewController::initWithLoginViewType(type)));
    return;
  }
  QZManagerContext::globalManagerContext().APNSManager().registerForRemoteNotification();
  auto user = PUXConfig::sharedConfig()->user();
  const std::string openId = user->openId().value_or(""), eid = user->eid().value_or("");
  // Both stores get the account's ids before the delegate is asked to show the main view.
  JXDataBaseDao::sharedDatabaseDaoInstance()->setOpenIdEId(openId, eid);
  JXSetting::sharedSetting()->setOpenIdEId(openId, eid);
  // The signed-in account's company is one the user has joined, also before
  // (or without) a fetch of the company list.
  auto& communities = QZManagerContext::globalManagerContext().communityManager();
  // An empty eid adds nothing, and the membership test keeps a company that is already listed from
  // being added a second time.
  if (!eid.empty() && !communities.isJoinedCompany(eid)) {
    auto company = CompanyDataModel::init();
    company->setEid(eid);
    company->setName(PUXSetting::sharedSetting()->customerName);
    company->setWbNetworkId(user->wbNetworkId());
    auto joined = communities.joinedCommpanies();
    joined.push_back(company);
    communities.setJoinedCommpanies(joined);
  }
  // Only an answer of true holds the main view back. No answer counts as false here, whereas in
  // loginFinished it ends the method.
  if (auto d = delegate()) {
    if (!d->shouldShowAppTutorialsViewController().value_or(false)) d->showMainViewController();
  }
  // A signed-in user with a pending invite link: already in the company, or its page.
  auto invite = QZLinkInviteConfig::sharedInstance();
  if (invite->isExistInvite()) invite->goToInviteFormType(0);
}

void JXBaseLogic::openStarLoginViewController() {
  if (auto w = window())
    w->setRootViewController(QZNavigationController::initWithRootViewController(
        QZAuthViewController::initWithLoginViewType(QZAuthViewController::kPhoneNumberLogin)));
}

// A null result skips the storing of account data, but push registration, initialization and the
// choice of the first screen still follow.
void JXBaseLogic::loginFinished(const std::shared_ptr<PUXResultDataModel>& result) {
  if (result) {
    auto login = ContactLoginDataModel::initWithDictionary(result->data());
    if (const auto& extra = login->extraData()) {
      auto contactConfig = ContactConfig::sharedConfig();
      contactConfig->publicAccountList = extra->pubAccount();
      (void)contactConfig->saveConfig();
      auto setting = JXSetting::sharedSetting();
      setting->grammarId = extra->grammarId();
      setting->orgTree = extra->orgTree();
      (void)setting->saveSetting();
      if (extra->user()) JXDataBaseDao::sharedDatabaseDaoInstance()->insertSelfPersonSimple(extra->user());
    }
  }
  auto defaults = UserDefaults::standardUserDefaults();
  // Written only when the key is absent, so later sign-ins leave it alone until clearLogoutData
  // removes it.
  if (!defaults->objectForKey(kIsFirstLoginKey)) defaults->setBoolForKey(true, kIsFirstLoginKey);
  QZManagerContext::globalManagerContext().APNSManager().registerForRemoteNotification();
  // No callbacks are passed, so the steps below do not depend on how the initialization ends.
  JXInitializationManager::sharedInitializationManager()->startInitializeCompletionBlockFailedBlock(nullptr, nullptr);
  // The question goes to the module controller, whoever the delegate is; a
  // delegate without these operations (the sign-in bridge) shows nothing.
  auto d = delegate();
  if (!d) return;
  // Asking records the guide's version: the module is asked once.
  std::optional<bool> answer = d->shouldShowAppTutorialsViewController();
  if (!answer) return;
  auto module = DIVadovOduZedorida::getAppDelegate();
  // The cast to the delegate base makes both sides pointers of the same type, so the test is one
  // of identity. With another delegate, the module's own answer replaces the one just received;
  // with the module itself, the first answer is kept.
  if (d.get() != static_cast<JXBaseLogicDelegate*>(module.get())) answer = module->shouldShowAppTutorialsViewController();
  if (answer.value_or(false)) return;
  module->showMainViewController();
}

void JXBaseLogic::loginByChangeAccount() {
  auto setting = PUXSetting::sharedSetting();
  setting->bindPhoneFlag = 0;
  setting->bindEmailFlag = 0;
  setting->showAvatarFlag = 0;
}

// The timer started here runs until clearLogoutData cancels it.
void JXBaseLogic::handleEventAfterLogin() { JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->startTimer(); }

// --- sign-out -----------------------------------------------------------------------

void JXBaseLogic::jxLogout() {
  // The order matters: the service runs while the account data is still in place, and
  // openLoginViewController comes last because it picks its screen from the token and user name
  // that clearLogoutData has just dealt with.
  logoutService();
  clearLogoutData();
  openLoginViewController();
}

void JXBaseLogic::logoutService() {
  // Made at the first sign-out and kept in the member for later ones.
  if (!logoutService_) logoutService_ = LogoutService::init();
  logoutService_->run();
}

void JXBaseLogic::clearLogoutData() {
  PUXSetting::sharedSetting()->cleanUpAccount();
  PUXConfig::sharedConfig()->clearConfig();
  JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->cancelTimer();
  ContactConfig::sharedConfig()->clearConfig();
  UserDefaults::standardUserDefaults()->removeObjectForKey(kIsFirstLoginKey);
}

// --- opening a chat ---------------------------------------------------------------------

void JXBaseLogic::timelineToChatWithGroup(const std::shared_ptr<GroupDataModel>& group) {
  // The tabs are prepared first, so that the chat opens from the conversation list on tab 0.
  setupTabBeforetimelineToChat();
  openChat(group, nullptr);
}

void JXBaseLogic::timelineToChatWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  setupTabBeforetimelineToChat();
  openChat(nullptr, person);
}

void JXBaseLogic::timelineToChooseWithShareData(const std::shared_ptr<JXShareDataModel>& shareData) {
  setupTabBeforetimelineToChat();
  if (auto list = DIVadovOduZedorida::getAppDelegate()->timelineViewController())
    list->toChooseViewControllerWithShareData(shareData);
}

void JXBaseLogic::setupTabBeforetimelineToChat() {
  auto tabs = DIVadovOduZedorida::getAppDelegate()->orvelTabBarController();
  if (!tabs) return;
  // Either the switch to tab 0 or the pop is done, not both: the pop applies when the list's tab
  // is already selected. It is not animated, so the caller can open the next screen at once.
  if (tabs->selectedIndex() != 0) {
    tabs->setSelectedIndex(0);
    return;
  }
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(tabs->selectedViewController()))
    nav->popToRootViewControllerAnimated(false);
}

// The group wins when both are given; with neither, or without a conversation list, nothing opens.
void JXBaseLogic::openChat(const std::shared_ptr<GroupDataModel>& group,
                           const std::shared_ptr<PersonSimpleDataModel>& person) {
  auto list = DIVadovOduZedorida::getAppDelegate()->timelineViewController();
  if (!list) return;
  if (group)
    list->toChatViewControllerWithGroup(group);
  else if (person)
    list->toChatViewControllerWithPerson(person);
}

// The contacts page is the tab bar's second tab.
constexpr int kBaseLogicContactsTab = 1;

void JXBaseLogic::contactToOrganizationWithOrgId(const std::string& orgId) {
  auto app = DIVadovOduZedorida::getAppDelegate();
  auto tabs = app ? app->orvelTabBarController() : nullptr;
  auto page = app ? std::dynamic_pointer_cast<JXContactContentViewController>(app->contactViewController()) : nullptr;
  // Both the tab bar and a contacts page of the expected class are needed; otherwise the request
  // is logged and dropped.
  if (!tabs || !page) {
    platform::log::info("JXBaseLogic", "no contacts tab to open organisation " + orgId);
    return;
  }
  // The tree opens over the contacts page, as from its own row.
  if (tabs->selectedIndex() != kBaseLogicContactsTab) tabs->setSelectedIndex(kBaseLogicContactsTab);
  // Done whether or not the tab has just changed, so the tree does not land on top of an earlier
  // one.
  if (auto nav = page->navigationController()) nav->popToRootViewControllerAnimated(false);
  page->toOrganizationViewControllerWithOrgId(orgId);
}

// --- remote instructions ------------------------------------------------------------------

void JXBaseLogic::command() {
  // Both sign-ins are required, the microblog's and the IM's; with either missing no instructions
  // are fetched.
  if (!QZManagerContext::globalManagerContext().userManager().isSigned() || !baseLogicHasImToken()) return;
  if (!instructionsService_) {
    instructionsService_ = InstructionsService::init();
    // Set once, when the service is made; its calls arrive in the instructions methods below.
    instructionsService_->setDelegate(std::static_pointer_cast<InstructionsDelegate>(shared_from_this()));
  }
  instructionsService_->run();
}

// Returns the one shared box, made on first use and brought to the front on later ones, so a new
// text replaces the old in the same view.
QZActivityIndicatorView& JXBaseLogic::progressBox() {
  auto w = window();
  if (!hud_) {
    const Rect bounds = w ? w->bounds() : Rect{};
    // Centres a 120 by 80 box: in a 320 by 480 window its origin is (100, 200).
    hud_ = QZActivityIndicatorView::initWithFrame(Rect{(bounds.size.width - 120) / 2, (bounds.size.height - 80) / 2, 120, 80});
    if (w) w->addSubview(hud_);
  } else if (w) {
    w->bringSubviewToFront(hud_);
  }
  return *hud_;
}

void JXBaseLogic::showProgressText(const std::string& text) {
  auto& box = progressBox();
  box.showInfo(true, text);
  // Text only: no spinner.
  if (box.activityView()) box.activityView()->setHidden(true);
}

// An empty description shows no box, but the answer is true either way.
bool JXBaseLogic::instructionsDidStart(const std::string& description) {
  if (!description.empty()) showProgressText(description);
  return true;
}

void JXBaseLogic::instructionsDidStartLogout(const std::string& description) {
  // Worked out before signOut, which empties the account state it reads, and kept in a member so
  // that instructionsDidFinishLogout follows the same decision.
  showLogoutDesc_ =
      QZManagerContext::globalManagerContext().userManager().isSigned() && !PUXSetting::sharedSetting()->accessToken.empty();
  if (showLogoutDesc_) showProgressText(formatted(kLogoutProgressFormat, description));
  DIVadovOduZedorida::getAppDelegate()->signOut();
}

void JXBaseLogic::instructionsDidFinishLogout(const std::string& description) {
  if (showLogoutDesc_) showProgressText(formatted(kFinishedFormat, description));
}

void JXBaseLogic::instructionsDidStartDataErase(const std::string& description) {
  (void)JXDataBaseDao::sharedDatabaseDaoInstance()->deleteAllData();
  // The microblog cache goes as a whole file, drafts and unsent direct
  // messages included, rather than only its statuses.
  auto& microblog = QZDBManager::sharedDBManager();
  // Read before the file is deleted, because the reconnect below needs the id.
  const auto community = microblog.communityId();
  microblog.deleteCurrentCompanyDataBase();
  // The company stays connected, to a new empty file.
  if (community) (void)microblog.tryConnectToCommunity(community);
  showProgressText(formatted(kLogoutProgressFormat, description));
}

void JXBaseLogic::instructionsDidFinishDataErase(const std::string& description) {
  showProgressText(formatted(kFinishedFormat, description));
}

void JXBaseLogic::instructionsDidStartMessageTip(const std::string& text) { showProgressText(text); }

// The tip stays on screen until instructionsDidFinish takes the box down.
void JXBaseLogic::instructionsDidFinishMessageTip(const std::string&) {}

// An alert of its own rather than the shared box, so instructionsDidFinish does not remove it.
void JXBaseLogic::instructionsMessageAlert(const std::string& text) {
  AlertView::initWithTitleMessage("", text, {}, std::string(kAlertButton), {})->show();
}

void JXBaseLogic::instructionsDidFinish() {
  // No box exists when no instruction had a text to show.
  if (!hud_) return;
  hud_->hide(true);
  hudWasHidden();
}

// Dropping the pointer makes the next progressBox call build a new box, centred on the window's
// bounds at that time. A second call finds no box and does nothing.
void JXBaseLogic::hudWasHidden() {
  if (!hud_) return;
  hud_->removeFromSuperview();
  hud_.reset();
}
