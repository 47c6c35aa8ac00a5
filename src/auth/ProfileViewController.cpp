/*
 * Shows one user's profile: a header with avatar, buttons and four tabs above pages stacked in the
 * same place. The first appearance selects a tab and requests the user; the answer replaces the
 * shared user record, refreshes header and pages, and is saved to the database. For another user a
 * friendship check follows and, if it succeeds, the topic count; the own profile goes straight to
 * the count. The selected tab index and the user record drive what is shown and loaded. Dismissal
 * cancels the requests made under this controller's sender.
 */
#include "auth/ProfileViewController.h"

#include "contacts/QZABPersonDetailsViewController.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "feed/screens/BlogViewController.h"
#include "feed/screens/QZTrendsViewController.h"
#include "media/PixvaneManager.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Url.h"
#include "platform/media/PhotoBrowser.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using UIColor_QZAddition::colorWithRGB;

namespace {

std::string profileText(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

QZUserManager& profileUsers() { return QZManagerContext::globalManagerContext().userManager(); }

// The pointer form of any_cast yields null for an empty or differently typed result instead of
// throwing. A record without a userId is refused too, so a successful load always brings an id for
// the requests that follow.
std::shared_ptr<QZUser> profileUserOf(const std::any& results) {
  const auto* user = std::any_cast<std::shared_ptr<QZUser>>(&results);
  return user && *user && (*user)->userId ? *user : nullptr;
}

bool profileCancelled(const std::shared_ptr<QZResponseWrapper>& response) {
  // A null response counts as cancelled, which lets showErrorOf use the response without another
  // check once this returns false.
  return !response || response->isCancelled();
}

}  // namespace

// ---- making ----

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUser(const std::shared_ptr<QZUser>& user) {
  return initWithUserAndSelectedIndex(user, 2);
}

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUserAndSelectedIndex(
    const std::shared_ptr<QZUser>& user, unsigned index) {
  auto c = std::shared_ptr<ProfileViewController>(new ProfileViewController);
  c->user_ = user;
  if (user) c->userName_ = user->username;
  // Caps the start tab at the last one, so 7 becomes 3. Together with the range check in
  // clickedMenuAtIndexLoad this keeps the index valid for tabItems_.
  c->segmentIndex_ = static_cast<int>(std::min(index, 3u));
  c->setHidesBottomBarWhenPushed(true);
  return c;
}

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUserName(
    const std::optional<std::string>& userName) {
  return initWithUserNameAndSelectedIndex(userName, 2);
}

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUserNameAndSelectedIndex(
    const std::optional<std::string>& userName, unsigned index) {
  auto c = initWithUserAndSelectedIndex(nullptr, index);
  c->userName_ = userName;
  // Tells loadUser to ask by screen name. Until that answer arrives user_ is null, so the header
  // stays blank and tab selection loads no page data.
  c->viewFlags_.initWithUserName = true;
  return c;
}

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUserId(const std::string& userId) {
  // Opening by id starts on tab 0, whereas the user and name variants start on tab 2.
  return initWithUserIdAndSelectedIndex(userId, 0);
}

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUserIdAndSelectedIndex(const std::string& userId,
                                                                                             unsigned index) {
  auto c = initWithUserAndSelectedIndex(nullptr, index);
  c->userId_ = userId;
  c->viewFlags_.initWithUserId = true;
  return c;
}

bool ProfileViewController::shouldShowContact() const {
  const bool company = QZManagerContext::globalManagerContext().communityManager().isCompanyDomain();
  auto module = DIVadovOduZedorida::getAppDelegate();
  const bool team = module && module->isInTeam();
  // A user not yet loaded counts as not being a team user, so the answer can change once the
  // record arrives.
  return (company || team) && !(user_ && user_->isTeamUser);
}

std::shared_ptr<ViewController> ProfileViewController::pageAtIndex(int index) const {
  switch (index) {
    case 0: return friendController_;
    case 1: return fanController_;
    case 2: return blogController_;
    case 3:
      // Chooses by which controller buildPages made, not by asking shouldShowContact again, since
      // that answer may have changed since then.
      if (detailController_) return detailController_;
      return trendsController_;
    default: return nullptr;
  }
}

// ---- the view ----

void ProfileViewController::viewDidLoad() {
  // Must come before buildHeader, which hides the follow and message buttons by this flag. The
  // order below matters as well: the pages are placed under the header's frame, and they must
  // exist before the user is handed to them.
  ownInfo_ = user_ && profileUsers().isCurrentUserId(user_->userId);
  setTitle(kTitle);
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  buildHeader();
  buildPages();
  handUserToPages();
  refreshHeader();
  applyAttributes();
}

void ProfileViewController::buildHeader() {
  const double width = view()->bounds().width();
  const bool big = view()->bounds().height() > 480;
  // Both sizes leave the same 28-point strip below the 50-point tabs: 223 - 195 on tall views, 213
  // - 185 on others. The short variant is also shifted up by 10, so its header ends at 203 instead
  // of 223.
  const double headerHeight = big ? 223 : 213, tabY = big ? 145 : 135;
  headerView_ = View::initWithFrame({0, big ? 0.0 : -10.0, width, headerHeight});
  headerView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  headerView_->setBackgroundColor(Color::whiteColor());
  view()->addSubview(headerView_);
  auto background = ImageView::initWithImage(JXImageUtil::imageNamed(kBackgroundImage));
  background->setFrame({0, 0, width, tabY});
  headerView_->addSubview(background);

  avatarView_ = QZAnimationAvatarView::initWithFrameAndNeedHighLight({26.5, 27, 90, 90}, false);
  avatarView_->avatarImageView()->setImage(JXImageUtil::imageNamed(kAvatarPlaceholder));
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(self(), &ProfileViewController::clickedOnUserAvatar, "clickedOnUserAvatar:");
  avatarView_->addGestureRecognizer(tap);
  avatarView_->setUserInteractionEnabled(true);
  headerView_->addSubview(avatarView_);

  auto label = [&](const Font& font, double y) {
    auto l = Label::initWithFrame({149, y, 160, font.lineHeight()});
    l->setFont(font);
    l->setTextColor(Color::whiteColor());
    l->setBackgroundColor(Color::clearColor());
    headerView_->addSubview(l);
    return l;
  };
  nameLabel_ = label(Font::boldSystemFontOfSize(16), 31);
  // Each label starts 5 points below the one before, so the stack follows the fonts' line heights.
  departmentLabel_ = label(Font::systemFontOfSize(15), nameLabel_->frame().maxY() + 5);
  jobTitleLabel_ = label(Font::systemFontOfSize(13), departmentLabel_->frame().maxY() + 5);

  indicator_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  indicator_->setFrame({148, 16, 24, 24});
  view()->addSubview(indicator_);

  auto me = self();
  friendButton_ = Button::buttonWithType(ButtonType::Custom);
  friendButton_->setFrame({150, 100, 72, 28});
  // Without the image the button simply keeps no background. Caps of half the image's size keep
  // its corners from being stretched over the 72 x 28 button.
  if (auto image = JXImageUtil::imageNamed(kFollowButtonImage))
    friendButton_->setBackgroundImageForState(
        image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(image->size().width / 2),
                                                            static_cast<int>(image->size().height / 2)),
        kControlStateNormal);
  friendButton_->setTitleColorForState(Color::blackColor(), kControlStateNormal);
  friendButton_->titleLabel()->setFont(Font::systemFontOfSize(15));
  friendButton_->addTargetActionForControlEvents(me, &ProfileViewController::friendButtonPress, kControlEventTouchUpInside,
                                                 "friendButtonPress:");
  headerView_->addSubview(friendButton_);
  dmButton_ = Button::buttonWithType(ButtonType::Custom);
  dmButton_->setFrame({friendButton_->frame().maxX() + 12, 100, 72, 28});
  dmButton_->setBackgroundImageForState(JXImageUtil::imageNamed(kMessageButtonImage), kControlStateNormal);
  dmButton_->setTitleForState(std::string(kMessageTitle), kControlStateNormal);
  dmButton_->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  dmButton_->titleLabel()->setFont(Font::systemFontOfSize(15));
  dmButton_->addTargetActionForControlEvents(me, &ProfileViewController::dmButtonPress, kControlEventTouchUpInside,
                                             "dmButtonPress:");
  headerView_->addSubview(dmButton_);
  refreshFriendButton();
  friendButton_->setHidden(ownInfo_);
  dmButton_->setHidden(ownInfo_);

  const bool contact = shouldShowContact();
  const double itemWidth = width / 4;
  for (int i = 0; i < 4; ++i) {
    auto item = QZProfileTabItem::initWithFrame({itemWidth * i, tabY, itemWidth, 50});
    // The tag carries the tab's index; itemTappedBy reads it back from the tapped view, so it must
    // match the position in tabItems_.
    item->setTag(i);
    item->setName(profileText(i == 3 && contact ? kContactKey : kTabKeys[i]));
    auto itemTap = TapGestureRecognizer::init();
    std::weak_ptr<ProfileViewController> weak = me;
    itemTap->addTargetAction(me, &ProfileViewController::itemTappedBy, "itemTapped:");
    item->addGestureRecognizer(itemTap);
    if (i > 0) {
      auto line = View::initWithFrame({0, 0, 1, 50});
      line->setBackgroundColor(colorWithRGB(0xCBCBCB));
      item->addSubview(line);
    }
    headerView_->addSubview(item);
    tabItems_[static_cast<size_t>(i)] = item;
  }
  const double stripY = tabY + 50;
  auto strip = View::initWithFrame({0, stripY, width, headerHeight - stripY});
  strip->setAutoresizingMask(kAutoresizingFlexibleWidth);
  strip->setBackgroundColor(colorWithRGB(0xEDEDED));
  auto topLine = View::initWithFrame({0, 0, width, 1});
  topLine->setBackgroundColor(colorWithRGB(0xCBCBCB));
  strip->addSubview(topLine);
  currentTabItemInfoLabel_ = Label::initWithFrame({12, 1, width - 24, headerHeight - stripY - 1});
  currentTabItemInfoLabel_->setFont(Font::systemFontOfSize(13));
  currentTabItemInfoLabel_->setTextColor(colorWithRGB(0x6D6D6D));
  currentTabItemInfoLabel_->setBackgroundColor(Color::clearColor());
  strip->addSubview(currentTabItemInfoLabel_);
  headerView_->addSubview(strip);
}

void ProfileViewController::itemTappedBy(GestureRecognizer& recognizer) {
  if (auto item = recognizer.view()) itemTapped(item->tag());
}

void ProfileViewController::buildPages() {
  friendController_ = NetworkUserController::initWithNibNameBundle();
  friendController_->setIsFollowee(true);
  fanController_ = NetworkUserController::initWithNibNameBundle();
  fanController_->setIsFollowee(false);
  blogController_ = BlogViewController::init();
  std::vector<std::shared_ptr<ViewController>> pages = {friendController_, fanController_, blogController_};
  if (shouldShowContact()) {
    // Prefers the id in the user record and falls back to the one the screen was opened with.
    detailController_ = QZABPersonDetailsViewController::initWithUserId(user_ && user_->userId ? *user_->userId : userId_);
    if (detailController_->actionHelper()) detailController_->actionHelper()->setViewController(self());
    pages.push_back(detailController_);
  } else {
    trendsController_ = QZTrendsViewController::initWithTrendsType(1);
    pages.push_back(trendsController_);
  }
  // Pages share one frame below the header and overlap completely; which one is seen depends on
  // clickedMenuAtIndexLoad bringing it to the front. For a 320 x 568 view the top is 223 and the
  // height 345, and the clamp keeps a very short view from giving a negative height.
  const double top = headerView_->frame().maxY();
  const Rect b = view()->bounds();
  for (const auto& page : pages) {
    auto v = page->view();
    v->setFrame({0, top, b.width(), std::max(0.0, b.height() - top)});
    v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    view()->addSubview(v);
  }
}

void ProfileViewController::handUserToPages() {
  // With no user yet the pages are left as they are; userDidLoad calls this again with the loaded
  // record. Only one of the trends and detail pages exists, hence the checks.
  if (!user_) return;
  friendController_->setOwerUser(user_);
  fanController_->setOwerUser(user_);
  blogController_->setUser(user_);
  if (trendsController_) trendsController_->setUser(user_);
  if (detailController_) detailController_->setUserId(user_->userId);
}

void ProfileViewController::refreshHeader() {
  if (!user_) return;
  // Without an image URL the avatar view keeps the picture it has, at first the placeholder.
  if (user_->profileImageUrl) avatarView_->setAvatarImageURL(user_->profileImageUrl);
  nameLabel_->setText(user_->screenName.value_or(""));
  const bool company = QZManagerContext::globalManagerContext().communityManager().isCompanyDomain();
  // Within a company domain the department is shown; elsewhere the company name takes that line.
  departmentLabel_->setText((company ? user_->department : user_->companyName).value_or(""));
  jobTitleLabel_->setText(user_->jobTitle.value_or(""));
}

void ProfileViewController::refreshFriendButton() {
  if (friendButton_) friendButton_->setTitleForState(std::string(following_ ? kUnfollowTitle : kFollowTitle), kControlStateNormal);
}

void ProfileViewController::stopIndicator() {
  if (indicator_) indicator_->stopAnimating();
}

void ProfileViewController::viewWillAppear(bool) {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
  if (user_ && user_->profileImageUrl) avatarView_->setAvatarImageURL(user_->profileImageUrl);
  // The bar and avatar are refreshed on every appearance, but the requests start only on the
  // first, so coming back from a pushed screen doesn't load again.
  if (isStartUserNetLoad_) return;
  isStartUserNetLoad_ = true;
  // Selects the start tab before the user request. If the screen was opened with a user, the page
  // starts loading at once; otherwise only the selection shows and loading waits for the record.
  clickedMenuAtIndexLoad(segmentIndex_, true);
  loadUser();
  if (!activityView_) {
    activityView_ = ProgressHud::initWithView(view());
    activityView_->setRemoveFromSuperViewOnHide(true);
    activityView_->setLabelText(profileText(kLoadingKey));
    view()->addSubview(activityView_);
    activityView_->show(true);
  }
}

// ---- tabs ----

void ProfileViewController::itemTapped(int index) { clickedMenuAtIndexLoad(index, true); }

void ProfileViewController::clickedMenuAtIndexLoad(int index, bool load) {
  // tabItems_[0] is null until buildHeader has run, so a call before that is ignored.
  if (index < 0 || index > 3 || !tabItems_[0]) return;
  // The old tab is deselected before the index changes. Calling with the current index is fine:
  // the tab is deselected and selected again, which is how the strip text is refreshed.
  tabItems_[static_cast<size_t>(segmentIndex_)]->setSelected(false);
  segmentIndex_ = index;
  const auto& item = tabItems_[static_cast<size_t>(index)];
  item->setSelected(true);
  if (index == 3) {
    item->setName(profileText(shouldShowContact() ? kContactKey : kTabKeys[3]));
    currentTabItemInfoLabel_->setText(item->name());
  } else {
    // Joins name and count, so a value of 12 reads as the name followed by "(12)". The count comes
    // from the tab item, so applyAttributes has to run before this for a new number to appear.
    currentTabItemInfoLabel_->setText(platform::format("%@(%@)", {item->name(), item->value()}));
  }
  // Callers pass false to update selection and text without fetching the page's data again.
  if (load && user_) {
    switch (index) {
      case 0: friendController_->loadUserData(); break;
      case 1: fanController_->loadUserData(); break;
      case 2: blogController_->loadUserData(); break;
      default:
        if (detailController_)
          detailController_->loadPersonAddressBookInfo();
        else if (trendsController_)
          trendsController_->loadUserData();
    }
  }
  if (auto page = pageAtIndex(index)) view()->bringSubviewToFront(page->view());
}

void ProfileViewController::applyAttributes() {
  if (!tabItems_[0]) return;
  // Fills the tabs from the user record, or with empty values when there is none. It doesn't touch
  // the strip under the tabs; that text changes only in clickedMenuAtIndexLoad.
  const int counts[3] = {user_ ? user_->friendsCount : 0, user_ ? user_->followersCount : 0,
                         user_ ? user_->statusesCount : 0};
  for (int i = 0; i < 3; ++i)
    tabItems_[static_cast<size_t>(i)]->setValue(user_ ? platform::format("%d", {counts[i]}) : std::string());
  const bool contact = shouldShowContact();
  tabItems_[3]->setName(profileText(contact ? kContactKey : kTabKeys[3]));
  // The contact variant of the fourth tab carries no count, so its value is emptied.
  tabItems_[3]->setValue(!contact && user_ ? platform::format("%d", {user_->topicsCount}) : std::string());
}

// ---- requests ----

void ProfileViewController::loadUser() {
  auto query = QZQuery::query();
  std::string action = kShowAction;
  // The way the screen was opened decides the request: by id uses its own action, by name sends
  // screen_name, and otherwise the given user's id is sent. The same action serves the last two.
  if (viewFlags_.initWithUserId) {
    query->setParameterStringValue("id", userId_);
    query->setPropertyForKey(platform::Value(userId_), "userId");
    action = kShowByIdAction;
  } else if (viewFlags_.initWithUserName) {
    query->setParameterStringValue("screen_name", userName_.value_or(""));
  } else {
    query->setParameterStringValue("user_id", user_ && user_->userId ? *user_->userId : std::string());
  }
  // The completion holds the controller strongly, so it stays alive until the callback is
  // released. The sender passed along lets viewControllerWillDismiss cancel the request.
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      sender(), action, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->userDidLoad(results, response); });
}

std::string ProfileViewController::failureMessageForResponse(const std::shared_ptr<QZResponseWrapper>& response) {
  auto json = response ? response->responseAsJSONObject() : std::nullopt;
  // No readable JSON means a failed load. JSON with no message, or with one containing
  // kNotFoundMessage, is reported as a missing user; any other message falls back to the failed
  // load text.
  if (!json) return profileText(kLoadFailed);
  const platform::Value* message = json->is_object() ? platform::find(*json, "message") : nullptr;
  if (!message || message->is_null()) return profileText(kNoSuchUser);
  if (message->is_string() && message->get<std::string>().find(kNotFoundMessage) != std::string::npos)
    return profileText(kNoSuchUser);
  return profileText(kLoadFailed);
}

void ProfileViewController::userDidLoad(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response) {
  // Hidden before the result is looked at, so the loading display also goes away on failure and
  // cancellation.
  if (activityView_) activityView_->hide(true);
  auto record = profileUserOf(results);
  if (!record) {
    if (profileCancelled(response)) return;
    auto nav = navigationController();
    std::shared_ptr<View> host;
    if (nav) {
      const auto& stack = nav->viewControllers();
      auto it = std::find(stack.begin(), stack.end(), sharedController());
      // This screen is about to be popped, so the message goes into the view of the controller
      // below it, where it outlasts the pop. With a stack of A, B and this one, the host is B's
      // view; if this is the root or not in the stack, the window is used.
      if (it != stack.end() && it != stack.begin()) host = (*(it - 1))->view();
    }
    if (!host) host = view()->window();
    QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(host, failureMessageForResponse(response), 0);
    if (nav) nav->popViewControllerAnimated(true);
    return;
  }
  user_ = record;
  handUserToPages();
  refreshHeader();
  // Worked out again because a screen opened by id or name had no user in viewDidLoad and so took
  // the profile for someone else's.
  ownInfo_ = profileUsers().isCurrentUserId(user_->userId);
  applyAttributes();
  // Stopped by the end of the request chain: in loadTrendsCount's callback, or in
  // checkFriendship's if that check fails.
  indicator_->startAnimating();
  if (!buttonsDropped_) {
    friendButton_->setHidden(ownInfo_);
    dmButton_->setHidden(ownInfo_);
  }
  if (ownInfo_) {
    // The own profile never follows or messages itself.
    buttonsDropped_ = true;
    friendButton_->setHidden(true);
    dmButton_->setHidden(true);
    loadTrendsCount();
  } else {
    checkFriendship();
  }
  saveUser(user_);
}

void ProfileViewController::saveUser(const std::shared_ptr<QZUser>& user) {
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [user](platform::db::Database& db) -> std::any {
        // Runs asynchronously; the block's own copy of the shared pointer keeps the record alive
        // until it has been written.
        QZDudizDAOManager::globalDudizDAOManager().userDAO()->saveUserDatabase(user, db);
        return {};
      },
      nullptr);
}

void ProfileViewController::showErrorOf(const std::shared_ptr<QZResponseWrapper>& response) {
  if (profileCancelled(response)) return;
  auto diagnosis = response->responseDiagnosis();
  // Falls back to the general load failure text when the response has no diagnosis.
  const std::string message = diagnosis ? diagnosis->networkErrorMessage() : profileText(kLoadFailed);
  QZErrorDisplayView::showErrorMessageInView(message, view()->window());
}

void ProfileViewController::checkFriendship() {
  auto query = QZQuery::query();
  query->setParameterStringValue("user_a", profileUsers().currentUserId().value_or(""));
  query->setParameterStringValue("user_b", user_ && user_->userId ? *user_->userId : std::string());
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      sender(), kExistsAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) {
        const bool* friends = std::any_cast<bool>(&results);
        auto json = response && response->isValidResponse() ? response->responseAsJSONObject() : std::nullopt;
        const platform::Value* field = json && json->is_object() ? platform::find(*json, "friends") : nullptr;
        // Requires a bool result and also a non-null "friends" field in a valid response, so an
        // answer lacking the field isn't taken for "not following". On failure the chain ends
        // here, and the topic count isn't requested.
        if (!friends || !field || field->is_null()) {
          me->stopIndicator();
          me->showErrorOf(response);
          return;
        }
        me->following_ = *friends;
        me->refreshFriendButton();
        me->loadTrendsCount();
      });
}

void ProfileViewController::friendButtonPress() {
  if (!user_) return;
  indicator_->startAnimating();
  // Disabled until the answer comes, so a second tap can't send another request. This matters
  // because the handler flips following_ rather than setting it from the answer.
  friendButton_->setEnabled(false);
  if (following_)
    destoryFriendship();
  else
    createFriendship();
}

void ProfileViewController::createFriendship() {
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", user_ && user_->userId ? *user_->userId : std::string());
  auto me = self();
  // No sender: the follow goes through even when the user leaves the screen.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, kCreateAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->_handleFriendshipResponseWithResults(response, results); });
}

void ProfileViewController::destoryFriendship() {
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", user_ && user_->userId ? *user_->userId : std::string());
  auto me = self();
  // As with following, no sender is given, so dismissing the screen doesn't cancel the unfollow.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, kDestroyAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->_handleFriendshipResponseWithResults(response, results); });
}

void ProfileViewController::_handleFriendshipResponseWithResults(const std::shared_ptr<QZResponseWrapper>& response,
                                                                 const std::any& results) {
  // A user record in the result is the sign of success. Only then do the user, the counts and the
  // follow state change; a failure leaves the button's title as it was.
  if (auto record = profileUserOf(results)) {
    user_ = record;
    applyAttributes();
    following_ = !following_;
    refreshFriendButton();
    // Puts the new count into the strip text without reloading the page. Tab 3 is left out because
    // its strip shows just the name.
    if (segmentIndex_ < 3) clickedMenuAtIndexLoad(segmentIndex_, false);
    saveUser(record);
  } else {
    showErrorOf(response);
  }
  // Reached on success and failure alike, so the button can't stay disabled after an answer.
  friendButton_->setEnabled(true);
  stopIndicator();
}

void ProfileViewController::loadTrendsCount() {
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", user_ && user_->userId ? *user_->userId : std::string());
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      sender(), kTopicCountAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) {
        me->stopIndicator();
        // any_cast needs the exact type: a count stored as int would give null here and be handled
        // as an error.
        const unsigned* count = std::any_cast<unsigned>(&results);
        if (!count || !response || !response->isValidResponse()) {
          me->showErrorOf(response);
          return;
        }
        // The count is stored in the user record first, since applyAttributes reads it from there.
        if (me->user_) me->user_->topicsCount = static_cast<int>(*count);
        me->applyAttributes();
        // Loads the current tab's page again, now with a full record. For a screen opened by id or
        // name this is the first load that doesn't need a tap, as viewWillAppear had no user to
        // load for.
        me->clickedMenuAtIndexLoad(me->segmentIndex_, true);
      });
}

// ---- actions ----

void ProfileViewController::clickedOnUserAvatar() {
  // A missing URL, or one of at most a single character, opens no browser.
  if (!user_ || !user_->profileImageUrl || user_->profileImageUrl->size() <= 1) return;
  const std::string url = *user_->profileImageUrl;
  // The picture found on disk, if there is one, is handed over as the placeholder for the full
  // photo.
  auto placeholder = PixvaneManager::sharedManager()->diskImageForURL(platform::URL::URLWithString(url));
  auto browser = platform::media::PhotoBrowser::initWithPhotos({platform::media::Photo::photoWithUrl(url, placeholder)});
  browser->setCurrentPhotoIndex(0);
  presentViewControllerAnimatedCompletion(browser, true, nullptr);
}

void ProfileViewController::dmButtonPress() {
  if (!user_) return;
  auto current = profileUsers().currentUser();
  if (!current) {
    const auto id = profileUsers().currentUserId();
    // A synchronous read: the thread opens with both users at once.
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [id](platform::db::Database& db) -> std::any {
          return QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithIdDatabase(id, db);
        },
        [&current](const std::any& result) {
          if (const auto* u = std::any_cast<std::shared_ptr<QZUser>>(&result)) current = *u;
        });
  }
  // Reached with null when neither the user manager nor the database knows the current user; no
  // thread is opened then.
  if (!current) return;
  auto thread = QZDMConversationViewController::initWithParticipants({current, user_});
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(thread, true);
}

void ProfileViewController::viewControllerWillDismiss() {
  // The null checks cover a dismissal before viewDidLoad has made the pages. The first three pages
  // do their own clean-up, while for the detail page its requests are cancelled here.
  if (friendController_) friendController_->viewControllerWillDismiss();
  if (fanController_) fanController_->viewControllerWillDismiss();
  if (blogController_) blogController_->viewControllerWillDismiss();
  if (detailController_)
    QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<QZServiceActionSender>(detailController_));
  QZServiceActionInvoker::cancelInvokersWithSender(sender());
}
