/*
 * Runs the left menu: a grid of buttons and a company list share one clipped body under the
 * header, and toggling swaps one for the other. Setup shows the companies already known; a fetched
 * list is filtered, given the known unread counts, shown and handed to the community manager.
 * Calls from the child views either swap grid and list or zoom another screen in over the menu.
 * The list's alpha records which side is showing, while isAnimationing_ and nav_'s superview keep
 * two zooms from overlapping. Network answers come back through client callbacks, and database
 * work goes to a global queue.
 */
#include "module/QZLeftTeamMenuViewController.h"

#include "auth/QZSettingListViewController.h"
#include "feed/screens/QZSearchViewControllerNew.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/ModuleFrameLinks.h"
#include "module/QZLeftMenuBottomView.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "web/AppsClient.h"

#include <algorithm>

using namespace platform::ui;

namespace {

constexpr const char* kLeftTeamMenuViewControllerTag = "QZLeftTeamMenuViewController";
constexpr double kGridFade = 0.15;
constexpr double kListSlide = 0.2;

QZManagerContext& leftTeamMenuViewControllerManagers() { return QZManagerContext::globalManagerContext(); }

// A missing company or user reads as status 0, which spares the filter in companiesFromElistResult
// its null checks.
int leftTeamMenuViewControllerStatusOf(const std::shared_ptr<CompanyDataModel>& c) { return c && c->user() ? c->user()->status() : 0; }

}  // namespace

std::shared_ptr<QZLeftTeamMenuViewController> QZLeftTeamMenuViewController::init() {
  auto menu = std::make_shared<QZLeftTeamMenuViewController>();
  // Comes first because the later steps and the observer's handler work with the views it creates,
  // and after make_shared because it needs self(). The observer is added last, so changes posted
  // during the loads do not reach this handler.
  menu->setup();
  menu->initData();
  menu->getCurrentUser();
  menu->getCommunityData();
  menu->getRecommonedURL();
  std::weak_ptr<QZLeftTeamMenuViewController> weak = menu;
  platform::NotificationCenter::defaultCenter().addObserver(
      menu.get(), QZCommunityManager::kCommunityDidChangedNotification, {}, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->companyChanged();
      });
  return menu;
}

QZLeftTeamMenuViewController::~QZLeftTeamMenuViewController() {
  // The observer was registered under this raw address and has to be removed before the address
  // can be reused.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QZLeftTeamMenuViewController> QZLeftTeamMenuViewController::self() {
  return std::static_pointer_cast<QZLeftTeamMenuViewController>(sharedController());
}

void QZLeftTeamMenuViewController::loadView() {
  auto v = View::initWithFrame(Screen::mainScreen().bounds());
  // Without the pattern image the view simply keeps its default background.
  if (auto pattern = Image::imageNamed(kBackgroundImageName)) v->setBackgroundColor(Color::colorWithPatternImage(pattern));
  setView(v);
}

void QZLeftTeamMenuViewController::didReceiveMemoryWarning() {
  // Only logs the place; no view or data is released here.
  platform::log::debug(kLeftTeamMenuViewControllerTag, platform::format(kMemoryWarningFormat, {__LINE__, __func__}));
}

void QZLeftTeamMenuViewController::setup() {
  isGettingUser_ = false;
  isGettingCommunity_ = false;
  auto me = self();
  // The menu hands itself out as the delegate of its child views, so it must be owned by a shared
  // pointer by now.
  auto root = view();
  const Rect vb = root->bounds();

  titleView_ = QZLeftMenuTitleView::initWithFrame({0, 0, vb.width() - 32, kHeaderHeight});
  titleView_->setBackgroundColor(Color::clearColor());
  titleView_->setDelegate(std::static_pointer_cast<QZLeftMenuTitleViewDelegate>(me));
  root->addSubview(titleView_);

  datasoure_.clear();
  // The table does not exist yet, so this fills the models and skips the reload; the table finds
  // them ready when it gets its data source.
  reloadIcons();

  const double top = titleView_->frame().maxY();
  auto body = View::initWithFrame({0, top, vb.width(), vb.height() - top - 10});
  // Clipping hides the list while it is parked above the body and keeps it from sliding over the
  // header.
  body->setClipsToBounds(true);
  root->addSubview(body);
  const double bodyHeight = body->bounds().height();

  menuTableView_ = TableView::initWithFrameStyle({20, 25, vb.width() - 80, bodyHeight}, TableViewStyle::Plain);
  menuTableView_->setBackgroundColor(Color::clearColor());
  menuTableView_->setScrollsToTop(false);
  menuTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  menuTableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  menuTableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  body->addSubview(menuTableView_);

  workGroupInfoViewNormalFrame_ = {0, 0, vb.width() - 32, bodyHeight};
  Rect folded = workGroupInfoViewNormalFrame_;
  // The folded list sits exactly one body height higher: with a body of 400 points it spans -400
  // to 0, just outside the clipped area.
  folded.origin.y = -bodyHeight;
  workGroupInfoView_ = QZLeftWorkGroupInfoView::initWithFrame(folded);
  workGroupInfoView_->setDelegate(std::static_pointer_cast<QZLeftWorkGroupInfoViewDelegate>(me));
  // Alpha 0 is what toggleWorkGroupInfoViewAnimatedWithSender reads as folded, so the first toggle
  // unfolds the list.
  workGroupInfoView_->setAlpha(0);
  body->addSubview(workGroupInfoView_);

  bottomView_ = QZLeftMenuBottomView::bottomView();
  bottomView_->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
  std::weak_ptr<QZLeftTeamMenuViewController> weak = me;
  bottomView_->addActionForControlEvents(me, [weak](Control&) {
    if (auto s = weak.lock()) s->recommondApp();
  }, kControlEventTouchUpInside, "recommondApp:");
  root->addSubview(bottomView_);

  // Shows the companies the manager already holds, without waiting for the network. The tip update
  // counts the list's groups and so has to follow.
  workGroupInfoView_->setGroups(leftTeamMenuViewControllerManagers().communityManager().joinedCommpanies());
  updateTitlViewTipAnimation();
}

// ---- data ----

void QZLeftTeamMenuViewController::fetchNetworkList() {
  // Marks a request on its way; a second call still goes.
  isGettingCommunity_ = true;
  // One client is made on the first call and used again afterwards; its answers go to
  // getElistReceivedResult, which clears the flag set above.
  if (!client_)
    client_ = JXOpenSystemClient::initWithTargetAction(
        self(), puxAction(self(), &QZLeftTeamMenuViewController::getElistReceivedResult, "getElistReceived:result:"));
  auto user = PUXConfig::sharedConfig()->user();
  client_->elistWithToken(user ? user->token() : std::nullopt);
}

// Gives nullopt for an answer that cannot be used and an empty list for a valid answer without
// fitting companies. The caller keeps its old companies in the first case and drops them in the
// second.
std::optional<QZLeftTeamMenuViewController::Companies> QZLeftTeamMenuViewController::companiesFromElistResult(
    const PUXConnectResult& result) {
  if (!result.envelope || !result.envelope->success()) return std::nullopt;
  const platform::Value& data = result.envelope->data();
  if (!data.is_array()) return std::nullopt;
  Companies kept;
  for (const platform::Value& entry : data) {
    auto company = CompanyDataModel::initWithDictionary(entry);
    const int status = leftTeamMenuViewControllerStatusOf(company);
    // Companies the user has joined or is waiting to join stay; other states, and entries without
    // a user unless 0 is one of these two, are left out.
    if (status == kStatusJoined || status == kStatusWaiting) kept.push_back(company);
  }
  return kept;
}

void QZLeftTeamMenuViewController::getElistReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                          const PUXConnectResult& result) {
  // Cleared ahead of the checks, so a failed request does not leave the flag standing.
  isGettingCommunity_ = false;
  if (!client || client->hasError()) return;
  auto kept = companiesFromElistResult(result);
  if (!kept) return;
  auto& communities = leftTeamMenuViewControllerManagers().communityManager();
  // Copied before the manager's list is replaced below, since the unread counts are taken from the
  // old entries.
  const auto joined = communities.joinedCommpanies();
  for (const auto& company : *kept) {
    // Matched by eid: if the old entry with eid 7 had 3 unread, the new one with eid 7 gets 3 as
    // well. A company without an old entry keeps what it was built with.
    auto same = std::find_if(joined.begin(), joined.end(),
                             [&](const auto& j) { return j && j->eid() == company->eid(); });
    if (same == joined.end()) continue;
    company->setUnreadCount((*same)->unreadCount());
    company->setWbUnreadCount((*same)->wbUnreadCount());
  }
  workGroupInfoView_->setGroups(*kept);
  // Reads the number of groups just set, so it must come after setGroups.
  updateTitlViewTipAnimation();
  communities.setJoinedCommpanies(*kept);
  communities.storeCompanies();
  // The manager stores no empty list; an empty answer must not bring the
  // old companies back at the next start.
  if (kept->empty()) communities.cleanCompanies();
  // Makes the current company current again and tells every view, this one too.
  communities.updateWithCompaniesCurrentDomain(*kept, PUXSetting::sharedSetting()->cust3gNo);
  // Given once more after the update, so the list ends up with the fetched companies whatever the
  // views did in answer to it.
  workGroupInfoView_->setGroups(*kept);
}

// Tries the user manager, then QZUser's lookup by id, and asks the server if both give nothing. In
// that last case setUser and initUser run from the request's completion.
void QZLeftTeamMenuViewController::getCurrentUser() {
  auto& users = leftTeamMenuViewControllerManagers().userManager();
  auto user = users.currentUser();
  if (!user) {
    // The block writes to a local variable that is tested right afterwards, so this step counts on
    // the block having run before the call returns.
    QZUser::syncUserWithIdCompletionBlock(users.currentUserId(), [&user](const std::shared_ptr<QZUser>& found) {
      user = found;
    });
  }
  if (!user) {
    fetchRemoteCurrentUser(users.currentUserId());
    return;
  }
  setUser(user);
  initUser();
}

void QZLeftTeamMenuViewController::fetchRemoteCurrentUser(const std::optional<std::string>& userId) {
  // Lets one request run at a time. The completion clears the flag at its very end, with or
  // without a user, so a later call can try again.
  if (isGettingUser_) return;
  isGettingUser_ = true;
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", userId);
  // The menu is kept until the answer arrives.
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(QZUserManager::kUserShowAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // unexpected result is treated as no user; the menu is then set up with a null user.
        const auto* found = std::any_cast<std::shared_ptr<QZUser>>(&results);
        auto user = found ? *found : nullptr;
        me->setUser(user);
        me->initUser();
        if (user) {
          if (auto queue = QZDBManager::sharedDBManager().databaseQueue())
            platform::dispatch::globalQueue().async([queue, user] {
              (void)queue->inDatabase([&](platform::db::Database& db) {
                QZDudizDAOManager::globalDudizDAOManager().userDAO()->saveUserDatabase(user, db);
              });
            });
        }
        me->isGettingUser_ = false;
      });
}

void QZLeftTeamMenuViewController::getRecommonedURL() {
  // A stored address makes the request unnecessary. While none has been saved, a later menu asks
  // again.
  if (!PUXSetting::sharedSetting()->appDownloadURL.empty()) return;
  tesselClient_ = TesselClient::initWithTargetAction(
      self(), puxAction(self(), &QZLeftTeamMenuViewController::appInfoDidReceivedResult, "appInfoDidReceived:result:"));
  tesselClient_->appInfo();
}

void QZLeftTeamMenuViewController::appInfoDidReceivedResult(const std::shared_ptr<TesselClient>& client,
                                                            const PUXConnectResult& result) {
  if (!client || client->hasError()) return;
  if (!result.envelope || !result.envelope->success()) return;
  const platform::Value& data = result.envelope->data();
  if (!data.is_object()) return;
  const platform::Value* url = platform::find(data, kDownloadURLKey);
  // A missing or non-string entry leaves the setting as it was, so the next call of
  // getRecommonedURL will still ask.
  if (!url || !url->is_string()) return;
  auto setting = PUXSetting::sharedSetting();
  setting->appDownloadURL = url->get<std::string>();
  (void)setting->saveSetting();
}

std::shared_ptr<AppsClient> QZLeftTeamMenuViewController::appsClient() {
  // More than a getter: each call replaces the client and shows the progress display, which
  // getPubAccountDidReceivedResult takes down. Call it when a request follows at once, or the
  // display stays up.
  appsClient_ = AppsClient::initWithTargetAction(
      self(), puxAction(self(), &QZLeftTeamMenuViewController::getPubAccountDidReceivedResult,
                        "getPubAccountDidReceived:result:"));
  hud_.show(view(), "");
  return appsClient_;
}

void QZLeftTeamMenuViewController::getPubAccountDidReceivedResult(const std::shared_ptr<AppsClient>& client,
                                                                  const PUXConnectResult& result) {
  // Comes before the checks so that the display also goes away after an error.
  hud_.hide();
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  const platform::Value& data = result.envelope->data();
  if (!data.is_object()) return;
  auto person = PersonSimpleDataModel::initWithDictionary(data);
  // The chat is opened by this id, so an answer without one ends here.
  if (person->personId().empty()) return;
  auto account = PubAccountDataModel::init();
  account->setPublicId(person->personId());
  account->setName(person->personName());
  account->setPhotoUrl(person->photoUrl());
  auto chat = JXChatViewController::initWithPubAccount(account);
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  zoomInViewController(chat);
}

void QZLeftTeamMenuViewController::reloadIcons() {
  datasoure_.clear();
  const auto titles = kMenuTitles();
  const auto stems = kMenuImageNames();
  for (unsigned i = 0; i < titles.size(); ++i) {
    auto model = QZLeftMenuButtonModel::model();
    model->title = titles[i];
    // The type is the position among the buttons now present, not a fixed code. An administrator
    // with the invite right has create 0, invite 1 and settings 2; a member with that right has
    // invite 0 and settings 1.
    model->type = i;
    model->normalImage = Image::imageNamed(platform::format(kNormalImageFormat, {stems[i]}));
    model->highlightedImage = Image::imageNamed(platform::format(kPressedImageFormat, {stems[i]}));
    datasoure_.push_back(model);
  }
  // Still null when setup calls this for the first time.
  if (menuTableView_) menuTableView_->reloadData();
}

void QZLeftTeamMenuViewController::companyChanged() {
  // Works out the buttons again from bIsAdmin and hasInvitePermission, whose answers decide what
  // the grid offers.
  reloadIcons();
  resetDatasource();
}

void QZLeftTeamMenuViewController::currentUserDidChange() {
  std::weak_ptr<QZLeftTeamMenuViewController> weak = self();
  // Moves the table reload to the main queue, whatever thread the call came on; the weak pointer
  // lets the menu go in the meantime.
  platform::dispatch::mainQueue().async([weak] {
    if (auto s = weak.lock()) s->reloadIcons();
  });
}

void QZLeftTeamMenuViewController::updateTitlViewTipAnimation() {
  if (workGroupInfoView_->groups().size() < 2) {
    titleView_->setShouldShowTipAnimation(false);
    titleView_->stopTipAnimation();
  } else {
    // Has to be set before the start, because startTipAnimation returns at once while it is false.
    titleView_->setShouldShowTipAnimation(true);
    titleView_->startTipAnimation();
  }
}

// The menu's buttons in grid order, each with the image stem of its title.
std::vector<std::pair<std::string, std::string>> QZLeftTeamMenuViewController::menuButtons() const {
  // Settings is added without a condition, so there are one to three buttons. Titles and image
  // stems both come from this list, which keeps their indices in step in reloadIcons.
  std::vector<std::pair<std::string, std::string>> buttons;
  if (bIsAdmin()) buttons.emplace_back(kCreateTitle, kCreateImageStem);
  if (hasInvitePermission()) buttons.emplace_back(kInviteTitle, kInviteImageStem);
  buttons.emplace_back(kSettingTitle, kSettingImageStem);
  return buttons;
}

std::vector<std::string> QZLeftTeamMenuViewController::kMenuTitles() const {
  std::vector<std::string> titles;
  for (const auto& [title, stem] : menuButtons()) titles.push_back(title);
  return titles;
}

std::vector<std::string> QZLeftTeamMenuViewController::kMenuImageNames() const {
  std::vector<std::string> stems;
  for (const auto& [title, stem] : menuButtons()) stems.push_back(stem);
  return stems;
}

// ---- grid ----

int QZLeftTeamMenuViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  // Rounds up so that a part-filled last row counts. If a row held three buttons, four models
  // would give (4 + 2) / 3 = 2 rows, and no models give 0.
  return static_cast<int>((datasoure_.size() + kButtonsPerRow - 1) / kButtonsPerRow);
}

std::shared_ptr<TableViewCell> QZLeftTeamMenuViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                           const IndexPath& p) {
  auto cell = std::dynamic_pointer_cast<QZLeftMenuCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = QZLeftMenuCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
  cell->setDelegate(std::static_pointer_cast<QZLeftMenuCellDelegate>(self()));
  cell->setBackgroundColor(table.backgroundColor());
  const size_t from = static_cast<size_t>(p.row) * kButtonsPerRow;
  auto row = std::make_shared<Models>();
  // The second bound stops at the end of the models, so the last row may be shorter. Because a row
  // gets its own vector, the index a cell reports later counts from the start of that row.
  for (size_t i = from; i < datasoure_.size() && i < from + kButtonsPerRow; ++i) row->push_back(datasoure_[i]);
  cell->setModels(row);
  return cell;
}

std::optional<double> QZLeftTeamMenuViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
  return UIDevice_Additions::isRunningOveriPhone5() ? 130 : 110;
}

void QZLeftTeamMenuViewController::leftMenuCellSenderAtIndex(QZLeftMenuCell& cell, Button&, unsigned index) {
  if (index >= cell.models().size()) return;
  // Settings is recognised by its title, since its type moves with the number of buttons before
  // it.
  if (cell.models()[index]->title == kSettingTitle) {
    zoomInViewController(QZSettingListViewController::init());
    return;
  }
  const unsigned type = cell.models()[index]->type;
  const auto permission = PUXSetting::sharedSetting()->hasInvitePermission();
  // The stored value may be text or another kind of value, so it is brought to a string before
  // comparing. An absent one becomes empty and matches neither "0" nor "1".
  const std::string invite = permission && permission->is_string() ? permission->get<std::string>()
                             : permission                          ? platform::textOf(*permission)
                                                                   : "";
  const bool admin = bIsAdmin();
  // Type 0 means create for an administrator and invite for a member with the right. Type 1 is the
  // administrator's invite button; a member's type 1 is settings, which has returned above.
  if (type == 0) {
    if (admin) createEnterprice();
    else if (invite == "1") showRecommendView();
  } else if (type == 1) {
    if (admin && (invite == "0" || invite == "1")) showRecommendView();
  }
}

// ---- the views' calls ----

void QZLeftTeamMenuViewController::leftMenuTitleViewActionButtonClicked(QZLeftMenuTitleView&, Button& button) {
  fetchNetworkList();
  // Blocks a second tap until the toggle enables the button again. The toggle gets an owning
  // pointer, so the button outlives the animation.
  button.setEnabled(false);
  toggleWorkGroupInfoViewAnimatedWithSender(true, std::static_pointer_cast<Control>(button.sharedView()));
}

void QZLeftTeamMenuViewController::leftMenuTitleViewShowProfile(QZLeftMenuTitleView&, View*) { showProfile(); }

void QZLeftTeamMenuViewController::hideLeftView() {
  titleView_->resetActionButtonRotate();
  toggleWorkGroupInfoViewAnimatedWithSender(false, nullptr);
  ModuleFrameLinks::hideLeftMenu();
}

void QZLeftTeamMenuViewController::leftTitleViewSearchButtonClicked(QZLeftTitleView&, Button&) {
  auto search = QZSearchViewControllerNew::initWithSearchMaskType(3);
  search->setShouldDelayShowKeyBoard(true);
  zoomInViewController(search);
}

void QZLeftTeamMenuViewController::leftTitleViewAvatarViewClicked(QZLeftTitleView&, View* avatar) {
  auto* animated = dynamic_cast<QZAnimationAvatarView*>(avatar);
  if (!animated) return;
  struct Stop : AnimationDelegate {
    std::weak_ptr<QZLeftTeamMenuViewController> menu;
    void animationDidStopFinished(Animation&, bool finished) override {
      // A turn that is cut short, or a menu that is gone, opens no profile.
      if (auto m = menu.lock(); m && finished) m->showProfile();
    }
  };
  auto stop = std::make_shared<Stop>();
  stop->menu = self();
  animated->rotateWithReaptCountDurationAndDelegate(1, 0.5, stop);
}

// ---- for the host ----

void QZLeftTeamMenuViewController::groupViewWillAppear() {
  if (workGroupInfoView_) workGroupInfoView_->sortGroups();
}

void QZLeftTeamMenuViewController::showNetWorkList() {
  // A grid at alpha 0 means the list is already out, and a toggle would fold it away again.
  if (menuTableView_->alpha() <= 0) return;
  titleView_->showListActionButtonRotate();
  toggleWorkGroupInfoViewAnimatedWithSender(false, nullptr);
}

void QZLeftTeamMenuViewController::toggleWorkGroupInfoViewAnimatedWithSender(bool animated,
                                                                           const std::shared_ptr<Control>& sender) {
  auto list = workGroupInfoView_;
  auto grid = menuTableView_;
  const Rect normal = workGroupInfoViewNormalFrame_;
  // The state is read from alpha and not from the frame, since the branch without animation leaves
  // the list at its normal frame even when hidden.
  const bool shown = list->alpha() != 0;
  if (!animated) {
    list->setAlpha(shown ? 0 : 1);
    list->setFrame(normal);
    grid->setAlpha(shown ? 1 : 0);
    if (sender) sender->setEnabled(true);
    return;
  }
  if (!shown) {
    View::animateWithDurationAnimationsCompletion(kGridFade, [grid] { grid->setAlpha(0); },
                                                  [list, normal, sender](bool finished) {
                                                    // Enabled before the finished check, so an
                                                    // interrupted animation cannot leave the button
                                                    // dead.
                                                    if (sender) sender->setEnabled(true);
                                                    if (!finished) return;
                                                    // The list comes down after the grid has faded, so
                                                    // the two are not drawn over each other; an
                                                    // interrupted fade leaves the list folded.
                                                    View::animateWithDurationAnimations(kListSlide, [list, normal] {
                                                      list->setAlpha(1);
                                                      list->setFrame(normal);
                                                    });
                                                  });
  } else {
    Rect up = normal;
    // Back to the parking place from setup: for a height of 400 the top moves from 0 to -400, out
    // of the clipped body.
    up.origin.y -= normal.height();
    View::animateWithDurationAnimationsCompletion(kListSlide,
                                                  [list, up] {
                                                    list->setFrame(up);
                                                    list->setAlpha(0);
                                                  },
                                                  [grid, sender](bool finished) {
                                                    if (sender) sender->setEnabled(true);
                                                    if (!finished) return;
                                                    View::animateWithDurationAnimations(kGridFade,
                                                                                        [grid] { grid->setAlpha(1); });
                                                  });
  }
}

// ---- what nothing in the module calls ----

namespace {
constexpr double kZoomDuration = 0.25;
// Screens grow from a fifth of their size to full size, and shrink back to a fifth on the way out.
constexpr double kZoomedOutScale = 0.2;
}  // namespace

void QZLeftTeamMenuViewController::zoomInViewController(const std::shared_ptr<ViewController>& controller) {
  // Refuses while a zoom is running or an earlier screen is still up. nav_ is kept after zooming
  // out, so its view's superview tells whether it is on display.
  if (!controller || isAnimationing_ || (nav_ && nav_->view()->superview())) return;
  auto superview = view()->superview();
  if (!superview) return;
  isAnimationing_ = 1;
  // The picture is taken before the new screen is added, so it shows what lies beneath.
  nav_ = QZNavigationController2::initWithRootViewControllerPanImage(controller, capture());
  setUpNavigationItemForViewController(controller);
  auto zoomed = nav_->view();
  // The platform is of system 7 and later: the screen takes the menu's frame.
  zoomed->setFrame(view()->frame());
  zoomed->setAlpha(0);
  // Scaled after the frame is set, because under a transform the frame describes the scaled box
  // and not the full size.
  zoomed->setTransform(AffineTransform::makeScale(kZoomedOutScale, kZoomedOutScale));
  // The zoomed screen appears as a presented one would: told before and after.
  auto nav = nav_;
  nav->beginAppearanceTransition(true, true);
  superview->addSubview(zoomed);
  std::weak_ptr<QZLeftTeamMenuViewController> weak = self();
  View::animateWithDurationAnimationsCompletion(
      kZoomDuration,
      [zoomed] {
        zoomed->setTransform(AffineTransform::makeScale(1, 1));
        zoomed->setAlpha(1);
      },
      [weak, nav](bool) {
        nav->endAppearanceTransition();
        auto s = weak.lock();
        if (!s) return;
        // The recognizers on the menu's superview rest while a screen covers it; zooming out wakes
        // them.
        s->setSuperViewGestureEnabled(false);
        s->isAnimationing_ = 0;
      });
}

void QZLeftTeamMenuViewController::zoomOutViewControllerWithCompletion(std::function<void()> completion) {
  // With no screen up, or during a zoom, this returns without calling the completion, so callers
  // must not count on it being run.
  if (isAnimationing_ || !nav_ || !nav_->view()->superview()) return;
  isAnimationing_ = 1;
  auto zoomed = nav_->view();
  auto nav = nav_;
  nav->beginAppearanceTransition(false, true);
  std::weak_ptr<QZLeftTeamMenuViewController> weak = self();
  View::animateWithDurationAnimationsCompletion(
      kZoomDuration,
      [zoomed] {
        zoomed->setTransform(AffineTransform::makeScale(kZoomedOutScale, kZoomedOutScale));
        zoomed->setAlpha(0);
      },
      [weak, zoomed, nav, completion](bool) {
        zoomed->removeFromSuperview();
        nav->endAppearanceTransition();
        if (auto s = weak.lock()) {
          s->setSuperViewGestureEnabled(true);
          s->isAnimationing_ = 0;
        }
        // Runs last, when the screen is removed and the flag is cleared, so it may zoom in another
        // screen. It is called even if the menu no longer exists.
        if (completion) completion();
      });
}

void QZLeftTeamMenuViewController::goBack() {
  // Ends editing first, so the keyboard does not stay behind when the screen shrinks.
  if (auto window = Application::sharedApplication().keyWindow()) (void)window->endEditing(true);
  zoomOutViewControoler();
}

std::shared_ptr<Image> QZLeftTeamMenuViewController::capture() {
  auto window = view()->window();
  // A menu that is not in a window falls back to the key window; with neither there is no picture,
  // and the result is null.
  if (!window) window = Application::sharedApplication().keyWindow();
  if (!window) return nullptr;
  return platform::ui::snapshotView(window, Screen::mainScreen().scale(), view()->isOpaque());
}

void QZLeftTeamMenuViewController::setUpNavigationItemForViewController(const std::shared_ptr<ViewController>& controller) {
  auto back = Button::buttonWithType(ButtonType::Custom);
  auto image = Image::imageNamed(QZNavigationController2::kBackImageName);
  back->setImageForState(image, kControlStateNormal);
  back->setImageForState(image, kControlStateHighlighted);
  // The controller is the root of its navigation stack and has nothing to pop to, so its back
  // button calls this menu, which zooms the screen out.
  back->addTargetActionForControlEvents(self(), &QZLeftTeamMenuViewController::goBack, kControlEventTouchUpInside,
                                        "goBack");
  back->sizeToFit();
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // A negative fixed space pulls the back button 15 points towards the left edge.
  space->setWidth(-15);
  controller->navigationItem()->setLeftBarButtonItems({space, BarButtonItem::initWithCustomView(back)});
}

void QZLeftTeamMenuViewController::communityDidSelected() {
  zoomOutViewControoler();
  ModuleFrameLinks::hideLeftMenu();
}

void QZLeftTeamMenuViewController::setSuperViewGestureEnabled(bool enabled) {
  auto superview = view()->superview();
  if (!superview) return;
  // Switches every recognizer on the superview, whoever added it, and does not remember their
  // former states.
  for (const auto& g : superview->gestureRecognizers()) g->setEnabled(enabled);
}

std::vector<std::shared_ptr<QZCommunity>> QZLeftTeamMenuViewController::getUnreadInfoCommunity() {
  auto& communities = leftTeamMenuViewControllerManagers().communityManager();
  auto joined = communities.joinedCommunities();
  auto unread = leftTeamMenuViewControllerManagers().unreadManager().unread();
  if (joined.empty()) {
    titleView_->setBadgeViewHidden(true);
    return {};
  }
  auto current = communities.currentCommunity();
  bool anyNotices = false;
  for (const auto& c : joined) {
    if (!c) continue;
    c->unreadNum = unread ? static_cast<int>(unread->noticeForCommunityId(c->subDomainName)) : 0;
    // Notices decide the header's badge before the current community's number is replaced below.
    // If the current one has 0 notices, 2 direct messages and 3 inbox items, its unreadNum becomes
    // 5 but does not bring up the badge.
    if (c->unreadNum > 0) anyNotices = true;
    if (current && c->communityId == current->communityId)
      c->unreadNum = unread ? unread->directMessages + unread->inboxTotal : 0;
  }
  titleView_->setBadgeViewHidden(!anyNotices);
  return joined;
}

void QZLeftTeamMenuViewController::reloadCommunityDataSource() {
  // The company list shows companies; the communities only refresh the header's badge.
  (void)getUnreadInfoCommunity();
}

void QZLeftTeamMenuViewController::updateDraftTips() {
  auto queue = QZDBManager::sharedDBManager().databaseQueue();
  if (!queue) return;
  std::weak_ptr<QZLeftTeamMenuViewController> weak = self();
  // Counts on a global queue and returns to the main queue for the badge. The count starts at 0
  // and stays so if the block does not run.
  platform::dispatch::globalQueue().async([queue, weak] {
    unsigned count = 0;
    (void)queue->inDatabase([&](platform::db::Database& db) {
      count = QZDudizDAOManager::globalDudizDAOManager().draftDAO()->queryAllDraftsCountInDatabase(db);
    });
    platform::dispatch::mainQueue().async([weak, count] {
      if (auto s = weak.lock()) s->titleView_->updateDraft(static_cast<int>(count));
    });
  });
}

void QZLeftTeamMenuViewController::didChangeInvite() {
  auto& unreadManager = leftTeamMenuViewControllerManagers().unreadManager();
  const int total = unreadManager.unread() ? unreadManager.unread()->inviteTotal : 0;
  // Takes one invitation off the total, say from 3 to 2. getInvited reads the number back from the
  // same manager, so it has to follow; the fetch then renews the companies.
  unreadManager.didChangeInvitedBadgeValue(total - 1);
  getInvited();
  fetchNetworkList();
}

void QZLeftTeamMenuViewController::getInvited() {
  auto unread = leftTeamMenuViewControllerManagers().unreadManager().unread();
  workGroupInfoView_->setInfoCount(unread ? unread->inviteTotal : 0);
}

void QZLeftTeamMenuViewController::userAvatarUpdated() {
  // Takes the manager's present user before initUser runs, so that it does not work from the old
  // one.
  user_ = leftTeamMenuViewControllerManagers().userManager().currentUser();
  initUser();
}
