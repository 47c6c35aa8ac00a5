#pragma once
// One notification entry of the inbox: the referenced item and user, the
// latest feed item, the participants with their photos (drawn as one
// composite avatar), the unread count and two times. Text and list fields
// hold the answer's JSON values unchanged.
#include "dazarur_common/Classes/Model/V2/QZCompositeAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Value.h"

#include <memory>

class LatestFeed;

class QZInbox : public QZObject, public QZCompositeAvatarDataSource {
 public:
  using Value = platform::Value;
  static std::shared_ptr<QZInbox> init() { return std::make_shared<QZInbox>(); }
  static std::shared_ptr<QZInbox> modelObjectWithDictionary(const Value& dict) { return initWithDictionary(dict); }
  // A value that is not a map gives an empty entry.
  static std::shared_ptr<QZInbox> initWithDictionary(const Value& dict);
  static Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);

  Value _id, refUserName, participants, networkId;
  double unReadCount = 0;
  double updateTime = 0;
  bool isUpdate = false, isNew = false;
  Value refId;
  std::shared_ptr<LatestFeed> latestFeed;
  Value type, itemsIdentifier, participantsPhoto;
  bool isUnRead = false;
  Value groupName;
  double createTime = 0;
  bool isDelete = false;
  Value groupId, refUserId, content, userId;

  // The times are numbers here, so it does not read back as an answer.
  Value dictionaryRepresentation() const;
  std::string description() const;

  int getAvatarType() const override { return 4; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override;
  std::optional<std::string> getAvatarLoadURL() const override { return avatarLoadURLAtIndex(0); }
  std::optional<std::string> getAvatarCacheKey() override { return avatarCacheKeyAtIndex(0); }
  // Keys once made stay for the entry's lifetime.
  void removeAvatarCacheKey() override {}
  std::optional<std::string> avatarLoadURLAtIndex(unsigned index) const override;
  std::optional<std::string> avatarCacheKeyAtIndex(unsigned index) override;
};
