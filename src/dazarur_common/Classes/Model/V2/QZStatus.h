#pragma once
// A microblog post with what it can carry: pictures, attachments, a
// forwarded status, shared outside content and an application notice.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Date.h"
#include "platform/core/KeyValueObservable.h"
#include "platform/core/NotificationCenter.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZUser;
class QZAttachment;
class QZCompositeImageSource;

// Content shared from an outside site.
class QZExtendStatus : public QZObject {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZExtendStatus> init() { return std::make_shared<QZExtendStatus>(); }
  Text statusId, site, content, senderName, forwardedSenderName, forwardedContent;
  unsigned createdAt = 0, forwardedAt = 0;
  std::shared_ptr<QZCompositeImageSource> compositeImageSource;
  unsigned extraSourceMask = 0;
  bool hasForwarded() const { return forwardedAt != 0; }
};

// An application's notice attached to a status.
class QZStatusExtraMessage : public QZObject {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZStatusExtraMessage> init() { return std::make_shared<QZStatusExtraMessage>(); }
  Text extraId, applicationURL, type, referenceId, tenantId, exectorId, exctorName, content, visibility;
  double needFinishDate = 0;

  bool isConnector() const { return type == "connector"; }
  bool isVote() const { return type == "vote"; }
  bool isPraise() const { return type == "praise"; }
  bool isBulletin() const { return type == "bulletin"; }
  bool isFreshman() const { return type == "freshman"; }
  bool isTask() const { return type == "TaskNew"; }
  bool isExectorUser(const std::string& userId) const;
  bool shouldShowTaskDetail(const std::string& userId) const { return isTask() && isExectorUser(userId); }

  // The status text as a praise, bulletin or freshman notice shows it;
  // nothing for any other kind.
  static std::optional<std::string> formatExtraMessageAppendToContent(const QZStatusExtraMessage& message,
                                                                      const std::optional<std::string>& text);
  static std::string formatPraiseContentMessage(const std::optional<std::string>& text, const QZStatusExtraMessage& m);
  static std::string formatBulletinContentMessage(const std::optional<std::string>& text,
                                                  const QZStatusExtraMessage& m);
  static std::string formatFreshmanContentMessage(const std::optional<std::string>& text,
                                                  const QZStatusExtraMessage& m);
  static std::string formateTaskMessage(const std::optional<std::string>& text, const QZStatusExtraMessage& m);
};

// Posted by the statuses handler after each file of a post being sent; the
// object is a map (a `platform::Value`) with "progress", "statusId" and "draft".
inline constexpr const char* kQZServiceStatusesProgressNotification = "kQZServiceStatusesProgressNotification";

// The feed's footer observes the counters and `liked` (and a group status's
// `unread`): their setters report every change.
class QZStatus : public QZObject, public platform::KeyValueObservable {
 public:
  using Text = std::optional<std::string>;
  // Every status is made through `make`, which starts its observation of the
  // upload progress; the observation ends when the status goes.
  static std::shared_ptr<QZStatus> init() { return make<QZStatus>(); }
  template <class T>
  static std::shared_ptr<T> make() {
    auto status = std::make_shared<T>();
    status->observeSendingProgress(status);
    return status;
  }
  ~QZStatus() override;

  Text statusId, text, groupId, groupName, source, address, replyStatusId, replyUserId, replyScreenName;
  std::shared_ptr<QZUser> author;
  std::optional<platform::Date> createdAt, updatedAt;
  float latitude = 0, longitude = 0;
  bool favorited = false, truncated = false, isPrivate = false;
  std::shared_ptr<QZStatus> forwardedStatus;
  std::shared_ptr<QZExtendStatus> extendStatus;
  std::shared_ptr<QZStatusExtraMessage> extraMessage;
  std::shared_ptr<QZCompositeImageSource> compositeImageSource;
  std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>> attachments;
  unsigned type = 0, extraSourceMask = 0, sendingState = 0;
  float sendingProgress = 0;

  static constexpr unsigned kHasPictures = 1;
  static constexpr unsigned kHasAttachmentsOrVideo = 2;

  const Text& id_() const { return statusId; }
  bool hasForwardedStatus() const { return forwardedStatus != nullptr; }
  bool hasBeenDeleted() const { return statusId == "-1"; }
  bool hasAddress() const { return address && !address->empty(); }
  bool isGroup() const { return groupId && !groupId->empty(); }
  bool hasVideo() const;
  bool hasAttachments() const;
  bool hasExtraImageSource() const;
  // The pictures to show; `type` gets 1 own, 2 forwarded or own shared
  // content, 3 the forwarded status's shared content.
  std::shared_ptr<QZCompositeImageSource> actuallyCompositeImageSourceAndType(unsigned* type) const;
  // The text with a task's description appended; memoised.
  std::optional<std::string> taskFormatContet();
  std::optional<std::string> createdAtDateAsString();
  // Where to lay out the middle picture: the cached picture's size in
  // points, or the placeholder's when it is not cached yet.
  std::pair<double, double> middleImageSize() const;
  // A task the signed-in user carries out, or a task in the user's own status.
  bool hasTask() const;

  // The upload progress of this post, when the notification is about it.
  void updateSendingProgress(const platform::Notification& notification);

  int commentsCount() const { return commentsCount_; }
  void setCommentsCount(int v) { change("commentsCount", commentsCount_, v); }
  int forwardsCount() const { return forwardsCount_; }
  void setForwardsCount(int v) { change("forwardsCount", forwardsCount_, v); }
  int likedCount() const { return likedCount_; }
  void setLikedCount(int v) { change("likedCount", likedCount_, v); }
  bool liked() const { return liked_; }
  void setLiked(bool v) { change("liked", liked_, v); }

  std::any valueForKey(const std::string& key) const override;

 protected:
  template <class V>
  void change(const char* key, V& field, V value) {
    V old = field;
    field = value;
    didChangeValueForKey(key, old, value);
  }

 private:
  void observeSendingProgress(const std::shared_ptr<QZStatus>& self);
  bool observing_ = false;
  int commentsCount_ = 0, forwardsCount_ = 0, likedCount_ = 0;
  bool liked_ = false;
};

class QZGroupStatus : public QZStatus {
 public:
  bool unread() const { return unread_; }
  void setUnread(bool v) { change("unread", unread_, v); }
  std::any valueForKey(const std::string& key) const override;

 private:
  bool unread_ = false;
};

class QZMentionMeStatus : public QZStatus {};

class QZCommentMeStatus : public QZStatus {
 public:
  Text replyStatusText, replyCommentText;
  std::shared_ptr<QZStatus> status;
};

class QZCommentStatus : public QZStatus {
 public:
  static constexpr int kSending = 0x04, kSendFailed = 0x02, kReceived = 0x10;
  Text replyCommentText;
  std::shared_ptr<QZStatus> status;
  int messageState = 0;
  const Text& message() const { return text; }
  const std::shared_ptr<QZUser>& sender() const { return author; }
  bool hasLocationInfo() const { return false; }
  bool isSystemMessage() const { return false; }
  double createdAtTime() const { return createdAt ? createdAt->timeIntervalSince1970() : 0; }
  // Made on first read and kept.
  const std::string& timestamp();
  void setTimestamp(const std::string& t) { timestamp_ = t; }
  bool isSending() const { return messageState & kSending; }
  bool isSendFailure() const { return (messageState & kSendFailed) && !(messageState & kReceived); }

 private:
  std::optional<std::string> timestamp_;
};
