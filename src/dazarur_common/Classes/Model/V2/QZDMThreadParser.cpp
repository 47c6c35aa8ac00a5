/*
 * Turns the thread list of an answer into thread objects, one parseSingle call per element. Each
 * thread takes its own fields first, then the summary of its last message, and from these derives
 * the subject, the avatar URLs and the joined participant ids. The group flag and the participant
 * count steer those later steps, so they have to be read before them.
 */
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"

#include <algorithm>

#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZUtility.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

using namespace QZRecordReading;

namespace {
constexpr const char* kPhotosKey = "DM_%d_PHOTOS";
constexpr const char* kAudioKey = "DM_SHARE_AUDIO";
constexpr const char* kDocumentsKey = "DM_%d_DOCUMENTS";
constexpr const char* kMultipleKey = "DM_MULTIPLE_SHORT_MAIL";
constexpr const char* kTitleKey = "DM_THREAD_TITLE_%@_%d_PERSONS";
constexpr const char* kThreadParserAudioExtension = ".amr";
constexpr size_t kMaxParticipantAvatars = 4;

// A missing list and a value of another kind both count as zero, so callers need no check of their
// own.
int countOf(const Value& v) { return v.is_array() ? static_cast<int>(v.size()) : 0; }

// " <n photos>" then the audio note, or " <n documents>" after a blank.
std::optional<std::string> attachmentNote(const Value& last) {
  // Two photos and one .amr file give the photo text with the audio text directly behind it; two
  // photos and one other file give the photo text, a blank and the document text.
  const Value& pictures = object(last, "pictures");
  const Value& files = object(last, "attachment");
  int photos = countOf(pictures), documents = countOf(files);
  if (photos <= 0 && documents <= 0) return std::nullopt;
  bool voice = false;
  // Only a single file can count as a voice note; two .amr files are reported as two documents.
  if (documents == 1) {
    auto name = text(files[0], "fileName");
    voice = name && platform::text::hasSuffix(*name, kThreadParserAudioExtension);
  }
  std::string note = " ";
  if (photos > 0) note += platform::format(localized(kPhotosKey), {photos});
  if (voice) {
    note += localized(kAudioKey);
  } else if (documents > 0) {
    if (photos > 0) note += " ";
    note += platform::format(localized(kDocumentsKey), {documents});
  }
  return note;
}
}  // namespace

std::shared_ptr<QZDMThreadParser::Threads> QZDMThreadParser::parse(const Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto threads = std::make_shared<Threads>();
  threads->reserve(list.size());
  // A list with only elements of other kinds gives an empty list, not a null one.
  for (const auto& item : list)
    if (item.is_object() || item.is_null()) threads->push_back(parseSingle(item));
  return threads;
}

std::shared_ptr<QZDMThreadParser::Threads> QZDMThreadParser::parseTop(const Value& list) const {
  auto threads = parse(list);
  // The mark is set after parsing because parseSingle sets isTop to false.
  if (threads)
    for (const auto& t : *threads) t->isTop = true;
  return threads;
}

std::shared_ptr<QZDMThread> QZDMThreadParser::parseSingle(const Value& dict) const {
  auto t = QZDMThread::init();
  t->threadId = text(dict, "id");
  t->createdAt = ascSeconds(dict, "create_at", false);
  t->updatedAt = ascSeconds(dict, "update_at", true);
  t->setUnreadCount(static_cast<unsigned>(integer(dict, "unread")));
  // Set before the avatar URLs, the subject and the ids, which all depend on it.
  t->isPublic = flag(dict, "multi");
  t->participantsCount = static_cast<unsigned>(integer(dict, "participantCount"));
  t->participantAvatarURLs = _parseParticipantAvatarURLsIsPublic(object(dict, "participants_photo"), t->isPublic);
  const Value& last = object(dict, "last");
  t->latestDMId = text(last, "id");
  t->latestDMText = text(last, "text");
  t->latestDMSenderId = text(last, "sender_id");
  t->avatarURL = text(last, "composite_avatar");
  t->isTop = false;
  // The note is added only to an existing text; a last message without one keeps latestDMText
  // unset even when it has pictures.
  if (t->latestDMText)
    if (auto note = attachmentNote(last)) *t->latestDMText += *note;
  const Value& sender = object(last, "sender");
  if (!sender.is_null()) t->latestSender = parserWithClass<QZUserParser>()->parseAsSimple(sender);
  _formatThreadSubjectDefaultSubjectRecipientSender(*t, text(dict, "subject"), object(last, "recipient"), sender);
  // Who is in the thread, by id: the participants when the answer lists
  // them, else the two ends of a one-to-one thread's last message.
  std::vector<std::string> ids;
  const Value& participants = object(dict, "participants");
  // A participants array decides alone, even an empty one: the fallback to sender and recipient is
  // then not tried.
  if (participants.is_array()) {
    for (const Value& p : participants)
      if (auto id = text(p, "id"); id && !id->empty()) ids.push_back(*id);
  } else if (!t->isPublic) {
    for (const Value* end : {&sender, &object(last, "recipient")})
      if (auto id = text(*end, "id"); id && !id->empty()) ids.push_back(*id);
  }
  // Sorting brings equal ids together for unique and makes the result independent of the answer's
  // order: "7", "12", "7" becomes "12,7", since ids compare as text.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (!ids.empty()) {
    std::string joined;
    for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
    t->participantIDs = joined;
  }
  return t;
}

std::optional<std::vector<std::string>> QZDMThreadParser::_parseParticipantAvatarURLsIsPublic(const Value& list,
                                                                                             bool isPublic) const {
  if (!list.is_array() || list.empty()) return std::nullopt;
  std::string suffix = "&spec=180";
  // One-to-one threads ask for 180; group threads show several small avatars and ask for 50 on a
  // high-resolution device, else 25.
  if (isPublic) suffix = QZUtility::defaultUtility()->isHighResolutionDevice() ? "&spec=50" : "&spec=25";
  std::vector<std::string> urls;
  // The limit counts list elements, not URLs: with five elements and a non-string in second place,
  // three URLs come back and the fifth element is not used.
  const size_t used = std::min(list.size(), kMaxParticipantAvatars);
  for (size_t i = 0; i < used; ++i)
    if (list[i].is_string()) urls.push_back(list[i].get<std::string>() + suffix);
  return urls;
}

void QZDMThreadParser::_formatThreadSubjectDefaultSubjectRecipientSender(QZDMThread& thread,
                                                                         const std::optional<std::string>& defaultSubject,
                                                                         const Value& recipient,
                                                                         const Value& sender) const {
  // A group thread is titled by its given subject or a localized default, and the participant
  // count is worked into the title only when it is above zero.
  if (thread.isPublic) {
    std::string subject = defaultSubject ? *defaultSubject : localized(kMultipleKey);
    if (thread.participantsCount > 0)
      subject = platform::format(localized(kTitleKey), {subject, thread.participantsCount});
    thread.subject = subject;
    return;
  }
  const Value* shown = &sender;
  // A one-to-one thread is named after the other person. When the last message went to the current
  // user that is the sender, otherwise the recipient; with a count of one or less the sender is
  // shown.
  if (thread.participantsCount > 1 &&
      !QZManagerContext::globalManagerContext().userManager().isCurrentUserId(text(recipient, "id")))
    shown = &recipient;
  thread.subject = text(*shown, "screen_name");
}
