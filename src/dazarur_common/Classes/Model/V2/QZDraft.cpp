/*
 * Keeps a post being written and turns it into a status object that can stand in for it during
 * sending. A draft gets its author and date when made and its id on first use. The row height is
 * measured once and kept. sendingStatusVideoPath picks the kind of status from the draft type,
 * fills in the common fields, then adds pictures and video; it also changes the draft, giving it
 * an id and possibly a video path.
 */
#include "dazarur_common/Classes/Model/V2/QZDraft.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "foundation/QZUtility.h"
#include "platform/core/Path.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

#include <atomic>
#include <cmath>

namespace {
constexpr unsigned kGroupStatusType = 20;
constexpr unsigned kCommentStatusType = 30;
constexpr unsigned kForwardStatusType = 1024;
constexpr size_t kQuoteLimit = 60;
// The module's folder of recorded and cached videos.
constexpr unsigned kDraftVideoFolder = 140;

// The cast stops at the limits of int, so a later clock gives the largest int instead of
// overflowing.
int nowSeconds() { return platform::saturatingCast<int>(std::floor(platform::Date::now().timeIntervalSince1970())); }

// Ids handed out so far move only downwards, so two drafts made in the same
// second never share one and a later save never overwrites an earlier draft.
int uniqueNegativeDraftId() {
  // Zero means that no id was handed out yet. With the clock at 1000 the first draft gets -1000
  // and a second one -1001; at 1001 the candidate -1001 is already taken, so the next gets -1002.
  static std::atomic<int> last{0};
  int candidate = -nowSeconds();
  int previous = last.load();
  while (true) {
    int next = previous != 0 && candidate >= previous ? previous - 1 : candidate;
    // When another thread got in first, the exchange fails and puts its id into previous, so the
    // next round steps below that one.
    if (last.compare_exchange_weak(previous, next)) return next;
  }
}

float textHeight(const std::optional<std::string>& text, double width) {
  if (!text) return 0;
  auto font = platform::ui::Font::systemFontOfSize(13);
  return static_cast<float>(platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(*text, font, {width, 800}).height);
}
}  // namespace

std::shared_ptr<QZDraft> QZDraft::init() {
  auto d = std::make_shared<QZDraft>();
  d->authorId = QZManagerContext::globalManagerContext().userManager().currentUserId();
  d->creationDate = platform::Date::now();
  return d;
}

std::shared_ptr<QZDraft> QZDraft::initWithType(unsigned type) {
  auto d = init();
  d->type = type;
  return d;
}

// Positive, unlike the ids that draftId() makes, and the same for two calls within one second.
int QZDraft::nextDraftId() { return nowSeconds(); }

// Zero stands for no id yet. The first call fixes the id, and later calls return the same one.
int QZDraft::draftId() {
  if (draftId_ == 0) draftId_ = uniqueNegativeDraftId();
  return draftId_;
}

// Worked out from the assets on each call, overwriting whatever mask held before.
unsigned QZDraft::realMask() {
  mask = assetURLs.empty() ? 0 : 1;
  return mask;
}

std::optional<platform::Data> QZDraft::imageAttachmentAsJPEGData() const {
  if (!image) return std::nullopt;
  return platform::ui::JPEGRepresentation(image, 1.0);
}

std::string QZDraft::getCreationDateAsString() const {
  return NSDate_QZ_Additions::formatMonthOrDaySince1970(creationDate.timeIntervalSince1970());
}

// The height is kept after the first call, so a changed text shows only once cellHeight is set
// back to 0. With a text 20 high the row is 66; a quote 30 high adds 60, giving 126, and a group
// name line adds 20 more, giving 146.
float QZDraft::getRowHeight() {
  if (cellHeight >= 0.01f) return cellHeight;
  float h1 = textHeight(content, 300);
  bounds_[0] = {18, 33, 292, h1};
  cellHeight = h1 + 46;
  std::optional<std::string> quoted = originalStatusContent;
  if (quoted) {
    auto units = platform::text::toUtf16(*quoted);
    // Counted in UTF-16 units: 60 units stay whole, while 61 are cut to the first 59 followed by
    // three dots.
    if (units.size() > kQuoteLimit) quoted = platform::text::fromUtf16(units.substr(0, kQuoteLimit - 1)) + "...";
  }
  // The second box is set only for a comment on a status. A missing quote measures 0 but still
  // adds the 30 of spacing.
  if (commentForStatusId) {
    float h2 = textHeight(quoted, 292);
    bounds_[1] = {18, h1 + 46, 292, h2 + 20};
    cellHeight += h2 + 30;
  }
  if (groupId && !groupId->empty()) cellHeight += 20;
  return cellHeight;
}

// Made on first use and shared with the caller, so what the caller adds ends up in the draft.
std::shared_ptr<std::vector<std::string>> QZDraft::uploadedImages() {
  if (!uploadedImages_) uploadedImages_ = std::make_shared<std::vector<std::string>>();
  return uploadedImages_;
}

void QZDraft::resetUploadFlag() {
  uploadIndex = -1;
  uploadedImages()->clear();
}

std::shared_ptr<QZStatus> QZDraft::sendingStatusVideoPath(const std::optional<std::vector<std::string>>& imagePaths,
                                                          const Text& video) {
  std::shared_ptr<QZStatus> status = QZStatus::init();
  // A starting value only: the forward and elsewhere branches below replace the type, even for a
  // draft with a group.
  status->type = groupId ? kGroupStatusType : kNewStatus;
  if (type == kComment || type == kReply) {
    auto comment = QZStatus::make<QZCommentStatus>();
    comment->type = kCommentStatusType;
    // Answering a comment puts the comment's id into replyStatusId and the status into a nested
    // object; commenting on a status puts the status id there directly.
    if (commentForCommentId && commentForStatusId) {
      comment->replyStatusId = commentForCommentId;
      comment->replyScreenName = replyScreenName;
      comment->status = QZStatus::init();
      comment->status->statusId = commentForStatusId;
    } else if (commentForStatusId) {
      comment->replyStatusId = commentForStatusId;
    }
    // The comment replaces the status made above, so the common fields are filled in only after
    // this choice.
    status = comment;
  } else if (type == kForward) {
    status->type = kForwardStatusType;
    status->forwardedStatus = QZStatus::init();
    status->forwardedStatus->statusId = forwardedStatusId;
  } else if (type == kNewStatusElsewhere) {
    status->type = kNewStatusElsewhere;
  }
  // The draft id serves as the status id, for example "-1000". It has to be set before the video
  // step, which hands it to the attachment.
  status->statusId = std::to_string(draftId());
  status->text = content;
  status->latitude = static_cast<float>(coordinate.latitude);
  status->longitude = static_cast<float>(coordinate.longitude);
  status->address = address;
  status->author = QZManagerContext::globalManagerContext().userManager().currentUser();
  status->groupId = groupId;
  status->groupName = groupName;
  status->createdAt = platform::Date::now();
  status->updatedAt = status->createdAt;
  status->source = platform::device::Device::currentDevice().userInterfaceIdiom() == 1 ? "iPad客户端" : "iPhone客户端";
  if (auto pictures = QZUtility::defaultUtility()->compositeImageSourceByLocalImageSources(imagePaths)) {
    status->compositeImageSource = pictures;
    status->extraSourceMask |= QZStatus::kHasPictures;
  }
  status->sendingState = 2;
  if (video) {
    if (auto attachment = QZAttachment::attachementByVideoPathEntityId(*video, *status->statusId)) {
      status->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, attachment);
      status->extraSourceMask |= QZStatus::kHasAttachmentsOrVideo;
      // The draft's own videoPath now follows the file name that the attachment was given.
      videoPath = platform::path::append(QZUtility::defaultUtility()
                                             ->searchDirectoryInDomainMaskNeedCreate(kDraftVideoFolder, QZUtility::kCachesArea, true)
                                             .value_or(""),
                                         attachment->filename);
    } else {
      platform::log::debug("QZDraft", "无视频");
    }
  }
  return status;
}
