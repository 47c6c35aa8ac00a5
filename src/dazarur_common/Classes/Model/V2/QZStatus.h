#pragma once
// A microblog post with what it can carry: pictures, attachments, a
// forwarded status, shared outside content and an application notice.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Date.h"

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

class QZStatus : public QZObject {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZStatus> init() { return std::make_shared<QZStatus>(); }

  Text statusId, text, groupId, groupName, source, address, replyStatusId, replyUserId, replyScreenName;
  std::shared_ptr<QZUser> author;
  std::optional<platform::Date> createdAt, updatedAt;
  float latitude = 0, longitude = 0;
  bool favorited = false, truncated = false, isPrivate = false, liked = false;
  int commentsCount = 0, forwardsCount = 0, likedCount = 0;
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
};

class QZGroupStatus : public QZStatus {
 public:
  bool unread = false;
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
