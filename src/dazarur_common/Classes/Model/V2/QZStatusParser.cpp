/*
 * Turns server answer maps into status records, shared-content records, notices and counters. The
 * status entry points all go through parseWithBody, directly or once per list item: it makes the
 * record, lets parseBasicInfoWithBody fill the fields common to every kind, then runs an optional
 * hook for what the concrete kind adds. Forwarded statuses are read by recursion into the same
 * basic step, with a depth count that bounds it. An unusable map gives a null record, which status
 * lists leave out. The parsers keep no state between calls here, so everything read ends up in the
 * returned record.
 */
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZParserReading.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/Crypto.h"
#include "platform/core/Saturating.h"

using platform::Value;

namespace {
using StatusParserText = std::optional<std::string>;

namespace read = QZParserReading;

StatusParserText statusParserText(const Value& dict, std::string_view key) { return read::text(dict, key); }

// Takes numbers and numeric strings alike; a missing key or any other kind of value gives 0. The
// value is read as a double first and then narrowed with saturation, so a huge coordinate does not
// overflow the float.
float floatValue(const Value& dict, std::string_view key) {
  const Value* v = read::present(dict, key);
  if (!v || !(v->is_number() || v->is_string())) return 0;
  return platform::saturatingCast<float>(platform::doubleOf(*v, 0.0f));
}

// Whole seconds from a millisecond time, with the remainder dropped: 1500000000999 gives
// 1500000000. A missing or non-numeric value gives 0, which the records also use for no time.
unsigned secondsFromMilliseconds(const Value& dict, const std::string& key) {
  const Value* v = NSDictionary_QZ_Additions::objectNotNSNullForKey(dict, key);
  if (!v || !(v->is_number() || v->is_string())) return 0;
  // A negative time is none; one beyond the type takes its limit.
  if (platform::doubleOf(*v) < 0) return 0;
  auto ms = NSDictionary_QZ_Additions::uint64ForKey(dict, key);
  // The division comes before the narrowing: a present-day time in milliseconds does not fit a
  // 32-bit unsigned, while the same time in seconds does.
  return platform::saturatingCast<unsigned>(ms / 1000);
}

// An empty object counts as no record, so `{}` parses to null rather than to a record with nothing
// set.
bool validMap(const Value& v) { return v.is_object() && !v.empty(); }
}  // namespace

// ---- extend statuses and notices -----------------------------------------

std::shared_ptr<QZExtendStatus> QZExtendStatusParser::parse(const Value& map) const {
  if (!validMap(map)) return nullptr;
  auto e = QZExtendStatus::init();
  e->statusId = statusParserText(map, "id");
  const Value& p = objectForKey(map, "properties");
  e->site = statusParserText(p, "site");
  e->content = statusParserText(p, "content");
  e->senderName = statusParserText(p, "senderName");
  StatusParserText thumbnail = statusParserText(p, "thumbnail"), middle = statusParserText(p, "middle"), original = statusParserText(p, "original");
  e->createdAt = secondsFromMilliseconds(p, "sendTime");
  // The presence of forwardedSendTime alone decides whether this is a forward. The three picture
  // addresses are then replaced, not merged: a forward without a thumbnail of its own ends up with
  // no picture, even when the outer content had one.
  if (!objectForKey(p, "forwardedSendTime").is_null()) {
    e->forwardedAt = secondsFromMilliseconds(p, "forwardedSendTime");
    e->forwardedSenderName = statusParserText(p, "forwardedSenderName");
    e->forwardedContent = statusParserText(p, "forwardedContent");
    thumbnail = statusParserText(p, "forwardedThumbnail");
    middle = statusParserText(p, "forwardedMiddle");
    original = statusParserText(p, "forwardedOriginal");
  }
  // The thumbnail is the gate for the picture. A middle or original address without it is ignored,
  // while a missing middle or original beside it becomes an empty string.
  if (thumbnail) {
    e->extraSourceMask |= 1;
    auto picture = QZImageSource::init();
    picture->thumbnail = *thumbnail;
    picture->middle = middle.value_or("");
    picture->original = original.value_or("");
    // No file id is read from the map, so one is derived from the thumbnail address. The same
    // address therefore gives the same id on every parse.
    picture->setFileId(platform::crypto::md5(*thumbnail).hex());
    e->compositeImageSource = QZCompositeImageSource::initWithImageSources({picture});
  }
  return e;
}

std::shared_ptr<QZStatusExtraMessage> QZStatusExtraMessageParser::parse(const Value& map) const {
  if (!validMap(map)) return nullptr;
  auto m = QZStatusExtraMessage::init();
  m->extraId = statusParserText(map, "id");
  m->applicationURL = statusParserText(map, "appUrl");
  m->type = statusParserText(map, "type");
  m->referenceId = statusParserText(map, "refId");
  m->tenantId = statusParserText(map, "tenantId");
  const Value& p = objectForKey(map, "properties");
  // Without a properties map the executor, visibility, content and due date keep their defaults,
  // but the notice itself is still returned with its id and type.
  if (p.is_object()) {
    m->exectorId = statusParserText(p, "userId");
    m->exctorName = statusParserText(p, "userName");
    m->visibility = statusParserText(p, "visibility");
    m->content = statusParserText(p, "content");
    auto due = QZServerDateReader::dateForKey(p, "needFinishDate", true);
    // 0 stands for no due date, whether the key is missing or its date could not be read.
    m->needFinishDate = due ? due->timeIntervalSince1970() : 0;
    m->setPropertyForKey(p, "properties");
  }
  const Value& temporary = objectForKey(map, "tempProps");
  if (temporary.is_object()) m->setPropertyForKey(temporary, "temporaryProperties");
  return m;
}

// ---- statuses --------------------------------------------------------------

template <class T>
std::shared_ptr<T> QZStatusParser::parseWithBody(const Value& body,
                                                 const std::function<void(const Value&, T&)>& hook,
                                                 int depth) const {
  if (!validMap(body)) return nullptr;
  // `make` rather than make_shared, because it also starts the record's observation of the upload
  // progress.
  auto status = QZStatus::make<T>();
  parseBasicInfoWithBody(body, *status, depth);
  // The hook runs last, so it may rely on the common fields already being set; commentMeHook reads
  // groupId this way.
  if (hook) hook(body, *status);
  return status;
}

template <class T>
QZStatusParser::List<T> QZStatusParser::parseWithBodyList(const Value& list,
                                                          const std::function<void(const Value&, T&)>& hook,
                                                          int depth) const {
  // An empty list and a value that is no array both give null. A non-empty array whose items are
  // all unusable gives an empty vector instead, so callers have to handle both. Dropped items also
  // mean that positions need not match the input.
  if (!list.is_array() || list.empty()) return nullptr;
  auto out = std::make_shared<std::vector<std::shared_ptr<T>>>();
  for (const auto& item : list)
    if (auto s = parseWithBody<T>(item, hook, depth)) out->push_back(s);
  return out;
}

// Order matters here: the id is read before parseExtraSource, which stamps it on pictures and
// attachments, and the text and group name before the notice step, which uses both.
void QZStatusParser::parseBasicInfoWithBody(const Value& body, QZStatus& s, int depth) const {
  s.statusId = statusParserText(body, "id");
  s.address = statusParserText(body, "address");
  s.text = statusParserText(body, "text");
  // Unlike the other texts, a missing source becomes an empty string instead of staying unset.
  s.source = statusParserText(body, "source").value_or("");
  s.groupId = statusParserText(body, "group_id");
  s.groupName = statusParserText(body, "group_Name");
  s.createdAt = QZServerDateReader::dateForKey(body, "created_at", false);
  s.updatedAt = QZServerDateReader::dateForKey(body, "update_at", true);
  s.favorited = read::flag(body, "favorited");
  s.truncated = read::flag(body, "truncated");
  s.setLiked(read::flag(body, "liked"));
  s.latitude = floatValue(body, "latitude");
  s.longitude = floatValue(body, "longitude");
  s.replyStatusId = statusParserText(body, "in_reply_to_status_id");
  s.replyUserId = statusParserText(body, "in_reply_to_user_id");
  s.replyScreenName = statusParserText(body, "in_reply_to_screen_name");
  s.setLikedCount(read::integer(body, "like_count"));
  s.setCommentsCount(read::integer(body, "reply_count"));
  const Value& user = read::object(body, "user");
  if (!user.is_null()) s.author = parserWithClass<QZUserParser>()->parseAsSimple(user);
  parseExtraSource(body, s);

  const Value& retweeted = read::object(body, "retweeted_status");
  // The outermost status has depth 0 and each forward adds one, so with a limit of 8 the eighth
  // nested forward is still read and a ninth is dropped. This bounds the recursion whatever the
  // answer contains.
  if (retweeted.is_object() && depth < kMaxForwardDepth) {
    auto forwarded = QZStatus::init();
    parseBasicInfoWithBody(retweeted, *forwarded, depth + 1);
    // "-1" is the id hasBeenDeleted() tests for. A forwarded map without an id, even an empty one,
    // is thus kept as a deleted status rather than skipped.
    if (!forwarded->statusId) forwarded->statusId = "-1";
    s.forwardedStatus = forwarded;
  }

  const Value& extra = read::object(body, "msgExtra");
  if (!extra.is_null()) {
    auto message = parserWithClass<QZStatusExtraMessageParser>()->parse(extra);
    // This leaves the whole method, so a step added after the notice block would be skipped for a
    // status whose msgExtra is unusable.
    if (!message) return;
    // An unset visibility also differs from "private", so it takes the group name as well. In a
    // group called "Design", only a private notice keeps its own value.
    if (message->visibility != "private" && s.groupName) message->visibility = s.groupName;
    s.extraMessage = message;
    // A connector's map is parsed a second time, as shared outside content, and the text stays as
    // it is. Praise, bulletin and freshman notices replace the text with their formatted form; for
    // other kinds the formatter returns nothing and the text is unchanged.
    if (message->isConnector()) {
      s.extendStatus = parserWithClass<QZExtendStatusParser>()->parse(extra);
    } else if (auto formatted = QZStatusExtraMessage::formatExtraMessageAppendToContent(*message, s.text)) {
      s.text = formatted;
    }
  }
}

// Fills pictures and attachments and records in extraSourceMask what was found: 1 for pictures, 2
// for attachments or video, 3 for both. The bits are or-ed in, so neither test clears the other's
// result.
void QZStatusParser::parseExtraSource(const Value& body, QZStatus& s) const {
  const Value& pictures = read::object(body, "pictures");
  auto composite = parseAsCompositeImageSource(pictures);
  if (composite && composite->hasImageSource()) {
    s.compositeImageSource = composite;
    s.extraSourceMask |= QZStatus::kHasPictures;
    for (const auto& picture : *composite->imageSources()) picture->entityId = s.statusId.value_or("");
  }
  // Assigned before the two tests below, which ask the status itself what it carries.
  s.attachments = parseAsAttachmentsObjectId(read::object(body, "attachment"), s.statusId.value_or(""));
  if (s.hasAttachments() || s.hasVideo()) s.extraSourceMask |= QZStatus::kHasAttachmentsOrVideo;
}

// The caller's type is stamped on the outer status only; a forwarded status inside it is made
// without the hook and keeps type 0.
std::shared_ptr<QZStatus> QZStatusParser::parseAsStatusType(const Value& body, unsigned type) const {
  return parseWithBody<QZStatus>(body, [type](const Value&, QZStatus& s) { s.type = type; });
}

QZStatusParser::List<QZStatus> QZStatusParser::parseAsStatusesType(const Value& list, unsigned type) const {
  return parseWithBodyList<QZStatus>(list, [type](const Value&, QZStatus& s) { s.type = type; });
}

std::shared_ptr<QZMentionMeStatus> QZStatusParser::parseAsMentionMeStatus(const Value& body) const {
  return parseWithBody<QZMentionMeStatus>(body, nullptr);
}
QZStatusParser::List<QZMentionMeStatus> QZStatusParser::parseAsMentionMeStatuses(const Value& list) const {
  return parseWithBodyList<QZMentionMeStatus>(list, nullptr);
}

namespace {
// The hook holds the parser by reference, so it must not outlive it. The callers below pass it
// straight into a parse that finishes before they return.
std::function<void(const Value&, QZCommentMeStatus&)> commentMeHook(const QZStatusParser& parser) {
  return [&parser](const Value& body, QZCommentMeStatus& c) {
    c.replyStatusText = statusParserText(body, "in_reply_to_status_text");
    c.replyCommentText = statusParserText(body, "in_reply_to_comment_text");
    const Value& status = QZBaseParser::objectForKey(body, "status");
    if (status.is_null()) return;
    // The comment's own group id, already read by the basic step, chooses whether the commented
    // status becomes a QZGroupStatus or a plain status of type 1.
    if (c.groupId)
      c.status = parser.parseAsGroupStatus(status);
    else
      c.status = parser.parseAsStatusType(status, 1);
  };
}

// Marks the comment as received: 0x10 shares no bit with 0x04 or 0x02, so isSending() and
// isSendFailure() are both false. The commented status gets type 0 here, not 1 as in
// commentMeHook.
std::function<void(const Value&, QZCommentStatus&)> commentHook(const QZStatusParser& parser) {
  return [&parser](const Value& body, QZCommentStatus& c) {
    c.replyCommentText = statusParserText(body, "in_reply_to_comment_text");
    c.messageState = QZCommentStatus::kReceived;
    const Value& status = QZBaseParser::objectForKey(body, "status");
    if (!status.is_null()) c.status = parser.parseAsStatusType(status, 0);
  };
}
}  // namespace

std::shared_ptr<QZCommentMeStatus> QZStatusParser::parseAsCommentMeStatus(const Value& body) const {
  return parseWithBody<QZCommentMeStatus>(body, commentMeHook(*this));
}
QZStatusParser::List<QZCommentMeStatus> QZStatusParser::parseAsCommentMeStatuses(const Value& list) const {
  return parseWithBodyList<QZCommentMeStatus>(list, commentMeHook(*this));
}
std::shared_ptr<QZCommentStatus> QZStatusParser::parseAsCommentStatus(const Value& body) const {
  return parseWithBody<QZCommentStatus>(body, commentHook(*this));
}
QZStatusParser::List<QZCommentStatus> QZStatusParser::parseAsCommentStatuses(const Value& list) const {
  return parseWithBodyList<QZCommentStatus>(list, commentHook(*this));
}
std::shared_ptr<QZGroupStatus> QZStatusParser::parseAsGroupStatus(const Value& body) const {
  return parseWithBody<QZGroupStatus>(body, nullptr);
}
QZStatusParser::List<QZGroupStatus> QZStatusParser::parseAsGroupStatuses(const Value& list) const {
  return parseWithBodyList<QZGroupStatus>(list, nullptr);
}

// Adds one record per item without dropping any, so unlike the status lists the result has the
// length of the input. An item without an id still gets a record, with statusId unset.
QZStatusParser::List<QZStatusCounts> QZStatusParser::parseAsStatusCountsList(const Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto out = std::make_shared<std::vector<std::shared_ptr<QZStatusCounts>>>();
  for (const auto& item : list) {
    auto c = QZStatusCounts::init();
    c->statusId = statusParserText(item, "id");
    c->forwardsCount = intForKey(item, "rt");
    c->commentsCount = intForKey(item, "comments");
    c->likedCount = intForKey(item, "like");
    out->push_back(c);
  }
  return out;
}
