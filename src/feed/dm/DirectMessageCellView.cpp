#include "feed/dm/DirectMessageCellView.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "media/QZUploadTaskHelper.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"

#include <any>

using namespace platform::ui;

namespace {
using DirectMessageCellViewMessages = std::vector<std::shared_ptr<QZDMMessage>>;

std::shared_ptr<Label> rowLabel(double size, LineBreakMode mode) {
  auto l = Label::initWithFrame({});
  l->setFont(Font::systemFontOfSize(size));
  l->setTextColor(Color::blackColor());
  l->setHighlightedTextColor(Color::whiteColor());
  l->setBackgroundColor(Color::clearColor());
  l->setLineBreakMode(mode);
  return l;
}

// The thread's unsent messages as the store keeps them, newest first.
DirectMessageCellViewMessages unsentMessagesOf(const QZDMThread& thread) {
  DirectMessageCellViewMessages found;
  if (!thread.threadId) return found;
  const auto threadId = thread.threadId;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [threadId](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO();
        auto list = dao ? dao->queryUnsendDMMessagesWithThreadIdDatabase(threadId, db) : std::nullopt;
        return list.value_or(DirectMessageCellViewMessages{});
      },
      [&found](const std::any& result) {
        if (const auto* list = std::any_cast<DirectMessageCellViewMessages>(&result)) found = *list;
      });
  return found;
}

const char* unsentSummary(const QZDMMessage& m, bool sending) {
  if (m.hasAudio()) return sending ? "语音发送中..." : "语音发送失败";
  if (m.hasPicture()) return sending ? "图片发送中..." : "图片发送失败";
  if (m.hasLocationInfo()) return sending ? "位置发送中..." : "位置发送失败";
  return sending ? "内容发送中..." : "内容发送失败";
}
}  // namespace

std::shared_ptr<DirectMessageCellView> DirectMessageCellView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<DirectMessageCellView>();
  v->setFrame(frame);
  v->titleLabel_ = rowLabel(16, LineBreakMode::TruncateMiddle);
  v->summaryLabel_ = rowLabel(14, LineBreakMode::TruncateTail);
  v->summaryLabel_->setNumberOfLines(1);
  v->lastDateLabel_ = rowLabel(13, LineBreakMode::TruncateTail);
  v->lastDateLabel_->setTextAlignment(TextAlignment::Right);
  v->failedImageView_ = ImageView::initWithImage(Image::imageNamed(kFailedImage));
  v->failedImageView_->setHidden(true);
  v->activityIndicatorView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  v->activityIndicatorView_->setHidden(true);
  for (const std::shared_ptr<View>& sub : std::initializer_list<std::shared_ptr<View>>{
           v->titleLabel_, v->summaryLabel_, v->lastDateLabel_, v->failedImageView_, v->activityIndicatorView_})
    v->addSubview(sub);
  return v;
}

void DirectMessageCellView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  titleLabel_->setHighlighted(highlighted);
  summaryLabel_->setHighlighted(highlighted);
  lastDateLabel_->setHighlighted(highlighted);
}

void DirectMessageCellView::updateWithDMThread(const std::shared_ptr<QZDMThread>& thread) {
  if (!thread) return;
  titleLabel_->setText(thread->subject.value_or(""));
  lastDateLabel_->setText("");
  bool timeSet = false;
  const DirectMessageCellViewMessages unsent = unsentMessagesOf(*thread);
  if (!unsent.empty() && unsent.front()) {
    const auto& newest = *unsent.front();
    const bool sending = QZUploadTaskHelper::shareUploadTaskHelper()->isTaskOnRunning(newest.messageId);
    summaryLabel_->setText(unsentSummary(newest, sending));
    activityIndicatorView_->setHidden(!sending);
    if (sending) {
      activityIndicatorView_->startAnimating();
    } else {
      activityIndicatorView_->stopAnimating();
    }
    failedImageView_->setHidden(sending);
    lastDateLabel_->setText(NSDate_QZ_Additions::formatDayAndWeekSince1970(newest.createdAt));
    timeSet = true;
  } else {
    failedImageView_->setHidden(true);
    std::string prefix;
    if (thread->latestDMSenderId && DIVadovOduZedorida::isLoginUserID(thread->latestDMSenderId)) {
      auto bundle = platform::Bundle::mainBundle();
      prefix = platform::format("%@:", {bundle ? bundle->localizedString(kMeKey) : std::string(kMeKey)});
    } else if (thread->isPublic && thread->latestSender && thread->latestSender->screenName) {
      prefix = platform::format("%@:", {*thread->latestSender->screenName});
    }
    std::string text;
    if (thread->latestDMText && !thread->latestDMText->empty())
      text = platform::format(" %@", {*thread->latestDMText});
    const std::string summary = prefix + text;
    summaryLabel_->setText(summary.empty() ? kSentText : summary);
  }
  if (!timeSet) lastDateLabel_->setText(NSDate_QZ_Additions::formatDayAndWeekSince1970(thread->updatedAt));
  setNeedsLayout();
}

void DirectMessageCellView::layoutSubviews() {
  View::layoutSubviews();
  const double W = bounds().width();
  const double v = W - 20;
  titleLabel_->setFrame({0, 10, 0.7 * v, 16});
  lastDateLabel_->setFrame({0.5 * v + 10, 10, 0.5 * v, 16});
  summaryLabel_->sizeToFit();
  const double h = summaryLabel_->frame().height();
  const double w = W - 56;
  if (!activityIndicatorView_->isHidden()) {
    activityIndicatorView_->setFrame({0, 38, 20, 20});
    summaryLabel_->setFrame({22, 58 - h, w, h});
  } else if (!failedImageView_->isHidden()) {
    auto image = failedImageView_->image();
    const Size s = image ? image->size() : Size{};
    failedImageView_->setFrame({0, 36, s.width, s.height});
    summaryLabel_->setFrame({s.width + 2, 36 + s.height - h + 2, w, h});
  } else {
    summaryLabel_->setFrame({0, 38, w, h});
  }
}
