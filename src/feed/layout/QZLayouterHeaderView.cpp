/*
 * Fills the head row of a status, lays it out and answers its taps. updateContent picks one of
 * three looks from the send state: failed, with resend and delete buttons; uploading, with a
 * progress title; or the plain time and source line. The buttons and the label of the other looks
 * may be null, so layoutSubviews tests them before placing them. A tap on resend reads the stored
 * draft asynchronously, and the completion builds an upload task for the shared upload helper.
 * Other taps go on to the default view controller context.
 */
#include "feed/layout/QZLayouterHeaderView.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "feed/layout/QZStatusLayouter.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "media/QZStatusUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/StringNumbers.h"
#include "platform/ui/Image.h"

#include <algorithm>

using namespace platform::ui;

namespace {
const Color kHeaderStateBlue{98 / 255.0, 148 / 255.0, 252 / 255.0, 1};
// The kinds of status that only their stored draft can send again.
constexpr unsigned kHeaderCommentType = 30, kHeaderForwardType = 1024, kHeaderSignShareType = 5;

// State 1 has failed outright. State 2 counts as failed when the upload helper runs no task for
// this status id, because then nothing is left that could finish it. States 0 and 3 give false
// without asking the helper.
bool headerStatusFailed(QZStatus& status) {
  if (status.sendingState == 1) return true;
  return status.sendingState == 2 && !QZUploadTaskHelper::shareUploadTaskHelper()->isTaskOnRunning(status.statusId);
}

// Writes the status in the background. The block holds its own shared pointer, so the status lives
// until the write has run even if the row is gone.
void headerStoreRepairedState(const std::shared_ptr<QZStatus>& status) {
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [status](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().statusDAO();
        if (!dao) return {};
        auto group = std::dynamic_pointer_cast<QZGroupStatus>(status);
        // The group write needs both the flag and the real type. A status that has the flag but is
        // not a QZGroupStatus is stored as an ordinary one.
        if (status->isGroup() && group)
          dao->saveGroupStatusDatabase(group, db);
        else
          dao->saveStatusDatabase(status, db);
        return {};
      },
      nullptr);
}
}  // namespace

void QZLayouterHeaderView::setupView() {
  // make() calls setupView after make_shared, so a shared pointer to this view can already be
  // handed out as the action target. A constructor could not do that.
  auto self = selfAs<QZLayouterHeaderView>();
  avatarView_ = QZUserAvatarView::avatarView();
  avatarView_->addTargetActionForControlEvents(self, &QZLayouterHeaderView::didTapOnAvatar, kControlEventTouchUpInside,
                                               "didTapOnAvatar:");
  nameBtn_ = Button::buttonWithType(ButtonType::Custom);
  nameBtn_->setBackgroundColor(Color::clearColor());
  nameBtn_->titleLabel()->setFont(Font::systemFontOfSize(16));
  nameBtn_->setTitleColorForState(Color::blackColor(), kControlStateNormal);
  nameBtn_->addTargetActionForControlEvents(self, &QZLayouterHeaderView::didTapOnAvatar, kControlEventTouchUpInside,
                                            "didTapOnAvatar:");
  moreBtn_ = Button::buttonWithType(ButtonType::Custom);
  auto more = Image::imageNamed("status_more_operation");
  moreBtn_->setImageForState(more, kControlStateNormal);
  // A missing image counts as size zero, which still leaves a button of 20 by 20. The extra 20
  // each way widens the tap area around the centred image: a 16 by 4 image gives 36 by 24.
  Size m = more ? more->size() : Size{};
  moreBtn_->setBounds({0, 0, m.width + 20, m.height + 20});
  moreBtn_->setContentMode(ContentMode::Center);
  moreBtn_->setBackgroundColor(Color::clearColor());
  moreBtn_->addTargetActionForControlEvents(self, &QZLayouterHeaderView::moreBtnTapped, kControlEventTouchUpInside,
                                            "moreBtnTapped:");
  addSubview(avatarView_);
  addSubview(nameBtn_);
  addSubview(moreBtn_);
}

std::shared_ptr<QZStatus> QZLayouterHeaderView::status() const {
  auto node = layouter();
  return node ? node->data() : nullptr;
}

// Makes and adds a new button at each call. The size is kept in the bounds, 30 high and as wide as
// the caller asks, and layoutSubviews reads it back from there when it sets the position.
std::shared_ptr<Button> QZLayouterHeaderView::stateButton(const char* title, double width,
                                                          void (QZLayouterHeaderView::*action)()) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setBounds({0, 0, width, 30});
  b->setTitleForState(std::string(title), kControlStateNormal);
  b->titleLabel()->setFont(Font::systemFontOfSize(13));
  b->setBackgroundColor(Color::clearColor());
  b->setTitleColorForState(kHeaderStateBlue, kControlStateNormal);
  b->addTargetActionForControlEvents(selfAs<QZLayouterHeaderView>(), action, kControlEventTouchUpInside,
                                     "stateButtonTapped:");
  addSubview(b);
  return b;
}

void QZLayouterHeaderView::updateContent() {
  auto node = std::dynamic_pointer_cast<QZStatusHeaderLayouter>(layouter());
  if (node) {
    avatarView_->setAvatarDataSource(node->user);
    if (!avatarView_->hasAvatar()) avatarView_->setLoadAvatar(true);
    nameBtn_->setTitleForState(node->user ? node->user->screenName : std::nullopt, kControlStateNormal);
  }
  auto s = status();
  if (s && headerStatusFailed(*s)) {
    // State 2 at this point means a stalled upload. It must become 1 in memory at once, because
    // the resend and delete handlers both turn away state 2; the database copy follows later.
    if (s->sendingState == 2) {
      s->sendingState = 1;
      headerStoreRepairedState(s);
    }
    resendBtn_ = stateButton(kResendTitle, 60, &QZLayouterHeaderView::resendBtnTapped);
    deleteBtn_ = stateButton(kDeleteTitle, 50, &QZLayouterHeaderView::deleteBtnTapped);
    moreBtn_->setHidden(true);
  } else if (s && s->sendingState == 2) {
    // This button serves as a progress title: while the state is 2, resendBtnTapped returns before
    // doing anything. No delete button is made for a running upload.
    resendBtn_ = stateButton(kSendingTitle, 60, &QZLayouterHeaderView::resendBtnTapped);
    moreBtn_->setHidden(true);
  } else {
    descriptionLabel_ = Label::initWithFrame({});
    descriptionLabel_->setBackgroundColor(Color::clearColor());
    descriptionLabel_->setFont(Font::systemFontOfSize(12));
    descriptionLabel_->setTextColor(Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
    // A missing time or source becomes empty text, so the fixed words of the format stay even when
    // the node is not a header node.
    descriptionLabel_->setText(platform::format(
        kDescriptionFormat, {node ? node->time.value_or("") : "", node ? node->from.value_or("") : ""}));
    addSubview(descriptionLabel_);
    moreBtn_->setHidden(false);
  }
  QZLayouterView::updateContent();
}

void QZLayouterHeaderView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  nameBtn_->sizeToFit();
  avatarView_->setFrame({8, 8, 34, 34});
  const double right = avatarView_->frame().maxX();
  // The avatar ends at x 42, so the name starts at 52. A name wider than 180 is cut to that width.
  nameBtn_->setFrame({right + 10, 7, std::min(nameBtn_->frame().width(), 180.0), 20});
  if (resendBtn_) {
    Size r = resendBtn_->bounds().size;
    // The button hangs from the bottom edge: for a view height of 50 and a button height of 30, y
    // is 26. A resend button 60 wide runs from x 48 to 108.
    resendBtn_->setFrame({right + 6, h - r.height + 6, r.width, r.height});
  }
  // Delete takes its place from the resend frame, so it has to be placed after it; with resend
  // ending at 108 it starts at 113.
  if (deleteBtn_ && resendBtn_) {
    Size d = deleteBtn_->bounds().size;
    deleteBtn_->setFrame({resendBtn_->frame().maxX() + 5, resendBtn_->frame().y(), d.width, d.height});
  }
  if (descriptionLabel_) {
    descriptionLabel_->sizeToFit();
    Size d = descriptionLabel_->frame().size;
    descriptionLabel_->setFrame({right + 10, h - d.height - 1, d.width, d.height});
  }
  Size m = moreBtn_->bounds().size;
  moreBtn_->setFrame({w - m.width, 0, m.width, m.height});
}

void QZLayouterHeaderView::didTapOnAvatar() {
  auto node = std::dynamic_pointer_cast<QZStatusHeaderLayouter>(layouter());
  QZDefaultViewControllerContext::defaultViewControllerContext()->showUserProfileViewControllerSender(
      node ? node->user : nullptr, sharedView());
}

void QZLayouterHeaderView::resendBtnTapped() {
  auto s = status();
  if (!s || s->sendingState != 1) return;
  resendBtn_->setTitleForState(std::string(kSendingTitle), kControlStateNormal);
  // The task is chosen by the status's kind with its stored draft, so a
  // failed comment or forward goes back as what it was.
  std::weak_ptr<QZLayouterHeaderView> weak = selfAs<QZLayouterHeaderView>();
  // An id that starts with a minus sign is also the draft's key: "-12" looks up draft -12, while
  // "4501" gives 0, which stands for no draft.
  const int draftId = s->statusId && s->statusId->rfind("-", 0) == 0 ? platform::text::intValue(*s->statusId) : 0;
  // The completion holds the status strongly and the view weakly. The resend therefore goes on
  // after the row has gone, and the view is needed just to put the title back.
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [draftId](platform::db::Database& db) -> std::any {
        if (draftId == 0) return {};
        auto dao = QZDudizDAOManager::globalDudizDAOManager().draftDAO();
        return dao ? std::any(dao->queryAllDraftsWithDraftIdDatabase(draftId, db)) : std::any();
      },
      [s, weak](const std::any& result) {
        const auto* drafts = std::any_cast<QZDraftDAO::Drafts>(&result);
        std::shared_ptr<QZDraft> draft = drafts && !drafts->empty() ? drafts->front() : nullptr;
        const bool needsDraft =
            s->type == kHeaderCommentType || s->type == kHeaderForwardType || s->type == kHeaderSignShareType;
        // The state is still 1 here, so restoring the title leaves the row ready for another tap.
        // Other kinds go on with a null draft and rely on the status passed beside it.
        if (!draft && needsDraft) {
          platform::log::warning("feed.header", "no stored draft for a failed status; it is not sent again");
          if (auto self = weak.lock(); self && self->resendBtn_)
            self->resendBtn_->setTitleForState(std::string(kResendTitle), kControlStateNormal);
          return;
        }
        auto task = QZStatusUploadTask::taskByDraftStatus(draft, s);
        // The task is filed under the status id, the same key by which headerStatusFailed asks
        // whether an upload is running.
        QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, s->statusId);
      });
}

void QZLayouterHeaderView::deleteBtnTapped() {
  auto s = status();
  // Of the four known states, just the failed one gets through to the delete.
  if (!s || s->sendingState == 0 || s->sendingState == 2 || s->sendingState == 3) return;
  QZDefaultViewControllerContext::defaultViewControllerContext()->deleteStatus(s);
}

std::vector<std::string> QZLayouterHeaderView::actionSheetItemsForStatus(const QZStatus& status, bool allowShare) {
  std::vector<std::string> items;
  items.push_back(status.favorited ? QZDefaultViewControllerContext::kUnfavoriteTitle
                                   : QZDefaultViewControllerContext::kFavoriteTitle);
  const bool own = status.author && DIVadovOduZedorida::isLoginUserID(status.author->userId);
  // The last place is kept for delete even on another user's status, where its title is empty. An
  // own status that may be shared gives favourite, share, delete; without share the list has two
  // entries.
  items.push_back(own ? QZDefaultViewControllerContext::kDeleteTitle : "");
  const bool group = status.isGroup() || dynamic_cast<const QZGroupStatus*>(&status);
  if (allowShare && !group) items.insert(items.begin() + 1, QZDefaultViewControllerContext::kShareTitle);
  return items;
}

void QZLayouterHeaderView::moreBtnTapped() {
  auto s = status();
  if (!s) return;
  auto setting = PUXSetting::sharedSetting();
  // Sharing is allowed when there is no settings object.
  const bool allowShare = setting ? setting->allowMobileShare() : true;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showActionSheetByStatusActionSheetItems(
      s, actionSheetItemsForStatus(*s, allowShare));
}
