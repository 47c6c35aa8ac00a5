/*
 * Builds the two rows, gathers the pending changes and sends them when the user saves. A typed
 * name waits in username_ and a picked picture waits as a file in the avatar pipeline; doSave
 * turns each pending change into one request. Each completion block counts its answer through
 * _handleResponseUserMessage, does its own follow-up and ends in
 * dismissProfileViewControllerIfNeed. The closing test comes last because it compares counters
 * that the same block has just changed.
 */
#include "auth/QZUserProfileEditViewController.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZTableViewCell.h"
#include "foundation/QZCommon.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneManager.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Url.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using namespace platform::ui;

namespace {
constexpr const char* kProfileEditTag = "QZUserProfileEditViewController";

// Gives the user only if the result holds a QZUser pointer that is non-null and has a userId. The
// pointer form of any_cast yields null for another type instead of throwing, and the completion
// blocks take null as a failed save.
std::shared_ptr<QZUser> profileEditUserOf(const std::any& results) {
  const auto* found = std::any_cast<std::shared_ptr<QZUser>>(&results);
  return found && *found && (*found)->userId ? *found : nullptr;
}
}  // namespace

// The pipeline is attached after the object is in a shared_ptr, because its blocks need a weak
// pointer to the editor. The editor owns the pipeline, so a strong capture in those blocks would
// form a cycle and the destructor would not run.
std::shared_ptr<QZUserProfileEditViewController> QZUserProfileEditViewController::init() {
  auto screen = std::shared_ptr<QZUserProfileEditViewController>(new QZUserProfileEditViewController);
  std::weak_ptr<QZUserProfileEditViewController> weak = screen;
  screen->pipeline_ = QZAvatarPipeline::init(
      screen,
      [weak]() -> std::optional<std::string> {
        auto s = weak.lock();
        return s && s->user_ ? s->user_->userId : std::nullopt;
      },
      [weak](ImagePtr image) {
        if (auto s = weak.lock()) s->didGenerateUserAvatar(image);
      });
  return screen;
}

// The completion blocks of a save hold a strong pointer to the editor, so this cleanup waits until
// those blocks are released.
QZUserProfileEditViewController::~QZUserProfileEditViewController() {
  if (pipeline_) pipeline_->clearCachedAvatars();
}

// A typed name wins even when it is empty. With "Bo" typed over the screen name "Ann" this gives
// "Bo"; with nothing typed it gives "Ann", and without a user or screen name an empty string.
std::string QZUserProfileEditViewController::displayUsername() const {
  if (username_) return *username_;
  return user_ && user_->screenName ? *user_->screenName : std::string();
}

void QZUserProfileEditViewController::viewDidLoad() {
  view()->setBackgroundColor(Color::colorWithWhiteAlpha(0.93, 1));
  DIVadovOduZedorida::setExtendedLayout(sharedController());
  navigationItem()->setTitle(QZAvatarText(kTitleKey));
  std::weak_ptr<QZUserProfileEditViewController> weak = self();
  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
    if (auto s = weak.lock()) s->doCancel();
  }));
  auto right = QZCommon::rightNavigationItemWithTitleTargetAction(QZAvatarText(kSaveKey), self(), [weak] {
    if (auto s = weak.lock()) s->doSave();
  });
  // The save item is taken from the second place of the list. If the list is shorter, saveItem_
  // stays null and setSaveButtonEnabled does nothing.
  if (right.size() > 1) saveItem_ = right[1];
  navigationItem()->setRightBarButtonItems(right);
  setSaveButtonEnabled(hasUnsaveChanges_);

  tableView_ = TableView::initWithFrameStyle(view()->bounds(), TableViewStyle::Plain);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setScrollEnabled(false);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(Color::clearColor());
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
  view()->addSubview(tableView_);
}

std::shared_ptr<TableViewCell> QZUserProfileEditViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                             const IndexPath& path) {
  // Each row has its own identifier, "0-0" for the avatar and "0-1" for the name, so a recycled
  // cell returns to the row it was built for. A shared identifier could bring the avatar view into
  // the name row, as it is not removed on reuse.
  const std::string identifier = platform::format("%d-%d", {path.section, path.row});
  auto cell = std::dynamic_pointer_cast<QZTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = QZTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, identifier);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Font::systemFontOfSize(16));
    cell->setContentEdgeInsets({5, 10, 5, 10});
  }
  if (path.row == 0) {
    cell->detailTextLabel()->setText(QZAvatarText(kUploadImageKey));
    // The avatar view is created once and kept, so later calls for this row do not add a second
    // one. The local picture is applied after the data source, so a picked but unsaved picture
    // follows the user's own.
    if (!avatarView_) {
      avatarView_ = QZUserAvatarView::avatarView();
      avatarView_->setFrame({5, 5, 40, 40});
      avatarView_->setUserInteractionEnabled(false);
      avatarView_->setAvatarDataSource(user_);
      if (auto tiny = getTinyAvatar()) avatarView_->updateAvatar(tiny);
      cell->contentView()->addSubview(avatarView_);
    }
  } else {
    cell->textLabel()->setText(QZAvatarText(kUsernameKey));
    cell->detailTextLabel()->setText(displayUsername());
  }
  return cell;
}

void QZUserProfileEditViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  // Only while the last save's requests are still on their way.
  if (finishedCount_ > 0) return;
  if (path.row == 1) {
    // The input screen starts with the name now on display and gets this controller as its base;
    // updateUsername is the override that takes a new name.
    auto input = QZSingleInputViewController::initWithBaseViewControllerContentType(
        sharedController(), displayUsername(), QZSingleInputViewController::kTypeUsername);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(input, true);
  } else if (path.row == 0) {
    pipeline_->startPicking();
  }
}

void QZUserProfileEditViewController::updateUsername(const std::string& name) {
  username_ = name;
  hasUnsaveChanges_ = true;
  updateSaveState();
  // The name can arrive before the table exists, and the row may have no cell at the moment.
  // Nothing is lost then, as the cell reads displayUsername() when it is built.
  if (tableView_)
    if (auto cell = tableView_->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(1, 0)))
      cell->detailTextLabel()->setText(displayUsername());
}

void QZUserProfileEditViewController::didGenerateUserAvatar(const ImagePtr& image) {
  // Cleared before the files are written, so the task also counts as ended when writing fails. In
  // that case updateSaveState still leaves saving enabled if another change is pending.
  pipeline_->setHasAvatarCompressionTask(false);
  auto shown = pipeline_->writeAvatarFiles(image);
  if (!shown) {
    updateSaveState();
    return;
  }
  hasUnsaveChanges_ = true;
  if (avatarView_) avatarView_->updateAvatar(shown);
  updateSaveState();
}

// A picked picture comes before the cached one, so the row shows what would be sent. Without a
// picked file or a cache key the result is null.
QZUserProfileEditViewController::ImagePtr QZUserProfileEditViewController::getTinyAvatar() {
  if (pipeline_->hasAvatarPath()) return pipeline_->workingFileAvatar();
  auto key = user_ ? user_->getAvatarCacheKey() : std::nullopt;
  return key ? QZCache::sharedCache()->avatarForCacheKeyFromDisk(*key, true) : nullptr;
}

void QZUserProfileEditViewController::showUpdateProfileProgressInfo(const std::optional<std::string>& text) {
  if (text) pipeline_->showBanner(*text);
}

bool QZUserProfileEditViewController::saveButtonEnabled() const { return saveItem_ && saveItem_->isEnabled(); }

void QZUserProfileEditViewController::setSaveButtonEnabled(bool enabled) {
  if (!saveItem_) return;
  saveItem_->setEnabled(enabled);
  // The bar item may wrap a control with an enabled state of its own, so both are set together.
  if (auto button = std::dynamic_pointer_cast<Control>(saveItem_->customView())) button->setEnabled(enabled);
}

// Any typed name enables saving, even one equal to the current name; doSave makes that comparison.
void QZUserProfileEditViewController::updateSaveState() {
  setSaveButtonEnabled(pipeline_->hasAvatarPath() || username_.has_value());
}

// Both totals are set before the first request goes out, so an answer that arrives at once already
// meets the final numbers. With a new name and a new picture requestsCount_ and finishedCount_
// start at 2; with a new name alone, at 1.
void QZUserProfileEditViewController::doSave() {
  requestsCount_ = 0;
  validResponsesCount_ = 0;
  // Without a user any typed name counts as a change; with one, it must differ from the screen
  // name.
  const bool nameChanged = username_ && (!user_ || username_ != user_->screenName);
  const bool avatarChanged = pipeline_->hasAvatarPath();
  requestsCount_ = (nameChanged ? 1 : 0) + (avatarChanged ? 1 : 0);
  finishedCount_ = requestsCount_;
  if (finishedCount_ > 0) hasUnsaveChanges_ = false;
  if (nameChanged) updateUsernameProfile();
  if (avatarChanged) updateUserAvatarProfile();
}

void QZUserProfileEditViewController::updateUsernameProfile() {
  showUpdateProfileProgressInfo(QZAvatarText(kUpdatingKey));
  auto query = QZQuery::query();
  query->setParameterStringValue("name", username_);
  // Held strongly by the block below, so the editor exists when the answer arrives, even if it was
  // closed meanwhile.
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, kProfileAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        auto user = profileEditUserOf(results);
        if (user) ++me->validResponsesCount_;
        me->_handleResponseUserMessage(user, QZAvatarText(kUsernameFailedKey));
        me->username_.reset();
        if (user) {
          // The local configuration is updated only when it has a user. A failed write is logged
          // and does not turn the save into a failure, as the answer was already counted.
          if (auto config = PUXConfig::sharedConfig(); config && config->user()) {
            config->user()->setName(user->username.value_or(""));
            if (!config->saveConfig()) platform::log::warning(kProfileEditTag, "the configuration could not be saved");
          }
          platform::NotificationCenter::defaultCenter().postNotification(kNameModifiedNotification, me->sharedController());
        }
        me->dismissProfileViewControllerIfNeed();
      });
}

void QZUserProfileEditViewController::updateUserAvatarProfile() {
  showUpdateProfileProgressInfo(QZAvatarText(kUpdatingKey));
  auto query = QZQuery::query();
  query->setParameterFilePath("image", pipeline_->avatarPath());
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, kImageAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        auto user = profileEditUserOf(results);
        if (user) ++me->validResponsesCount_;
        me->_handleResponseUserMessage(user, QZAvatarText(kAvatarFailedKey));
        if (user) {
          // The local picture is stored in the disk cache under the key of the new image URL, so a
          // lookup by that key can find it without a download. This needs the working file, which
          // the editor deletes when it is destroyed.
          auto tiny = me->getTinyAvatar();
          auto manager = PixvaneManager::sharedManager();
          auto key = manager->cacheKeyForURLImageScale(platform::URL::URLWithString(user->profileImageUrl.value_or("")), 0);
          if (tiny && key) manager->imageCache()->storeImageForKeyToDisk(tiny, *key, true);
          QZLoggedInUser::updateUserUrl(PUXSetting::sharedSetting()->userName, user->profileImageUrl);
          platform::NotificationCenter::defaultCenter().postNotification(kAvatarModifiedNotification, me->sharedController());
        }
        me->dismissProfileViewControllerIfNeed();
      });
}

void QZUserProfileEditViewController::_handleResponseUserMessage(const std::shared_ptr<QZUser>& user,
                                                                 const std::string& message) {
  // The counter is unsigned, so going below zero would wrap to a huge value and the rows would
  // ignore taps from then on.
  if (finishedCount_ > 0) --finishedCount_;
  if (user) {
    QZManagerContext::globalManagerContext().userManager().setCurrentUser(user);
    user_ = user;
  } else {
    showUpdateProfileProgressInfo(message);
  }
  // Runs at the last answer. In a save of two, finishedCount_ goes from 2 to 1 without a done
  // message, then to 0, where saving is enabled again.
  if (finishedCount_ == 0) {
    if (user) showUpdateProfileProgressInfo(QZAvatarText(kDoneKey));
    setSaveButtonEnabled(true);
  }
}

// Two requests with two valid answers close the editor, while one valid answer out of two leaves
// it open. didDismiss_ prevents a second dismissal when the user cancelled while the save was
// under way.
void QZUserProfileEditViewController::dismissProfileViewControllerIfNeed() {
  if (validResponsesCount_ == requestsCount_ && !didDismiss_) dismissUserProfileEditViewController();
}

void QZUserProfileEditViewController::dismissUserProfileEditViewController() {
  didDismiss_ = true;
  // The editor may be presented itself or sit inside a presented navigation controller, so the
  // navigation controller's presenter is the fallback.
  auto presenter = presentingViewController();
  if (!presenter && navigationController()) presenter = navigationController()->presentingViewController();
  if (presenter) presenter->dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZUserProfileEditViewController::doCancel() {
  // doSave clears the flag when it sends something, so closing during a save does not ask.
  if (!hasUnsaveChanges_) {
    dismissUserProfileEditViewController();
    return;
  }
  auto alert = AlertView::initWithTitleMessage(QZAvatarText(kPromptTitleKey), QZAvatarText(kDiscardKey),
                                               std::static_pointer_cast<AlertViewDelegate>(self()),
                                               QZAvatarText("OKAY"), {QZAvatarText("CANCEL")});
  alert->show();
}

void QZUserProfileEditViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
  // "OKAY" was passed as the alert's cancel button, so the cancel index means the user agreed to
  // discard. Any other button leaves the editor open.
  if (index == alert.cancelButtonIndex()) dismissUserProfileEditViewController();
}
