/*
 * Opens screens on behalf of views and carries out the actions offered for a status. A screen is
 * either pushed on the navigation controller found by climbing from the sender view, or presented
 * over a controller, often the root of the app's window. The sheets and the favourite and delete
 * steps share `status_`, which is set before a sheet is shown and read when a button is clicked. A
 * confirmed delete goes to the server or the draft store, and success ends in a notification
 * carrying the status id. Work that finishes later holds the router weakly, so a router must be
 * owned by a shared_ptr.
 */
#include "module/QZDefaultViewControllerContext.h"

#include "Classes/Modules/User/Vote/QZVoteViewController.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDraftManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "feed/screens/DraftViewController.h"
#include "contacts/JXPersonDetailViewController.h"
#include "feed/screens/PostViewController.h"
#include "media/QZAttachmentViewController.h"
#include "media/QZProgressModalViewController.h"
#include "media/QZVideoPlayerController.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Testing.h"
#include "platform/media/PhotoBrowser.h"
#include "platform/ui/Window.h"
#include "web/JXShareManager.h"

#include <algorithm>
#include <any>

using namespace platform::ui;

namespace {

// Guards the slot of the shared instance. It is separate from `mutex_`, which guards `top_` inside
// one router.
std::mutex& slotMutex() {
  static std::mutex m;
  return m;
}

// Takes no lock itself, so callers hold slotMutex() while they use the reference. The static
// initialiser registers the reset hook once, on the first call; the hook locks, empties the slot,
// and the next request for the shared router builds a new one.
std::shared_ptr<QZDefaultViewControllerContext>& defaultViewControllerContextSlot() {
  static std::shared_ptr<QZDefaultViewControllerContext> context;
  static const bool registered = [] {
    platform::testing::registerSingletonReset("QZDefaultViewControllerContext", [] {
      std::lock_guard lock(slotMutex());
      defaultViewControllerContextSlot().reset();
    });
    return true;
  }();
  (void)registered;
  return context;
}

std::string localized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

std::string textOr(const std::optional<std::string>& t) { return t.value_or(""); }

// A notification's user info holds plain values: a status goes by its id,
// and the status itself is the router's `status`.
platform::Value idOf(const std::shared_ptr<QZStatus>& status) {
  // Gives a null value when the status or its id is missing, so a receiver has to expect null
  // under the key.
  return status && status->statusId ? platform::Value(*status->statusId) : platform::Value();
}

void post(const char* name, const std::shared_ptr<QZDefaultViewControllerContext>& router, platform::Value info) {
  platform::NotificationCenter::defaultCenter().postNotification(name, router, std::move(info));
}

// "%@:%@"-style joins of the editor's quoted texts.
std::string defaultViewControllerContextJoined(const char* format, const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // A missing part becomes empty text but its separator stays: "%@:%@" with no name and the text
  // "hi" gives ":hi".
  return platform::format(format, {textOr(a), textOr(b)});
}

}  // namespace

std::shared_ptr<QZDefaultViewControllerContext> QZDefaultViewControllerContext::init() {
  return std::make_shared<QZDefaultViewControllerContext>();
}

// Checking and creating happen under one lock, so threads that ask at the same time get the same
// router.
std::shared_ptr<QZDefaultViewControllerContext> QZDefaultViewControllerContext::defaultViewControllerContext() {
  std::lock_guard lock(slotMutex());
  auto& context = defaultViewControllerContextSlot();
  if (!context) context = init();
  return context;
}

// Replaces the shared router. Null empties the slot, and the next call of
// defaultViewControllerContext() then makes a new one. Holders of the earlier router keep it.
void QZDefaultViewControllerContext::setDefaultViewControllerContext(
    std::shared_ptr<QZDefaultViewControllerContext> context) {
  std::lock_guard lock(slotMutex());
  defaultViewControllerContextSlot() = std::move(context);
}

// ---- owners of a view ----

std::shared_ptr<NavigationController> QZDefaultViewControllerContext::navgationViewController(
    const std::shared_ptr<View>& view) const {
  // Climbs the superviews and looks at the responder after each one, which for a controller's own
  // view is that controller. Controllers that are not navigation controllers are passed over, so a
  // view deep in a screen still finds the stack around it. A null view gives null.
  for (auto v = view; v; v = v->superview())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(v->nextResponder())) return nav;
  return nullptr;
}

std::shared_ptr<ViewController> QZDefaultViewControllerContext::rootViewControllerForView(
    const std::shared_ptr<View>& view) const {
  // The same climb, but it stops at the nearest controller of whatever kind. For a view inside a
  // pushed screen that is the screen, not the navigation controller around it.
  for (auto v = view; v; v = v->superview())
    if (auto c = std::dynamic_pointer_cast<ViewController>(v->nextResponder())) return c;
  return nullptr;
}

// Null while there is no app delegate or no window, so callers test the result before presenting
// on it.
std::shared_ptr<ViewController> QZDefaultViewControllerContext::rootViewController() const {
  auto app = DIVadovOduZedorida::getAppDelegate();
  auto window = app ? app->window() : nullptr;
  return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ViewController> QZDefaultViewControllerContext::topViewController() const {
  std::lock_guard lock(mutex_);
  // `top_` is weak, so remembering a screen does not keep it alive; once the screen is gone this
  // answers null.
  return top_.lock();
}

void QZDefaultViewControllerContext::setTopViewController(const std::shared_ptr<ViewController>& controller) {
  std::lock_guard lock(mutex_);
  top_ = controller;
}

// ---- screens ----

void QZDefaultViewControllerContext::pushFromSender(const std::shared_ptr<ViewController>& screen,
                                                    const std::shared_ptr<View>& sender, bool showBar) {
  // Without a sender, or with one that sits in no navigation controller, nothing is pushed and the
  // caller gets no sign of it.
  auto nav = navgationViewController(sender);
  if (!nav || !screen) return;
  // The bar is only ever revealed here. With `showBar` false its state is left as it is, not
  // hidden.
  if (showBar && nav->isNavigationBarHidden()) nav->setNavigationBarHiddenAnimated(false, false);
  nav->pushViewControllerAnimated(screen, true);
}

// The screen becomes the root of a new navigation controller, which gives it a stack of its own
// apart from the one below. `moduleNavigation` picks QZNavigationController2 over
// QZNavigationController.
void QZDefaultViewControllerContext::presentInNavigation(const std::shared_ptr<ViewController>& screen,
                                                         bool moduleNavigation) {
  auto root = rootViewController();
  if (!root || !screen) return;
  // The two classes differ, so the cast to ViewController gives both branches of the choice one
  // common pointer type.
  std::shared_ptr<ViewController> nav = moduleNavigation
                                            ? std::static_pointer_cast<ViewController>(
                                                  QZNavigationController2::initWithRootViewController(screen))
                                            : QZNavigationController::initWithRootViewController(screen);
  root->presentViewControllerAnimatedCompletion(nav, true, nullptr);
}

void QZDefaultViewControllerContext::showPostViewControllerOnStage(const std::shared_ptr<ViewController>& screen) {
  presentInNavigation(screen, true);
}

void QZDefaultViewControllerContext::showPostViewController(const std::shared_ptr<ViewController>& screen) {
  presentInNavigation(screen, true);
}

void QZDefaultViewControllerContext::showDMParticipantPickerViewController(
    const std::shared_ptr<ViewController>& screen) {
  presentInNavigation(screen, true);
}

void QZDefaultViewControllerContext::_test(const std::shared_ptr<ViewController>& screen) {
  if (!screen) return;
  // The dismissal goes through the presenter; a screen that was not presented has none and is left
  // alone.
  if (auto presenter = screen->presentingViewController()) presenter->dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZDefaultViewControllerContext::showVoteControllerWithVoteIdSender(const std::optional<std::string>& voteId,
                                                                        const std::shared_ptr<View>& sender) {
  auto vote = QZVoteViewController::initWithNibNameBundle(std::string(QZVoteViewController::kNibName));
  DIVadovOduZedorida::setExtendedLayout(vote);
  vote->setVoteId(voteId);
  pushFromSender(vote, sender, false);
}

// Only the id is used. A null user turns into a missing id, which the next method ignores.
void QZDefaultViewControllerContext::showUserProfileViewControllerSender(const std::shared_ptr<QZUser>& user,
                                                                         const std::shared_ptr<View>& sender) {
  showUserProfileViewControllerByUserIdSender(user ? user->userId : std::nullopt, sender);
}

void QZDefaultViewControllerContext::showUserProfileViewControllerByUserIdSender(
    const std::optional<std::string>& userId, const std::shared_ptr<View>& sender) {
  if (!userId || userId->empty()) return;
  pushFromSender(JXPersonDetailViewController::initWithUserId(*userId), sender, false);
}

void QZDefaultViewControllerContext::showUserProfileViewControllerByNameSender(
    const std::optional<std::string>& screenName, const std::shared_ptr<View>& sender) {
  // Unlike the lookup by id, a missing name does not stop the push: the profile is opened with an
  // empty name.
  pushFromSender(JXPersonDetailViewController::initWithScreenName(textOr(screenName)), sender, false);
}

void QZDefaultViewControllerContext::showImagesOrVideosStartIndexSender(const std::shared_ptr<QZObject>& object, int,
                                                                        const std::shared_ptr<View>&) {
  if (!object) return;
  platform::Value attachments = object->propertyForKey("attachments");
  // An object without attachments opens no player. The value is handed on as it was read, without
  // a check of its form.
  if (attachments.is_null()) return;
  auto player = QZVideoPlayerController::init();
  player->setAttachments(attachments);
  player->setDataId(object->propertyForKey("dataId"));
  if (auto root = rootViewController()) root->presentViewControllerAnimatedCompletion(player, true, nullptr);
}

void QZDefaultViewControllerContext::showImagesStartIndexSrcImageViews(
    const std::shared_ptr<QZCompositeImageSource>& source, int startIndex,
    const std::vector<std::shared_ptr<View>>& srcImageViews) {
  // The list of sources is optional, so it is tested before the loop dereferences it.
  if (!source || !source->imageSources()) return;
  std::vector<platform::media::Photo> photos;
  for (const auto& picture : *source->imageSources()) {
    if (!picture) continue;
    // The middle size is preferred for display and the original stands in when there is none. The
    // thumbnail is passed along, and the original address is also kept separately in `originUrl`.
    auto photo = platform::media::Photo::photoWithUrl(picture->middle.empty() ? picture->original : picture->middle,
                                                      nullptr, picture->thumbnail);
    photo.originUrl = picture->original;
    photo.isGif = picture->isGifImage();
    photos.push_back(std::move(photo));
  }
  if (photos.empty()) return;
  // Taken before the photos are moved into the browser, because the moved-from vector can no
  // longer be relied on for its size.
  const unsigned count = static_cast<unsigned>(photos.size());
  auto browser = platform::media::PhotoBrowser::initWithPhotos(std::move(photos));
  // Keeps the index inside the list: with 3 photos, 7 becomes 2 and -1 becomes 0. The test for a
  // negative comes first because the cast to unsigned would turn -1 into a huge number. The empty
  // list has already returned, so `count - 1` cannot wrap.
  browser->setCurrentPhotoIndex(startIndex < 0 ? 0 : std::min(static_cast<unsigned>(startIndex), count - 1));
  // Presents from the screen that holds the first image view, and from the window's root when
  // there are no views or the first belongs to no controller.
  auto host = srcImageViews.empty() ? nullptr : rootViewControllerForView(srcImageViews.front());
  if (!host) host = rootViewController();
  if (host) host->presentViewControllerAnimatedCompletion(browser, true, nullptr);
}

void QZDefaultViewControllerContext::showProgressModalViewControllerInStatusSender(
    const std::shared_ptr<QZAttachment>& attachment, const std::shared_ptr<QZStatus>& status,
    const std::shared_ptr<View>& sender) {
  if (!attachment) return;
  auto list = std::make_shared<QZDownload::Attachments>(QZDownload::Attachments{attachment});
  // The downloads arrive through a callback, so neither the router nor the sender is kept alive
  // for it. If the sender has gone by then, pushFromSender gets null and does nothing.
  std::weak_ptr<QZDefaultViewControllerContext> weak = shared_from_this();
  std::weak_ptr<View> weakSender = sender;
  QZDownload::downloadsWithAttachemntsStatusFinishBlock(
      list, status, [weak, weakSender](const std::optional<QZDownload::Downloads>& downloads) {
        auto self = weak.lock();
        if (!self || !downloads || downloads->empty()) return;
        // The request was made for one attachment, so the first download is the one shown. The
        // final true brings back a hidden navigation bar.
        self->pushFromSender(QZProgressModalViewController::initWithDownload(downloads->front()), weakSender.lock(),
                             true);
      });
}

void QZDefaultViewControllerContext::showAttachmentViewControllerSender(const std::shared_ptr<QZObject>& source,
                                                                        const std::shared_ptr<View>& sender) {
  pushFromSender(QZAttachmentViewController::initWithSource(source), sender, true);
}

void QZDefaultViewControllerContext::showForwardViewControllerSender(const std::shared_ptr<QZStatus>& status,
                                                                     const std::shared_ptr<View>&) {
  if (!status) return;
  auto editor = factory_->getPostViewController();
  auto draft = QZDraft::draftWithType(QZDraft::kForward);
  draft->forwardedStatusId = status->statusId;
  // An empty user stands in for a missing author, so the names below read as missing instead of
  // dereferencing null.
  auto author = status->author ? status->author : QZUser::init();
  std::shared_ptr<QZUser> replyTo = author;
  // When the status is itself a forward, the new one points at the innermost post known here and
  // keeps the middle text as content. If A wrote "hi" over B's "yo", the content is "//@A:hi", the
  // quoted original is "B:yo", and the ids and reply name come from B's post. Otherwise the status
  // is quoted directly and the content stays unset.
  if (status->hasForwardedStatus()) {
    auto& inner = *status->forwardedStatus;
    auto innerAuthor = inner.author ? inner.author : QZUser::init();
    draft->forwardedStatusId = inner.statusId;
    draft->content = defaultViewControllerContextJoined("//@%@:%@", author->username, status->text);
    draft->originalStatusContent = defaultViewControllerContextJoined("%@:%@", innerAuthor->username, inner.text);
    replyTo = innerAuthor;
  } else {
    draft->originalStatusContent = defaultViewControllerContextJoined("%@:%@", author->screenName, status->text);
  }
  draft->replyScreenName = replyTo->screenName;
  // The group comes from the outer status even when the forwarded id is that of the inner one.
  draft->groupId = status->groupId;
  draft->groupName = status->groupName;
  editor->setDraft(draft);
  presentInNavigation(editor, false);
}

namespace {
// Builds the draft for both comment editors. With a comment it is a reply that carries the status
// id and the comment id and quotes the comment; without one it is a comment on the status and
// quotes that. For author A and text "hi" the quotes are "回复A的评论: hi" and "A: hi".
std::shared_ptr<QZDraft> commentDraft(const QZStatus& status, const std::optional<QZStatusComment>& comment) {
  auto draft = QZDraft::draftWithType(comment ? QZDraft::kReply : QZDraft::kComment);
  draft->commentForStatusId = status.statusId;
  if (comment) {
    auto author = comment->author ? comment->author : QZUser::init();
    draft->commentForCommentId = comment->commentId;
    draft->replyScreenName = author->screenName;
    draft->originalStatusContent = defaultViewControllerContextJoined("回复%@的评论: %@", author->screenName, comment->text);
  } else {
    auto author = status.author ? status.author : QZUser::init();
    draft->originalStatusContent = defaultViewControllerContextJoined("%@: %@", author->screenName, status.text);
  }
  // The group is copied only when id and name are both present, so the draft never gets one
  // without the other. The forward editor copies the two without this test.
  if (status.groupId && status.groupName) {
    draft->groupId = status.groupId;
    draft->groupName = status.groupName;
  }
  return draft;
}
}  // namespace

void QZDefaultViewControllerContext::showCommentViewControllerCommentedSatatusDelegateSender(
    const std::shared_ptr<QZStatus>& status, const std::optional<QZStatusComment>& comment,
    const std::shared_ptr<void>&, const std::shared_ptr<View>&) {
  if (!status) return;
  auto editor = factory_->getPostViewController();
  editor->setDraft(commentDraft(*status, comment));
  presentInNavigation(editor, false);
}

void QZDefaultViewControllerContext::showCommentViewControllerSender(const std::shared_ptr<QZStatus>& status,
                                                                     const std::shared_ptr<View>& sender) {
  if (!status) return;
  // Presents from the controller that owns the sender, not from the window's root. It is looked up
  // before the editor is made, so a sender without an owner costs nothing.
  auto owner = rootViewControllerForView(sender);
  if (!owner) return;
  auto editor = factory_->getPostViewController();
  auto draft = commentDraft(*status, std::nullopt);
  // The status object itself travels with the draft under this key, in addition to the id that
  // commentDraft stored.
  draft->setObjectForExtensionClass(status, kStatusKey);
  editor->setDraft(draft);
  owner->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(editor), true,
                                                 nullptr);
}

void QZDefaultViewControllerContext::showDraftListViewController(const std::shared_ptr<View>& sender) {
  pushFromSender(DraftViewController::init(), sender, false);
}

// ---- status actions ----

std::shared_ptr<View> QZDefaultViewControllerContext::sheetHostView() const {
  auto root = rootViewController();
  if (!root) return nullptr;
  auto view = root->view();
  // The window is preferred, so that a sheet covers the whole screen; the root's own view serves
  // while it is in no window. Null means there is nowhere to show a sheet, and callers then skip
  // showing it.
  if (auto window = view->window()) return window;
  return view;
}

void QZDefaultViewControllerContext::showActionSheetByStatusActionSheetItems(const std::shared_ptr<QZStatus>& status,
                                                                            const std::vector<std::string>& titles) {
  // The click callback brings only the sheet and an index, so the status has to be kept here until
  // a button is chosen.
  status_ = status;
  // No cancel or destructive title is given at this point, since the buttons are added one by one
  // below. The delegate is weak, so the sheet does not keep the router alive.
  auto sheet = ActionSheet::initWithTitle(kActionSheetTitle, weak_from_this(), std::nullopt, std::nullopt, {});
  for (auto& t : titles)
    if (!t.empty()) sheet->addButtonWithTitle(t);
  // Cancel is added last and its index is taken from the call, as skipped empty titles shift the
  // numbering: "A", "" and "B" put Cancel at 2, not 3.
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle(kCancelTitle));
  sheet->setTag(kStatusActionsSheetTag);
  if (auto host = sheetHostView()) sheet->showInView(host);
}

// Only asks for confirmation. The deletion starts in actionSheetClickedButtonAtIndex, which tells
// this sheet from the actions sheet by its tag.
void QZDefaultViewControllerContext::deleteStatus(const std::shared_ptr<QZStatus>& status) {
  status_ = status;
  auto sheet = ActionSheet::initWithTitle(kDeleteSheetTitle, weak_from_this(), localized(kCancelKey),
                                          localized(kConfirmKey), {});
  sheet->setTag(kDeleteSheetTag);
  if (auto host = sheetHostView()) sheet->showInView(host);
}

void QZDefaultViewControllerContext::refresh(const std::shared_ptr<QZStatus>& status) {
  // Nothing is reloaded here: the notification leaves that to its receivers. The id is a single
  // value, while the deletion notice puts it in an array under the same key.
  post(kStatusDetailShouldFreshNotification, shared_from_this(), {{kStatusKey, idOf(status)}});
}

// Absent fields become empty text, so each entry is present with the same type for any status; a
// status without an id gives a page address that ends after "id=".
platform::Value QZDefaultViewControllerContext::shareDictionaryForStatus(const QZStatus& status) {
  auto author = status.author ? status.author : QZUser::init();
  return {{"shareType", 3},
          {"appName", "动态"},
          {"title", "微博分享"},
          {"content", platform::format("%@的微博，请点击查看", {textOr(author->username)})},
          {"thumbURL", textOr(author->profileImageUrl)},
          {"webpageUrl", platform::format("vaporden://status?id=%@", {textOr(status.statusId)})}};
}

void QZDefaultViewControllerContext::shareStatus(const std::shared_ptr<QZStatus>& status) {
  if (!status) return;
  JXShareManager::shareWithDictionaryAndChooseContentType(shareDictionaryForStatus(*status), 4);
}

// Without a version the alert has empty texts and just the upgrade button. Changes are listed one
// per line with a blank line after them, so "A" and "B" give "A\nB\n\n".
std::shared_ptr<AlertView> QZDefaultViewControllerContext::showUpgradeAlterViewTagWithVersion(
    const std::weak_ptr<AlertViewDelegate>& delegate, int tag, const std::shared_ptr<QZAppVersionUpdates>& version) {
  std::string title, message;
  std::optional<std::string> cancel;
  if (version) {
    title = textOr(version->desc);
    if (version->changes)
      for (auto& line : *version->changes) message += line + "\n";
    message += "\n";
    long long force = platform::text::longLongValue(textOr(version->forceUpdateNo));
    // Cancel is offered only for a number from 0 to 3: "2" gives both buttons, "4" leaves just the
    // upgrade. The presence test is needed because a missing number is read from empty text, which
    // counts as 0 and would otherwise allow Cancel.
    if (version->forceUpdateNo && force >= 0 && force <= 3) cancel = kCancelTitle;
  }
  auto alert = AlertView::initWithTitleMessage(title, message, delegate, cancel, {kUpgradeTitle});
  alert->setTag(tag);
  alert->show();
  return alert;
}

void QZDefaultViewControllerContext::favoriteToggle() {
  // The kept status is marked or unmarked on the server; its flag follows
  // the answer.
  auto status = status_;
  if (!status || !status->statusId) return;
  // The wanted state is fixed before the request. The answer then sets that state instead of
  // flipping the flag, which may have changed in the meantime.
  bool create = !status->favorited;
  auto query = QZQuery::query();
  if (create)
    query->setParameterStringValue("id", status->statusId);
  else
    query->setPropertyForKey(*status->statusId, "entityId");
  // The status is captured strongly and the router weakly: the flag is still updated on this
  // object when `status_` has moved on or the router is gone. Only the error display needs the
  // router.
  std::weak_ptr<QZDefaultViewControllerContext> weak = weak_from_this();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(create ? "/favorites/:create" : "/favorites/:destoryById"), query, nullptr,
      [weak, status, create](const std::any&, const std::shared_ptr<QZRequestWrapper>&,
                             const std::shared_ptr<QZResponseWrapper>& response) {
        // A cancelled request changes no flag and shows no error.
        if (!response || response->isCancelled()) return;
        if (response->isValidResponse()) {
          status->favorited = create;
          return;
        }
        auto self = weak.lock();
        if (auto host = self ? self->sheetHostView() : nullptr) QZErrorDisplayView::showErrorMessageInView("操作失败", host);
      });
}

void QZDefaultViewControllerContext::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
  // Buttons are recognised by their text, because the caller chooses the list and so an index has
  // no fixed meaning. Titles given to the actions sheet must therefore equal the constants
  // compared here, or the click does nothing.
  const std::string title = sheet.buttonTitleAtIndex(index);
  if (sheet.tag() == kStatusActionsSheetTag) {
    if (title == kFavoriteTitle || title == kUnfavoriteTitle) favoriteToggle();
    else if (title == kDeleteTitle) deleteStatus(status_);
    else if (title == kReportTitle) report(status_);
    else if (title == kRefreshTitle) refresh(status_);
    else if (title == kShareTitle) shareStatus(status_);
    // "转为任务" and any other title: nothing.
  } else if (sheet.tag() == kDeleteSheetTag) {
    // Both tests must hold, so Cancel stays Cancel even if the two localized titles were the same.
    if (index != sheet.cancelButtonIndex() && title == localized(kConfirmKey)) destroyCurrentStatus();
  }
}

// Runs after either sheet closes, whichever button was used, and makes the app's window the key
// window again.
void QZDefaultViewControllerContext::actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {
  auto app = DIVadovOduZedorida::getAppDelegate();
  if (auto window = app ? app->window() : nullptr) window->makeKeyAndVisible();
}

// Sends a status down one of two paths. An id that begins with "-" belongs to a local draft and
// goes to the draft manager; other ids go to the server, and the local rows are removed after its
// answer.
void QZDefaultViewControllerContext::destroyCurrentStatus() {
  auto status = status_;
  if (!status || !status->statusId) return;
  // A reference into the status, valid throughout this method because the local `status` pointer
  // keeps the object alive.
  const std::string& id = *status->statusId;
  std::weak_ptr<QZDefaultViewControllerContext> weak = weak_from_this();
  if (!id.empty() && id[0] == '-') {
    // A local draft shown in the feed: no server request.
    auto draft = QZDraft::init();
    // The minus sign is part of the draft's number: "-12" gives draft id -12.
    draft->setDraftId(static_cast<int>(platform::text::longLongValue(id)));
    draft->groupId = status->groupId;
    QZDraftManager::shareDraftManager().deleteDraftsCompletionBlock({draft}, [weak, status](const std::any& result) {
      auto self = weak.lock();
      // The pointer form of any_cast gives null for another type instead of throwing, so only a
      // bool that is true counts as success.
      const bool* ok = std::any_cast<bool>(&result);
      if (self && ok && *ok)
        post(kStatusShouldDeletedNotification, self, {{kStatusKey, platform::Value::array({idOf(status)})}});
    });
    return;
  }
  auto query = QZQuery::queryWithNameValue("id", id);
  // The id is set twice: as the "id" value of the query and as its "statusId" property.
  query->setPropertyForKey(id, "statusId");
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kDestroyAction), query, nullptr,
      [weak](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
             const std::shared_ptr<QZResponseWrapper>& response) {
        auto self = weak.lock();
        if (!self || !response || response->isCancelled()) return;
        if (response->isValidResponse()) {
          const bool* ok = std::any_cast<bool>(&results);
          // A valid response alone is not enough: the local rows are removed only if the result is
          // also a true bool.
          if (ok && *ok) self->destroyCurrentStatusSuccess();
          return;
        }
        auto json = response->responseAsJSONObject();
        const platform::Value* message = json ? platform::find(*json, "message") : nullptr;
        // An error saying that the status is already deleted counts as success, so the local copy
        // goes too. The type is checked first because get<std::string> needs a string value.
        if (message && message->is_string() && message->get<std::string>().find(kAlreadyDeletedMessage) != std::string::npos) {
          self->destroyCurrentStatusSuccess();
          return;
        }
        if (auto host = self->sheetHostView()) QZErrorDisplayView::showErrorMessageInView(localized(kDeleteFailedKey), host);
      });
}

// Removes the local copy and announces it. The notice is posted from the completion block, so
// receivers hear of the deletion after the transaction has ended and not at all if it failed.
void QZDefaultViewControllerContext::destroyCurrentStatusSuccess() {
  auto status = status_;
  if (!status) return;
  std::weak_ptr<QZDefaultViewControllerContext> weak = weak_from_this();
  QZDatabaseHelper::inTransactionCompletionBlock(
      [status](platform::db::Database& db, bool* rollback) -> std::any {
        auto& dao = *QZDudizDAOManager::globalDudizDAOManager().statusDAO();
        // A group status is looked for among the group rows first; the plain removal runs only
        // when that one removes nothing.
        bool removed = status->isGroup() ? (dao.removeGroupStatusWithIdDatabase(status->statusId, db) ||
                                            dao.removeStatusWithIdDatabase(status->statusId, db))
                                         : dao.removeStatusWithIdDatabase(status->statusId, db);
        // Removing nothing counts as failure: the transaction is rolled back and the false result
        // keeps the notice from being posted.
        if (!removed) *rollback = true;
        return removed;
      },
      [weak, status](const std::any& result) {
        auto self = weak.lock();
        const bool* ok = std::any_cast<bool>(&result);
        if (self && ok && *ok)
          post(kStatusShouldDeletedNotification, self, {{kStatusKey, platform::Value::array({idOf(status)})}});
      });
}
