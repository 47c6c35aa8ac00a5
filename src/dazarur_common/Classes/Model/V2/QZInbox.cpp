/*
 * Reads an inbox entry from an answer map, writes it back as a map, and serves the participants'
 * photos as avatar sources. Most fields keep the raw JSON value, while times become seconds, and
 * flags and counts become plain values. The avatar methods build on each other: the cache key for
 * an index starts from the URL at that index, which comes from participantsPhoto.
 */
#include "dazarur_common/Classes/Model/V2/QZInbox.h"

#include "dazarur_common/Classes/Model/V2/LatestFeed.h"
#include "dazarur_common/Classes/Model/V2/QZAvatarCacheKeys.h"
#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"

using namespace QZDictionaryModel;

namespace {
// A missing or unreadable date becomes 0, which cannot be told from the start of 1970.
double inboxSeconds(const platform::Value& dict, const std::string& key) {
  auto date = dateForKey(dict, key);
  return date ? date->timeIntervalSince1970() : 0;
}
}  // namespace

std::shared_ptr<QZInbox> QZInbox::initWithDictionary(const Value& dict) {
  auto e = init();
  if (!dict.is_object()) return e;
  e->_id = objectOrNilForKeyFromDictionary("id", dict);
  e->refUserName = objectOrNilForKeyFromDictionary("refUserName", dict);
  e->participants = objectOrNilForKeyFromDictionary("participants", dict);
  e->networkId = objectOrNilForKeyFromDictionary("networkId", dict);
  e->unReadCount = numberForKey(dict, "unReadCount");
  e->updateTime = inboxSeconds(dict, "updateTime");
  e->isUpdate = flagForKey(dict, "isUpdate");
  e->isNew = flagForKey(dict, "isNew");
  e->refId = objectOrNilForKeyFromDictionary("refId", dict);
  // Whatever the value is, so an entry always has a latest feed.
  const Value* feed = platform::find(dict, "latestFeed");
  e->latestFeed = LatestFeed::modelObjectWithDictionary(feed ? *feed : Value());
  e->type = objectOrNilForKeyFromDictionary("type", dict);
  // The same "id" value as in _id, so both members start out equal.
  e->itemsIdentifier = objectOrNilForKeyFromDictionary("id", dict);
  e->participantsPhoto = objectOrNilForKeyFromDictionary("participants_photo", dict);
  e->isUnRead = flagForKey(dict, "isUnRead");
  e->groupName = objectOrNilForKeyFromDictionary("groupName", dict);
  e->createTime = inboxSeconds(dict, "createTime");
  e->isDelete = flagForKey(dict, "delete");
  e->groupId = objectOrNilForKeyFromDictionary("groupId", dict);
  e->refUserId = objectOrNilForKeyFromDictionary("refUserId", dict);
  e->content = objectOrNilForKeyFromDictionary("content", dict);
  e->userId = objectOrNilForKeyFromDictionary("userId", dict);
  return e;
}

platform::Value QZInbox::objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  // The namespace must be named here; without it the call would find this method itself and
  // recurse without end.
  return QZDictionaryModel::objectOrNilForKeyFromDictionary(key, dict);
}

platform::Value QZInbox::dictionaryRepresentation() const {
  Value rep = Value::object();
  setIfPresent(rep, "id", _id);
  setIfPresent(rep, "refUserName", refUserName);
  setIfPresent(rep, "participants", participants);
  setIfPresent(rep, "networkId", networkId);
  // Numbers and flags are written even when they hold their defaults, unlike the optional values
  // around them.
  rep["unReadCount"] = unReadCount;
  rep["updateTime"] = updateTime;
  rep["isUpdate"] = isUpdate;
  rep["isNew"] = isNew;
  setIfPresent(rep, "refId", refId);
  // An entry made by init alone, or from a value that is not a map, has no latest feed.
  if (latestFeed) rep["latestFeed"] = latestFeed->dictionaryRepresentation();
  setIfPresent(rep, "type", type);
  // Shares the "id" key with _id above, so if the two were changed to differ, a present
  // itemsIdentifier would be the one that remains.
  setIfPresent(rep, "id", itemsIdentifier);
  setIfPresent(rep, "participants_photo", participantsPhoto);
  rep["isUnRead"] = isUnRead;
  setIfPresent(rep, "groupName", groupName);
  rep["createTime"] = createTime;
  rep["delete"] = isDelete;
  setIfPresent(rep, "groupId", groupId);
  setIfPresent(rep, "refUserId", refUserId);
  setIfPresent(rep, "content", content);
  setIfPresent(rep, "userId", userId);
  return rep;
}

std::string QZInbox::description() const { return platform::textOf(dictionaryRepresentation()); }

// With at least one photo the smaller thread size is used, 25 a side on a low resolution screen;
// otherwise the user size, 38 a side.
std::shared_ptr<QZImageSize> QZInbox::avatarScaleToSize() const {
  bool hasPhotos = participantsPhoto.is_array() && !participantsPhoto.empty();
  return hasPhotos ? QZImageSize::defaultDMThreadAvatarSize() : QZImageSize::defaultUserAvatarSize();
}

// Gives nothing when there is no photo list, the index is past its end, or the element is not
// text. With two photos, index 2 gives nothing.
std::optional<std::string> QZInbox::avatarLoadURLAtIndex(unsigned index) const {
  if (!participantsPhoto.is_array() || index >= participantsPhoto.size()) return std::nullopt;
  const Value& url = participantsPhoto[index];
  if (!url.is_string()) return std::nullopt;
  return url.get<std::string>();
}

std::optional<std::string> QZInbox::avatarCacheKeyAtIndex(unsigned index) {
  auto url = avatarLoadURLAtIndex(index);
  if (!url) return std::nullopt;
  // The URL serves both as the name the key is remembered under and as its source, so each photo
  // has its own key and equal URLs share one.
  return QZAvatarCacheKeys::memoCacheKey(*this, *url, url);
}
