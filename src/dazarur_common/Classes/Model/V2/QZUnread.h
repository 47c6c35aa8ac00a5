#pragma once
// The signed-in user's unread counts of one company network, and the text
// and time of the latest group and inbox messages, which are also kept in
// the user defaults under "<eid>_<userId>_<prefix>" keys.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QZUnread : public QZObject {
 public:
  using Text = std::optional<std::string>;
  // Id → count (a number value).
  using CountMap = std::map<std::string, platform::Value>;
  using CountMapPtr = std::shared_ptr<CountMap>;

  static constexpr const char* kGroupStatusUnreadPrefix = "qz.groupstatus.unread";
  static constexpr const char* kGroupStatusUnreadDatePrefix = "qz.groupstatus.unread_date";
  static constexpr const char* kInboxUnreadPrefix = "qz.inbox.unread";
  static constexpr const char* kInboxUnreadDatePrefix = "qz.inbox.unread_date";
  // Kinds of the latest notification.
  static constexpr int kVisitNone = 0, kVisitMention = 1, kVisitComment = 2, kVisitDirectMessage = 3;

  static std::shared_ptr<QZUnread> init();

  static unsigned countForKeyInDataSource(const Text& key, const CountMapPtr& map);
  static void resetKeyInDataSource(const Text& key, const CountMapPtr& map);
  static int allUnreadCountInDataSource(const CountMapPtr& map);
  // The strings-table text of a notification kind; nothing for 0, the empty text for unknown kinds.
  static Text unreadLastVisitTypeToString(int kind);
  static Text currentCommunityId();
  // "%@_%@_%@" of the current company's eid, the signed-in user's id and the prefix.
  static std::string keyWithPrefix(const std::string& prefix);

  Text communityId;
  int newStatus = 0, publicStatuses = 0, friendsStatuses = 0, mentions = 0, comments = 0, directMessages = 0;
  int followers = 0, members = 0, notices = 0;
  CountMapPtr communityUnreads, communityNotices;
  int functions = 0, newVersion = 0;
  Text lastVisitorName;
  int lastVisitType = kVisitNone;
  int inboxTotal = 0, undoTotal = 0, inviteTotal = 0;
  Text latestStatusMsgHeadUrl;

  const CountMapPtr& groupStatuses() const { return groupStatuses_; }
  void setGroupStatuses(const CountMapPtr& map) {
    if (map != groupStatuses_) groupStatuses_ = map;
  }
  void resetAllGroupUnreadCount() { groupStatuses_.reset(); }

  unsigned unreadForGroupId(const Text& id) const { return countForKeyInDataSource(id, groupStatuses_); }
  void resetUnreadWithGroupId(const Text& id) { resetKeyInDataSource(id, groupStatuses_); }
  int groupsAllUnreadCount() const { return allUnreadCountInDataSource(groupStatuses_); }
  unsigned unreadForCommunityId(const Text& id) const { return countForKeyInDataSource(id, communityUnreads); }
  void resetUnreadWithCommunityId(const Text& id) { resetKeyInDataSource(id, communityUnreads); }
  int communitiesAllUnreadCount() const { return allUnreadCountInDataSource(communityUnreads); }
  unsigned noticeForCommunityId(const Text& id) const { return countForKeyInDataSource(id, communityNotices); }
  void resetNoticeWithCommunityId(const Text& id) { resetKeyInDataSource(id, communityNotices); }
  int communitiesAllNoticeCount() const { return allUnreadCountInDataSource(communityNotices); }

  int otherCommunityNoticesCount() const;
  bool canChangeUnreadBadgeValue() const;
  Text lastVisitMessage() const { return unreadLastVisitTypeToString(lastVisitType); }
  int lastVisitCount() const;

  // Filled from the user defaults on first read while empty.
  Text latestGroupMsgContent();
  Text latestInboxMsgContent();
  double latestGroupMsgDate();
  double latestInboxMsgDate();
  void setLatestGroupMsgContent(const Text& t) { latestGroupMsgContent_ = t; }
  void setLatestInboxMsgContent(const Text& t) { latestInboxMsgContent_ = t; }
  void setLatestGroupMsgDate(double d) { latestGroupMsgDate_ = d; }
  void setLatestInboxMsgDate(double d) { latestInboxMsgDate_ = d; }
  // Compares the held date (not filled from the store) with the stored one.
  bool hasNewgroupStatuses() const;
  void saveGroupStatusUnread();
  void saveInboxUnread();

  // Every count and text back to empty; the network id, the version flag
  // and the stored texts stay.
  void reset();

 private:
  CountMapPtr groupStatuses_;
  Text latestGroupMsgContent_, latestInboxMsgContent_;
  double latestGroupMsgDate_ = 0, latestInboxMsgDate_ = 0;
};
