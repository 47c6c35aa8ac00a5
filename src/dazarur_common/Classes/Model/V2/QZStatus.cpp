/*
 * Works out what a post shows from its own fields and the posts linked to it: its text with any
 * additions, the picture set to use, dates and sending progress. Extra messages keep their details
 * as a map under one property key, which the text builders read through propertyText. The task
 * text and the creation date text are memoised as properties, so a second call returns the stored
 * text. Progress arrives through a notification observer that the destructor removes.
 */
#include "dazarur_common/Classes/Model/V2/QZStatus.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "foundation/QZUtility.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kCreatedAtMemo = "created_at_str";
constexpr const char* kTaskMemo = "taskFormate";
constexpr const char* kPropertiesMemo = "properties";
constexpr const char* kPraisePrefix = "PRAISE_TO";
constexpr const char* kTemporaryIdPrefix = "temp_";

bool statusEndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool hasPictures(const std::shared_ptr<QZCompositeImageSource>& c) { return c && c->hasImageSource(); }

std::optional<std::string> propertyText(const QZStatusExtraMessage& m, const char* key) {
  auto properties = m.propertyForKey(kPropertiesMemo);
  const platform::Value* v = properties.is_object() ? platform::find(properties, key) : nullptr;
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}
}  // namespace

// exectorId is a comma-separated list and whole entries are compared, without trimming: "12,345"
// matches 12 and 345 but not 34, and "12, 345" does not match 345.
bool QZStatusExtraMessage::isExectorUser(const std::string& userId) const {
  if (!exectorId) return false;
  platform::log::debug("QZStatusExtraMessage", "exetorId_ = " + *exectorId);
  platform::log::debug("QZStatusExtraMessage", "userId = " + userId);
  size_t start = 0;
  while (true) {
    size_t comma = exectorId->find(',', start);
    if (exectorId->substr(start, comma == std::string::npos ? std::string::npos : comma - start) == userId) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

std::optional<std::string> QZStatusExtraMessage::formatExtraMessageAppendToContent(
    const QZStatusExtraMessage& m, const std::optional<std::string>& text) {
  if (m.isPraise()) return formatPraiseContentMessage(text, m);
  if (m.isBulletin()) return formatBulletinContentMessage(text, m);
  if (m.isFreshman()) return formatFreshmanContentMessage(text, m);
  // A message of any other kind gives nothing, not the plain text, so the caller has to choose the
  // fallback.
  return std::nullopt;
}

std::string QZStatusExtraMessage::formatPraiseContentMessage(const std::optional<std::string>& text,
                                                            const QZStatusExtraMessage& m) {
  std::string out = platform::Bundle::mainBundle()->localizedString(kPraisePrefix);
  if (auto names = propertyText(m, "userNames")) {
    // Names "a;b" come out as "a b" and a line break, ahead of the post text.
    std::string spaced = *names;
    for (auto& c : spaced)
      if (c == ';') c = ' ';
    out += spaced + "\n";
  }
  return out + text.value_or("");
}

std::string QZStatusExtraMessage::formatBulletinContentMessage(const std::optional<std::string>& text,
                                                              const QZStatusExtraMessage& m) {
  std::string out;
  if (m.propertyForKey(kPropertiesMemo).is_object()) out = "【" + propertyText(m, "title").value_or("(null)") + "】";
  return out + text.value_or("");
}

std::string QZStatusExtraMessage::formatFreshmanContentMessage(const std::optional<std::string>& text,
                                                              const QZStatusExtraMessage& m) {
  return text.value_or("") + propertyText(m, "userNames").value_or("");
}

std::string QZStatusExtraMessage::formateTaskMessage(const std::optional<std::string>& text,
                                                    const QZStatusExtraMessage& m) {
  std::string out = text.value_or("");
  auto properties = m.propertyForKey(kPropertiesMemo);
  if (!properties.is_object()) return out;
  auto due = QZServerDateReader::dateForKey(properties, "needFinishDate", true);
  auto content = propertyText(m, "content"), userName = propertyText(m, "userName");
  // The task paragraph needs all three values; if one is missing or the date does not read, the
  // post text is returned unchanged.
  if (due && content && userName)
    out += "\n\n" + *content + "\n\n执行人:" + *userName + ",要求 " +
           NSDate_QZ_Additions::formatWithFormatter(*due, std::string("yyyy-MM-dd")).value_or("") + " 完成";
  return out;
}

// A post counts as a video when its only attachment ends in ".mp4", in lower case, and it has
// exactly one image source. hasAttachments leaves such a post out, so the two are never both true.
bool QZStatus::hasVideo() const {
  return attachments && attachments->size() == 1 && attachments->front() &&
         statusEndsWith(attachments->front()->filename, ".mp4") && compositeImageSource &&
         compositeImageSource->imageSources() && compositeImageSource->imageSources()->size() == 1;
}

bool QZStatus::hasAttachments() const { return attachments && !attachments->empty() && !hasVideo(); }

bool QZStatus::hasExtraImageSource() const {
  // Walked as a loop: a hostile chain of forwards cannot exhaust the stack.
  for (const QZStatus* s = this; s; s = s->forwardedStatus.get()) {
    // Each level is checked together with its extendStatus; actuallyCompositeImageSourceAndType
    // goes only one forward down, so it can find nothing where this returns true.
    if (hasPictures(s->compositeImageSource)) return true;
    if (s->extendStatus && hasPictures(s->extendStatus->compositeImageSource)) return true;
  }
  return false;
}

// Reports where the pictures came from: 1 for the post itself, 2 for the forwarded post, or for
// extendStatus when nothing is forwarded, and 3 for an extendStatus when there is a forward. When
// none are found the result is null and *type is left as it was, so the caller must set it
// beforehand.
std::shared_ptr<QZCompositeImageSource> QZStatus::actuallyCompositeImageSourceAndType(unsigned* type) const {
  if (hasPictures(compositeImageSource)) {
    if (type) *type = 1;
    return compositeImageSource;
  }
  const auto& forwarded = forwardedStatus;
  auto extend = extendStatus;
  std::shared_ptr<QZCompositeImageSource> result;
  unsigned kind = 0;
  if (forwarded && hasPictures(forwarded->compositeImageSource)) {
    result = forwarded->compositeImageSource;
    kind = 2;
  }
  // The forwarded post's extendStatus replaces this post's own only when the forwarded post has no
  // pictures; otherwise the own one stays and, if it has pictures, wins below.
  if (forwarded && !result && forwarded->extendStatus) extend = forwarded->extendStatus;
  if (extend && hasPictures(extend->compositeImageSource)) {
    result = extend->compositeImageSource;
    kind = forwarded ? 3 : 2;
  }
  if (result && type) *type = kind;
  return result;
}

std::optional<std::string> QZStatus::taskFormatContet() {
  if (!extraMessage || !extraMessage->isTask()) return text;
  auto memo = propertyForKey(kTaskMemo);
  // The memo is not tied to text or content: after either changes, the old result comes back until
  // the memo is set to null.
  if (memo.is_string()) return memo.get<std::string>();
  // A task notice without content keeps the post's own text in the feed.
  if (!extraMessage->content) return text;
  std::string formatted = text.value_or("") + "\n\n " + *extraMessage->content;
  setPropertyForKey(formatted, kTaskMemo);
  return formatted;
}

std::optional<std::string> QZStatus::createdAtDateAsString() {
  auto memo = propertyForKey(kCreatedAtMemo);
  if (memo.is_string()) return memo.get<std::string>();
  if (!createdAt) return std::nullopt;
  auto formatted = NSDate_QZ_Additions::formatMonthOrDaySince1970WithDate(createdAt);
  // A failed format is not stored, so the next call tries again.
  if (formatted) setPropertyForKey(*formatted, kCreatedAtMemo);
  return formatted;
}

bool QZStatus::hasTask() const {
  if (!extraMessage) return false;
  auto utility = QZUtility::defaultUtility();
  auto me = utility->currentUserId();
  if (me && extraMessage->shouldShowTaskDetail(*me)) return true;
  return utility->isMyStatus(*this) && extraMessage->isTask();
}

// Formatted on the first call and kept; the returned reference points into this object and must
// not outlive it.
const std::string& QZCommentStatus::timestamp() {
  if (!timestamp_) timestamp_ = NSDate_QZ_Additions::formatMonthOrDaySince1970(createdAtTime());
  return *timestamp_;
}

QZStatus::~QZStatus() {
  // The observer was registered under this address, so the entry is withdrawn before the address
  // can be reused.
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QZStatus::observeSendingProgress(const std::shared_ptr<QZStatus>& self) {
  // Only a weak pointer is captured: a strong one would keep the status alive from inside its own
  // callback, and the destructor that removes the observer would not run. lock() also holds the
  // status for the length of an update.
  std::weak_ptr<QZStatus> weak = self;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kQZServiceStatusesProgressNotification, nullptr, [weak](const platform::Notification& n) {
        if (auto status = weak.lock()) status->updateSendingProgress(n);
      });
  observing_ = true;
}

void QZStatus::updateSendingProgress(const platform::Notification& notification) {
  auto map = notification.object.as<platform::Value>();
  // A payload of another type, or a status without an id, leaves sendingProgress as it was.
  if (!map || !map->is_object() || !statusId) return;
  const platform::Value* id = platform::find(*map, "statusId");
  if (!id || !id->is_string()) return;
  // The handler names a post being sent "temp_" and its draft id, while the
  // post's own status carries the bare draft id: both mean this status.
  const std::string& text = id->get_ref<const std::string&>();
  if (text != *statusId && text != kTemporaryIdPrefix + *statusId) return;
  sendingProgress = NSDictionary_QZ_Additions::floatForKey(*map, "progress");
}

// An unknown key gives an empty any; a known one holds the member's own type, which any_cast must
// name exactly.
std::any QZStatus::valueForKey(const std::string& key) const {
  if (key == "commentsCount") return commentsCount_;
  if (key == "forwardsCount") return forwardsCount_;
  if (key == "likedCount") return likedCount_;
  if (key == "liked") return liked_;
  return {};
}

std::any QZGroupStatus::valueForKey(const std::string& key) const {
  if (key == "unread") return unread_;
  return QZStatus::valueForKey(key);
}

std::pair<double, double> QZStatus::middleImageSize() const {
  std::shared_ptr<platform::ui::Image> picture;
  if (compositeImageSource) {
    auto key = compositeImageSource->cacheKeyForImageSourceURL(compositeImageSource->middleImageURL());
    if (key) picture = QZCache::sharedCache()->imageForCacheKeyImageType(*key, QZCacheImageTypeMiddle);
  }
  // Without a cached picture the placeholder's size is used, unhalved, or 0 by 0 if it cannot be
  // loaded.
  if (!picture) {
    auto placeholder = platform::ui::Image::imageNamed("image_placeholder.png");
    if (!placeholder) return {0, 0};
    return {placeholder->size().width, placeholder->size().height};
  }
  auto size = picture->size();
  // The 0.01 lets a scale of exactly 2 pass the test, so a 440 by 300 picture becomes 220 by 150
  // there; a scale of 3 also halves.
  if (platform::ui::Screen::mainScreen().scale() + 0.01 > 2.0) return {size.width / 2, size.height / 2};
  return {size.width, size.height};
}
