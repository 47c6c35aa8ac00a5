/*
 * Shows the current user's avatar and name and replaces the picture through an upload. The button
 * starts the pipeline, whose image callback enters didGenerateUserAvatar; that writes the working
 * files and sends the request. The completion block first hands the returned record to the user
 * manager and then refreshes view, cache and observers. currentUser_ links these steps: it is read
 * when the view loads and replaced when an answer brings a valid record.
 */
#include "auth/QZAvatarSettingViewController.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

std::shared_ptr<QZAvatarSettingViewController> QZAvatarSettingViewController::init() {
  auto screen = std::shared_ptr<QZAvatarSettingViewController>(new QZAvatarSettingViewController);
  screen->setHidesBottomBarWhenPushed(true);
  // The screen owns the pipeline, so a callback stored there with a strong pointer back to the
  // screen would form a cycle. Both lambdas lock the weak pointer and do nothing, or give no id,
  // once the screen is gone.
  std::weak_ptr<QZAvatarSettingViewController> weak = screen;
  screen->pipeline_ = QZAvatarPipeline::init(
      screen,
      [weak]() -> std::optional<std::string> {
        auto s = weak.lock();
        // Looked up at call time, so the id is empty until viewDidLoad has set currentUser_, and
        // follows the record when an upload replaces it.
        return s && s->currentUser_ ? s->currentUser_->userId : std::nullopt;
      },
      [weak](ImagePtr image) {
        if (auto s = weak.lock()) s->didGenerateUserAvatar(image);
      });
  return screen;
}

void QZAvatarSettingViewController::viewDidLoad() {
  view()->setBackgroundColor(Color::colorWithWhiteAlpha(0.93, 1));
  setTitle(kTitle);
  currentUser_ = QZManagerContext::globalManagerContext().userManager().currentUser();
  avatarView_ = QZUserAvatarView::avatarView();
  // Fixed numbers for a 320 point width: 127 + 66 + 127 = 320, and likewise 6.5 + 307 + 6.5 for
  // the button below.
  avatarView_->setFrame({127, 23, 66, 66});
  avatarView_->layer()->setCornerRadius(3);
  avatarView_->setClipsToBounds(true);
  avatarView_->setAvatarDataSource(currentUser_);
  view()->addSubview(avatarView_);
  nameLabel_ = Label::init();
  nameLabel_->setFont(Font::boldSystemFontOfSize(18));
  nameLabel_->setTextColor(Color::blackColor());
  nameLabel_->setBackgroundColor(Color::clearColor());
  nameLabel_->setText(currentUser_ && currentUser_->screenName ? *currentUser_->screenName : std::string());
  nameLabel_->sizeToFit();
  const auto n = nameLabel_->frame().size;
  const double width = view()->bounds().width();
  // Needs the size from sizeToFit. A name 100 points wide in a 320 point view starts at x = 110,
  // and its top is 23 + 66 + 12 = 101.
  nameLabel_->setFrame({(width - n.width) / 2, avatarView_->frame().maxY() + 12, n.width, n.height});
  view()->addSubview(nameLabel_);
  uploadAvatarButton_ = Button::buttonWithType(ButtonType::Custom);
  uploadAvatarButton_->setFrame({6.5, nameLabel_->frame().maxY() + 23, 307, 42});
  uploadAvatarButton_->setBackgroundColor(UIColor_QZAddition::colorWithRGB(0x20C000));
  uploadAvatarButton_->layer()->setCornerRadius(3);
  uploadAvatarButton_->setTitleForState(std::string(kUploadTitle), kControlStateNormal);
  uploadAvatarButton_->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  uploadAvatarButton_->addTargetActionForControlEvents(self(), &QZAvatarSettingViewController::uploadAvatar,
                                                       kControlEventTouchUpInside, "uploadAvatar:");
  view()->addSubview(uploadAvatarButton_);
}

void QZAvatarSettingViewController::uploadAvatar() { pipeline_->startPicking(); }

void QZAvatarSettingViewController::didGenerateUserAvatar(const ImagePtr& image) {
  // Cleared before the write is tried, so a failed write does not leave the task marked as
  // running.
  pipeline_->setHasAvatarCompressionTask(false);
  if (!pipeline_->writeAvatarFiles(image)) return;
  // Kept until the server answers, when avatarDidUpdate puts it into the avatar view.
  generatedImage_ = image;
  updateUserAvatarProfile();
}

QZAvatarSettingViewController::ImagePtr QZAvatarSettingViewController::getTinyAvatar() {
  // The working file wins over the disk cache. Without a path, a user or a cache key the result is
  // null.
  if (pipeline_->hasAvatarPath()) return pipeline_->workingFileAvatar();
  auto key = currentUser_ ? currentUser_->getAvatarCacheKey() : std::nullopt;
  return key ? QZCache::sharedCache()->avatarForCacheKeyFromDisk(*key, true) : nullptr;
}

void QZAvatarSettingViewController::showUpdateProfileProgressInfo(const std::optional<std::string>& text) {
  if (text) pipeline_->showBanner(*text);
}

void QZAvatarSettingViewController::updateUserAvatarProfile() {
  showUpdateProfileProgressInfo(QZAvatarText(kUpdatingKey));
  auto query = QZQuery::query();
  // The path is read here, so writeAvatarFiles must have succeeded before this method runs.
  query->setParameterFilePath("image", pipeline_->avatarPath());
  // No sender and a strong hold: the answer is taken over after the user left.
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, kUpdateAction, query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        // The pointer form of any_cast gives null on another type instead of throwing. A wrong
        // type, a null record and a record without userId thus all become the one failure case.
        const auto* found = std::any_cast<std::shared_ptr<QZUser>>(&results);
        auto user = found && *found && (*found)->userId ? *found : nullptr;
        me->_handleResponseUserMessage(user, QZAvatarText(kUpdateFailedKey));
        if (user) me->avatarDidUpdate(user);
      });
}

void QZAvatarSettingViewController::_handleResponseUserMessage(const std::shared_ptr<QZUser>& user,
                                                               const std::string& message) {
  if (!user) {
    showUpdateProfileProgressInfo(message);
    return;
  }
  // Kept by the user manager, which also writes it on the database queue.
  QZManagerContext::globalManagerContext().userManager().setCurrentUser(user);
  currentUser_ = user;
}

void QZAvatarSettingViewController::avatarDidUpdate(const std::shared_ptr<QZUser>& user) {
  currentUser_ = user;
  if (avatarView_) {
    avatarView_->setAvatarDataSource(currentUser_);
    avatarView_->updateAvatar(generatedImage_);
  }
  auto tiny = getTinyAvatar();
  // currentUser_ is already the new record, so the small image is stored under that record's key.
  // Posting the notification comes after this, so observers run when the cache has been written.
  if (auto key = currentUser_->getAvatarCacheKey(); key && tiny)
    QZCache::sharedCache()->storeAvatarWithImageForCacheKeyWriteToDisk(tiny, *key, true);
  platform::NotificationCenter::defaultCenter().postNotification(kAvatarModifiedNotification, sharedController());
}
