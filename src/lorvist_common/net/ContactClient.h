/*
 * Declares the client through which the app calls the messaging server, built on PUXConnect. A
 * caller gets an instance from initWithTargetAction, handing over a target and an action, and then
 * calls an operation. The operations return void, so no outcome can be read from the call itself.
 * A caller can hang an item and a key on the client to keep track of what a call was for.
 */
#pragma once
// The client of the company messaging server: one operation per server
// action. Every body goes as JSON with "ua", except one holding bytes (the
// file uploads), which goes multipart; every request carries "openToken".
#include "lorvist_common/net/PUXConnect.h"

#include <optional>
#include <string>
#include <vector>

class ContactClient : public PUXConnect {
 public:
  using Text = std::optional<std::string>;

  // Path appended to the base; the base is the settings' server URL now.
  static std::shared_ptr<ContactClient> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);

  // {"openToken": the signed-in user's token, or ""}.
  static platform::Value header();

  // A Text can be missing as well as empty, so std::nullopt and "" are two different arguments
  // here and in the operations below.
  void personSearchWithWordBeginCount(const Text& word, int begin, int count);
  void getFavoriteListWithIDBeginCount(const Text& id, int begin, int count);
  void toFavorWithIDFlag(const Text& id, int flag);
  void getTotalUnreadNum();
  void checkNeedUpdateWithUpdatetimePubUpdateTimePubAccount(const Text& updateTime, const Text& pubUpdateTime,
                                                           const std::optional<platform::Value>& pubAccount);
  // The user ids come as a plain vector here, while the group operations that take several ids
  // expect a ready JSON value.
  void unreadCountWithUserIdsUpdatetimePubAcctUpdateTime(const std::vector<std::string>& userIds, const Text& updateTime,
                                                        const Text& pubAcctUpdateTime);
  void update(const Text& lastUpdateTime);
  // Takes the same argument as update, so calling the wrong one of the two still compiles.
  void update2(const Text& lastUpdateTime);
  void getGroupListWithUpdateTime(const Text& lastUpdateTime);
  void getGroupListWithUpdateTimeOffsetCount(const Text& lastUpdateTime, int offset, int count);
  void getRecordTimeLineWithGroupID1UserIdUpdateTime(const Text& groupId, const Text& userId, const Text& updateTime);
  // Differs from the operation above only by the missing "1" in the name; the parameters are the
  // same in type and order, so a mix-up goes unnoticed by the compiler.
  void getRecordTimeLineWithGroupIDUserIdUpdateTime(const Text& groupId, const Text& userId, const Text& updateTime);
  // groupId and toUserId are both Text and stand side by side, as are param and clientMsgId: a
  // swapped pair compiles. The two ints are kept apart by the content.
  void toSendMsgWithGroupIDToUserIDMsgTypeContentMsgLentParamClientMsgId(const Text& groupId, const Text& toUserId,
                                                                          int msgType, const Text& content, int msgLen,
                                                                          const Text& param, const Text& clientMsgId);
  void getContentWithMsgID(const Text& msgId);
  void getPersonInfoWithPersonIDType(const Text& personId, const Text& type);
  void inviteUserSms(const Text& userId, int sms);
  // Here msgType and msgLen are neighbours of the same type, so their order needs care. A missing
  // upload can be told from one with no bytes.
  void sendFileWithGroupIdToUserIdMsgTypeMsgLenUploadFileExtParamClientMsgId(
      const Text& groupId, const Text& toUserId, int msgType, int msgLen, const std::optional<platform::Data>& upload,
      const Text& fileExt, const Text& param, const Text& clientMsgId);
  void getFileWithMsgId(const Text& msgId);
  void publicGroupListUpdateTime(const Text& publicId, const Text& updateTime);
  void publicRecordTimelineGroupIdUpdateTime(const Text& publicId, const Text& groupId, const Text& updateTime);
  // groupId comes before publicId here, but publicSendFileWithPublicIdGroupId... takes publicId
  // first. Both are Text, so arguments copied from one call to the other compile in the wrong
  // order.
  void publicSendWithGroupIdPublicIdMsgTypeContentMsgLentClientMsgId(const Text& groupId, const Text& publicId,
                                                                     int msgType, const Text& content, int msgLen,
                                                                     const Text& clientMsgId);
  void publicGetContentMsgId(const Text& publicId, const Text& msgId);
  void publicSendFileWithPublicIdGroupIdToUserIdMsgTypeMsgLenUploadFileExtClientMsgId(
      const Text& publicId, const Text& groupId, const Text& toUserId, int msgType, int msgLen,
      const std::optional<platform::Data>& upload, const Text& fileExt, const Text& clientMsgId);
  void publicGetFileWithPublicIdMsgId(const Text& publicId, const Text& msgId);
  // The host application's user names, the signed-in user's first.
  void ReceUserIdsByUserName(const std::vector<std::string>& names);
  void creatGroupWithUserIdsGroupName(const std::optional<platform::Value>& userIds, const Text& groupName);
  // Adding takes several ids as one JSON value; the removal below takes a single id as text.
  void addGroupUserWithGroupIdUserIds(const Text& groupId, const std::optional<platform::Value>& userIds);
  void delGroupUserWithGroupIdUserId(const Text& groupId, const Text& userId);
  void updateGroupNameWithGroupIDGroupName(const Text& groupId, const Text& name);
  void updateGroupMessageWithGroupIDGroupName(const Text& groupId, const Text& name);
  void delHistoryRecordWithGoupID(const Text& groupId);
  void markAllReadWithGroupID(const Text& groupId);
  void notifyReadWithGroupID(const Text& groupId);
  // The caller supplies the status for this and the three operations below. The toggles of
  // GroupDataModel are separate: they flip a bit in the local record and send nothing.
  void toggleGroupTopWithGroupIdStatus(const Text& groupId, int status);
  void togglePushWithGroupIdStatus(const Text& groupId, int status);
  void toggleFavoriteWithGroupIdStatus(const Text& groupId, int status);
  void toggleAnnountWithGroupIdStatus(const Text& groupId, int status);
  void orgTreeInfoWithOrgId(const Text& orgId);
  void share(const Text& version);
  void delGroupWithGroupId(const Text& groupId);
  void delMessageWithGroupIdMsgId(const Text& groupId, const Text& msgId);
  void delMessageWithPublicIdGroupIdMsgId(const Text& publicId, const Text& groupId, const Text& msgId);
  void getMessageUreadListWithLastUpdateTime(const Text& lastUpdateTime);
  void getMessageUreadDetailWithGroupIdMsgId(const Text& groupId, const Text& msgId);
  void saveAnnountWithAnnountIdAnnTitleAnncontEndTime(const Text& annountId, const Text& title, const Text& content,
                                                     const Text& endTime);
  void updateNickNameWithGroupIDNickName(const Text& groupId, const Text& nickName);

  // A caller's item and key for the call; not owned.
  const std::weak_ptr<void>& record() const { return record_; }
  // The item is held weakly: once its last owner lets go, record() can no longer be locked, so
  // lock it and check the result before use.
  void setRecord(std::weak_ptr<void> record) { record_ = std::move(record); }
  const std::string& clientKey() const { return clientKey_; }
  void setClientKey(std::string key) { clientKey_ = std::move(key); }

 protected:
  // Protected, so outside code gets an instance from initWithTargetAction; std::make_shared on
  // this class does not compile.
  ContactClient() = default;

 private:
  // The body is taken by value, so a change made to it while sending does not reach the caller's
  // copy.
  void send(const std::string& path, platform::Value body);
  std::weak_ptr<void> record_;
  std::string clientKey_;
};
