/*
 * Turns each call into a post of a keyed body to one action path of the IM server. A method fills
 * a Body through small rules that decide whether an absent value is sent empty or left out and
 * whether a negative number is clamped, then passes it to send, which adds the token header and
 * posts through the inherited connection code. The token is looked up anew for each request, but
 * the server URL is set at construction and refreshed in just two calls.
 */
#include "lorvist_common/net/ContactClient.h"

#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"

#include <algorithm>

using platform::Value;
using ContactClientText = ContactClient::Text;

namespace {

// The value rules of the action bodies, in the order the keys are built.
struct Body {
  // Starts as an object, so a body whose keys are all left out goes as an empty dictionary, not as
  // null.
  Value v = Value::object();
  // The argument, or the empty text when absent. Values the server needs go
  // this way too: an absent one is sent empty rather than left out.
  Body& e(const char* key, const ContactClientText& s) {
    v[key] = s.value_or("");
    return *this;
  }
  // Left out when absent.
  Body& o(const char* key, const ContactClientText& s) {
    // Only nullopt counts as absent; a text that is present but empty is still sent.
    if (s) v[key] = *s;
    return *this;
  }
  // Decimal text, a negative value sent as 0.
  Body& n(const char* key, int x) {
    // The number travels as text: 20 goes as "20", -1 as "0".
    v[key] = std::to_string(std::max(0, x));
    return *this;
  }
  // Decimal text as it is.
  Body& d(const char* key, int x) {
    // No clamp here, so -1 goes as "-1".
    v[key] = std::to_string(x);
    return *this;
  }
  Body& value(const char* key, const std::optional<Value>& x) {
    // The key is set in either case; checkNullOrNil decides what stands for an absent value.
    v[key] = PUXConnect::checkNullOrNil(x);
    return *this;
  }
};

}  // namespace

std::shared_ptr<ContactClient> ContactClient::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  auto c = std::shared_ptr<ContactClient>(new ContactClient);
  c->setUpWithTargetActionConnectionFlags(std::move(target), std::move(action), {1, 0, 0, 0, false});
  // Takes the URL as it is now. A later change of the setting reaches this client only through the
  // calls that set the URL again.
  c->setBaseUrlString(PUXSetting::sharedSetting()->url());
  return c;
}

// Without a signed-in user or a token, openToken is present but empty. Looking the user up here
// for each request lets a client kept across sign-ins send the current token.
Value ContactClient::header() {
  auto user = PUXConfig::sharedConfig()->user();
  std::string token = user && user->token() ? *user->token() : "";
  return Value{{"openToken", token}};
}

void ContactClient::send(const std::string& path, Value body) { postBodyHeader(path, body, header()); }

void ContactClient::personSearchWithWordBeginCount(const ContactClientText& word, int begin, int count) {
  // The temporary Body lives until the statement ends and its v is copied into the parameter of
  // send, so the chain needs no named variable.
  send("/rxLite/search.action", Body().n("begin", begin).n("count", count).e("word", word).v);
}
void ContactClient::getFavoriteListWithIDBeginCount(const ContactClientText& id, int begin, int count) {
  send("/rxLite/favoriteList.action", Body().e("id", id).n("begin", begin).n("count", count).v);
}
void ContactClient::toFavorWithIDFlag(const ContactClientText& id, int flag) {
  // The flag is clamped, unlike the status of the toggle calls further down.
  send("/rxLite/favorite.action", Body().e("id", id).n("flag", flag).v);
}
// Bypasses send, which takes a Value and so cannot say that there is no body; the header is
// therefore added here.
void ContactClient::getTotalUnreadNum() { postBodyHeader("/rxLite/convers/unreadTotal.action", std::nullopt, header()); }

void ContactClient::checkNeedUpdateWithUpdatetimePubUpdateTimePubAccount(const ContactClientText& updateTime,
                                                                        const ContactClientText& pubUpdateTime,
                                                                        const std::optional<Value>& pubAccount) {
  // A client kept across sign-ins always posts to the current server.
  setBaseUrlString(PUXSetting::sharedSetting()->url());
  Body b;
  b.e("updateTime", updateTime).e("pubUpdateTime", pubUpdateTime);
  // Left out when absent, while the two times above are sent empty.
  if (pubAccount) b.v["pubAccount"] = *pubAccount;
  send("/rxLite/convers/needUpdate.action", b.v);
}

void ContactClient::unreadCountWithUserIdsUpdatetimePubAcctUpdateTime(const std::vector<std::string>& userIds,
                                                                     const ContactClientText& updateTime,
                                                                     const ContactClientText& pubAcctUpdateTime) {
  // Refreshed for the same reason as in the update check: the URL from construction may belong to
  // an earlier sign-in.
  setBaseUrlString(PUXSetting::sharedSetting()->url());
  Body b;
  b.e("updateTime", updateTime);
  // The ids go as an array of texts; an empty list sends no userId key rather than an empty array.
  if (!userIds.empty()) b.v["userId"] = userIds;
  // Stricter than Body::o: an empty text is dropped as well as an absent one.
  if (pubAcctUpdateTime && !pubAcctUpdateTime->empty()) b.v["pubAcctUpdateTime"] = *pubAcctUpdateTime;
  send("/rxLite/convers/unreadCount.action", b.v);
}

// A first sync answers the whole company's persons: far more than any other answer.
constexpr long long kPersonListMaxLength = 64LL << 20;

void ContactClient::update(const ContactClientText& t) {
  // Raises the limit to 64 << 20, that is 67,108,864, for this request. It must be set before send
  // and put back to 0 afterwards, or later requests of this client would keep the larger limit.
  setMaxResponseLength(kPersonListMaxLength);
  // An absent time is left out, so the body is then an empty dictionary.
  send("/rxLite/update.action", Body().o("lastUpdateTime", t).v);
  setMaxResponseLength(0);
}
// Differs from update in its path alone; a change to the limit or the body usually belongs in
// both.
void ContactClient::update2(const ContactClientText& t) {
  setMaxResponseLength(kPersonListMaxLength);
  send("/rxLite/update2.action", Body().o("lastUpdateTime", t).v);
  setMaxResponseLength(0);
}
void ContactClient::getGroupListWithUpdateTime(const ContactClientText& t) {
  // An absent time is sent as empty text here, whereas update leaves the key out.
  send("/rxLite/convers/groupList.action", Body().e("lastUpdateTime", t).v);
}
// The paged form of the same action. Offset and count are not clamped, so callers must keep them
// from being negative.
void ContactClient::getGroupListWithUpdateTimeOffsetCount(const ContactClientText& t, int offset, int count) {
  send("/rxLite/convers/groupList.action", Body().e("lastUpdateTime", t).d("offset", offset).d("count", count).v);
}
// The same request as the method below it, plus a fixed "from" entry that marks it as coming from
// a notification.
void ContactClient::getRecordTimeLineWithGroupID1UserIdUpdateTime(const ContactClientText& g, const ContactClientText& u, const ContactClientText& t) {
  Body b;
  b.v["from"] = "notification";
  send("/rxLite/convers/recordTimeline.action", b.e("groupId", g).e("userId", u).e("lastUpdateTime", t).v);
}
void ContactClient::getRecordTimeLineWithGroupIDUserIdUpdateTime(const ContactClientText& g, const ContactClientText& u, const ContactClientText& t) {
  send("/rxLite/convers/recordTimeline.action", Body().e("groupId", g).e("userId", u).e("lastUpdateTime", t).v);
}
void ContactClient::toSendMsgWithGroupIDToUserIDMsgTypeContentMsgLentParamClientMsgId(
    const ContactClientText& g, const ContactClientText& to, int type, const ContactClientText& content, int len, const ContactClientText& param, const ContactClientText& clientMsgId) {
  // Only param may be left out; an absent group, receiver or content is sent as empty text. A
  // negative type or length goes as "0".
  send("/rxLite/convers/send.action", Body()
                                          .e("groupId", g)
                                          .e("toUserId", to)
                                          .n("msgType", type)
                                          .e("content", content)
                                          .n("msgLen", len)
                                          .o("param", param)
                                          .e("clientMsgId", clientMsgId)
                                          .v);
}
void ContactClient::getContentWithMsgID(const ContactClientText& msgId) {
  send("/rxLite/convers/getContent.action", Body().e("msgId", msgId).v);
}
void ContactClient::getPersonInfoWithPersonIDType(const ContactClientText& id, const ContactClientText& type) {
  // The type is left out when absent, but the id is sent even when empty.
  send("/rxLite/personInfo.action", Body().e("id", id).o("type", type).v);
}
void ContactClient::inviteUserSms(const ContactClientText& userId, int sms) {
  send("/rxLite/invite.action", Body().e("userId", userId).d("sms", sms).v);
}
void ContactClient::sendFileWithGroupIdToUserIdMsgTypeMsgLenUploadFileExtParamClientMsgId(
    const ContactClientText& g, const ContactClientText& to, int type, int len, const std::optional<platform::Data>& upload, const ContactClientText& ext,
    const ContactClientText& param, const ContactClientText& clientMsgId) {
  Body b;
  // The rules differ from those of a text message: an absent group or receiver is left out instead
  // of sent empty, and type and length are not clamped.
  b.o("groupId", g).o("toUserId", to).d("msgType", type).d("msgLen", len);
  // The content goes as binary, not as text. Without an upload the key is missing, but the request
  // is still posted.
  if (upload) b.v["upload"] = Value::binary(upload->vector());
  b.o("fileExt", ext).o("param", param).e("clientMsgId", clientMsgId);
  send("/rxLite/convers/sendFile.action", b.v);
}
void ContactClient::getFileWithMsgId(const ContactClientText& msgId) {
  send("/rxLite/convers/getFile.action", Body().e("msgId", msgId).v);
}
void ContactClient::publicGroupListUpdateTime(const ContactClientText& publicId, const ContactClientText& t) {
  send("/rxLite/convers/public/groupList.action", Body().e("publicId", publicId).e("lastUpdateTime", t).v);
}
void ContactClient::publicRecordTimelineGroupIdUpdateTime(const ContactClientText& p, const ContactClientText& g, const ContactClientText& t) {
  send("/rxLite/convers/public/recordTimeline.action",
       Body().e("publicId", p).e("groupId", g).e("lastUpdateTime", t).v);
}
// The public counterpart of the text message call: it names a publicId in place of a receiver and
// has no param.
void ContactClient::publicSendWithGroupIdPublicIdMsgTypeContentMsgLentClientMsgId(
    const ContactClientText& g, const ContactClientText& p, int type, const ContactClientText& content, int len, const ContactClientText& clientMsgId) {
  send("/rxLite/convers/public/send.action", Body()
                                                 .e("groupId", g)
                                                 .e("publicId", p)
                                                 .n("msgType", type)
                                                 .e("content", content)
                                                 .n("msgLen", len)
                                                 .e("clientMsgId", clientMsgId)
                                                 .v);
}
void ContactClient::publicGetContentMsgId(const ContactClientText& p, const ContactClientText& msgId) {
  send("/rxLite/convers/public/getContent.action", Body().e("publicId", p).e("msgId", msgId).v);
}
void ContactClient::publicSendFileWithPublicIdGroupIdToUserIdMsgTypeMsgLenUploadFileExtClientMsgId(
    const ContactClientText& p, const ContactClientText& g, const ContactClientText& to, int type, int len, const std::optional<platform::Data>& upload,
    const ContactClientText& ext, const ContactClientText& clientMsgId) {
  Body b;
  // Follows the rules of the other file call, so an absent publicId is left out too, although the
  // public text message sends it empty.
  b.o("publicId", p).o("groupId", g).o("toUserId", to).d("msgType", type).d("msgLen", len);
  if (upload) b.v["upload"] = Value::binary(upload->vector());
  b.o("fileExt", ext).e("clientMsgId", clientMsgId);
  send("/rxLite/convers/public/sendFile.action", b.v);
}
void ContactClient::publicGetFileWithPublicIdMsgId(const ContactClientText& p, const ContactClientText& msgId) {
  // An absent publicId is left out here, whereas publicGetContentMsgId sends it empty.
  send("/rxLite/convers/public/getFile.action", Body().o("publicId", p).e("msgId", msgId).v);
}

void ContactClient::ReceUserIdsByUserName(const std::vector<std::string>& names) {
  auto user = PUXConfig::sharedConfig()->user();
  std::string userids;
  // Exactly two names send just the second: "a" and "b" give "b", while "a", "b" and "c" give
  // "a,b,c". One name goes as it is.
  if (names.size() == 2) {
    userids = names[1];
  } else {
    // Three or more names (and, for a short list, what there is) go joined.
    for (size_t i = 0; i < names.size(); ++i) userids += (i ? "," : "") + names[i];
  }
  Body b;
  // With nobody signed in, currentUserId is sent as empty text.
  b.e("currentUserId", user ? user->userId() : std::nullopt);
  b.e("current3gNoNew", PUXSetting::sharedSetting()->cust3gNo);
  // Set even for an empty list, which sends an empty text.
  b.v["userids"] = userids;
  send("/rxLite/getSDKByUserid.action", b.v);
}

void ContactClient::creatGroupWithUserIdsGroupName(const std::optional<Value>& userIds, const ContactClientText& groupName) {
  Body b;
  // The key is present even when no ids are given, unlike groupName, which is dropped when absent
  // or empty.
  b.value("userIds", userIds);
  if (groupName && !groupName->empty()) b.v["groupName"] = *groupName;
  send("/rxLite/convers/createGroup.action", b.v);
}
void ContactClient::addGroupUserWithGroupIdUserIds(const ContactClientText& g, const std::optional<Value>& userIds) {
  // The ids follow the same rule as when a group is created, so the caller decides the form of the
  // value.
  send("/rxLite/convers/addGroupUser.action", Body().e("groupId", g).value("userIds", userIds).v);
}
void ContactClient::delGroupUserWithGroupIdUserId(const ContactClientText& g, const ContactClientText& u) {
  // Takes one user as plain text under "userId", where adding takes a value under "userIds".
  send("/rxLite/convers/delGroupUser.action", Body().e("groupId", g).e("userId", u).v);
}
void ContactClient::updateGroupNameWithGroupIDGroupName(const ContactClientText& g, const ContactClientText& name) {
  send("/rxLite/convers/updateGroupName.action", Body().e("groupId", g).e("name", name).v);
}
void ContactClient::updateGroupMessageWithGroupIDGroupName(const ContactClientText& g, const ContactClientText& name) {
  // The message text travels under the key "name", just as a new group name does; the path alone
  // tells the two requests apart.
  send("/rxLite/convers/updateGroupMessage.action", Body().e("groupId", g).e("name", name).v);
}
void ContactClient::delHistoryRecordWithGoupID(const ContactClientText& g) {
  send("/rxLite/convers/delGroupRecord.action", Body().e("groupId", g).v);
}
void ContactClient::markAllReadWithGroupID(const ContactClientText& g) {
  // Sends the same body as notifyReadWithGroupID and differs from it by path only, so the two are
  // easy to mix up.
  send("/rxLite/convers/updateState.action", Body().e("groupId", g).v);
}
void ContactClient::notifyReadWithGroupID(const ContactClientText& g) {
  send("/rxLite/convers/updateNotifyState.action", Body().e("groupId", g).v);
}
void ContactClient::toggleGroupTopWithGroupIdStatus(const ContactClientText& g, int status) {
  // This and the three toggles after it send the same two keys, and the path picks what is
  // switched. The status goes out as given, with no range check.
  send("lorvist/rxLite/convers/toggleGroupTop.action", Body().e("groupId", g).d("status", status).v);
}
void ContactClient::togglePushWithGroupIdStatus(const ContactClientText& g, int status) {
  send("/rxLite/convers/togglePush.action", Body().e("groupId", g).d("status", status).v);
}
void ContactClient::toggleFavoriteWithGroupIdStatus(const ContactClientText& g, int status) {
  send("/rxLite/convers/toggleGroupFavorite.action", Body().e("groupId", g).d("status", status).v);
}
void ContactClient::toggleAnnountWithGroupIdStatus(const ContactClientText& g, int status) {
  send("/rxLite/convers/toggleGroupAnnount.action", Body().e("groupId", g).d("status", status).v);
}
void ContactClient::orgTreeInfoWithOrgId(const ContactClientText& orgId) {
  send("/rxLite/convers/orgTreeInfo.action", Body().e("orgId", orgId).v);
}
void ContactClient::share(const ContactClientText& version) { send("/rxLite/share.action", Body().e("version", version).v); }
void ContactClient::delGroupWithGroupId(const ContactClientText& g) {
  send("/rxLite/convers/delGroup.action", Body().e("groupId", g).v);
}
void ContactClient::delMessageWithGroupIdMsgId(const ContactClientText& g, const ContactClientText& m) {
  // An absent id is sent as empty text; the request is not held back here.
  send("/rxLite/convers/delMessage.action", Body().e("groupId", g).e("msgId", m).v);
}
void ContactClient::delMessageWithPublicIdGroupIdMsgId(const ContactClientText& p, const ContactClientText& g, const ContactClientText& m) {
  send("/rxLite/convers/public/delMessage.action", Body().e("publicId", p).e("groupId", g).e("msgId", m).v);
}
void ContactClient::getMessageUreadListWithLastUpdateTime(const ContactClientText& t) {
  send("lorvist/rxLite/convers/messageReadList.action", Body().e("lastUpdateTime", t).v);
}
void ContactClient::getMessageUreadDetailWithGroupIdMsgId(const ContactClientText& g, const ContactClientText& m) {
  // The message goes under "messageId", not the "msgId" of the other calls. Both keys are left out
  // when absent.
  send("lorvist/rxLite/convers/messageReadDetail.action", Body().o("groupId", g).o("messageId", m).v);
}
void ContactClient::saveAnnountWithAnnountIdAnnTitleAnncontEndTime(const ContactClientText& id, const ContactClientText& title,
                                                                  const ContactClientText& content, const ContactClientText& endTime) {
  // The end time is sent under "timeInterval", as the text given and without being parsed here.
  send("/rxLite/convers/saveGroupAnnountId.action", Body()
                                                        .e("annountId", id)
                                                        .e("annountTitle", title)
                                                        .e("annountContent", content)
                                                        .e("timeInterval", endTime)
                                                        .v);
}
void ContactClient::updateNickNameWithGroupIDNickName(const ContactClientText& g, const ContactClientText& nick) {
  // An absent nickname is sent as empty text, so the server cannot tell it from one that was
  // cleared.
  send("/rxLite/convers/saveNickName.action", Body().e("groupId", g).e("nickName", nick).v);
}
