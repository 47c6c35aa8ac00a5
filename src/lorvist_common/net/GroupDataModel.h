#pragma once
// One conversation: one-to-one, multi-person or with a public account.
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"

class GroupDataModel : public PUXBaseDataModel {
 public:
  // Status bits.
  static constexpr int kChatBit = 0x01;
  static constexpr int kPushBit = 0x02;
  static constexpr int kTopBit = 0x04;
  static constexpr int kFavoriteBit = 0x08;
  static constexpr int kAnnountBit = 0x10;
  // Conversation kinds (groupType).
  static constexpr int kOneToOne = 1;
  static constexpr int kMultiPerson = 2;
  static constexpr int kPublicAccount = 3;
  static constexpr int kNoTodo = 8;

  static std::shared_ptr<GroupDataModel> init();
  static std::shared_ptr<GroupDataModel> initWithParticipant(const std::shared_ptr<PersonSimpleDataModel>& person);
  static std::shared_ptr<GroupDataModel> initWithDictionary(const platform::Value& dict);

  // May the user write in the conversation?
  bool chatAvailable() const;
  bool actionAvailable() const { return chatAvailable(); }
  // Exactly one participant, and that one a public account.
  bool isPublicGroup() const;
  bool todoAvailable() const { return groupType_ != kNoTodo; }

  bool pushOpened() const { return status_ & kPushBit; }
  bool isTop() const { return status_ & kTopBit; }
  bool isFavorite() const { return status_ & kFavoriteBit; }
  bool isAnnount() const { return status_ & kAnnountBit; }
  void togglePush() { status_ ^= kPushBit; }
  void toggleTop() { status_ ^= kTopBit; }
  void toggleFavorite() { status_ ^= kFavoriteBit; }
  void toggleAnnount() { status_ ^= kAnnountBit; }

  PUX_PROPERTY(std::string, groupId, setGroupId);
  PUX_PROPERTY(int, groupType, setGroupType) = kOneToOne;
  PUX_PROPERTY(std::string, groupName, setGroupName);
  // The members other than the signed-in user.
  PUX_PROPERTY(std::vector<std::shared_ptr<PersonSimpleDataModel>>, participant, setParticipant);
  PUX_PROPERTY(int, unreadCount, setUnreadCount) = 0;
  PUX_PROPERTY(std::string, notifyUnreadCount, setNotifyUnreadCount);
  PUX_PROPERTY(std::shared_ptr<RecordDataModel>, lastMsg, setLastMsg) = RecordDataModel::init();
  PUX_PROPERTY(int, status, setStatus) = kChatBit | kPushBit;
  PUX_PROPERTY(std::string, lastMsgId, setLastMsgId);
  // "yyyy-MM-dd HH:mm:ss"; the list sorts by it.
  PUX_PROPERTY(std::string, lastMsgSendTime, setLastMsgSendTime);
  PUX_PROPERTY(std::string, updateTime, setUpdateTime);
  // The public account's menu as pretty JSON text.
  PUX_PROPERTY(std::string, menu, setMenu);
  PUX_PROPERTY(bool, fold, setFold) = true;
  PUX_PROPERTY(int, manager, setManager) = 0;
  PUX_PROPERTY(std::optional<std::string>, draft, setDraft);
  // 1 when someone mentioned the user.
  PUX_PROPERTY(int, iNotifyType, setINotifyType) = 0;
  PUX_PROPERTY(std::optional<std::string>, strNotifyDesc, setStrNotifyDesc);
  PUX_PROPERTY(std::optional<std::string>, headerUrl, setHeaderUrl);
  PUX_PROPERTY(bool, isNewGroup, setIsNewGroup) = false;
  // A free slot for callers; the parser leaves it empty.
  PUX_PROPERTY(std::shared_ptr<void>, param, setParam);
  PUX_PROPERTY(std::string, creator, setCreator);
  PUX_PROPERTY(std::optional<std::string>, nickNameList, setNickNameList);
};
