/*
 * Lists the direct-message services as rows and reads their answers into messages, threads, users,
 * flags or plain JSON. init builds the handler and registers the table; after that, each answer
 * goes to the static reader its row names, and the readers share no state. What they give for an
 * unusable answer differs: some return an empty any, resultFlagOfAnswer returns false, and the
 * thread-list and participants readers return a dictionary even then, so a caller must know which
 * kind its service uses.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceDMActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace {
using ServiceDMActionHanderRow = QZServiceTableActionHander::Row;
using platform::Value;
namespace D = NSDictionary_QZ_Additions;
constexpr const char* kServiceDMActionHanderTag = "QZServiceDMActionHander";
// Named by each row whose suffix contains "%@"; the rows without a placeholder pass nullptr
// instead.
constexpr const char* kKey = QZServiceDMActionHander::kThreadIdKey;
}  // namespace

const QZServiceTableActionHander::Table& QZServiceDMActionHander::serviceActionTable() {
  using H = QZServiceDMActionHander;
  // A row with "%@" in its suffix also says whether the thread id is a property or a parameter of
  // the query, and the two are not interchangeable: "threadById" and "threadParticipants" share
  // one suffix, yet the first names a parameter and the second a property. Rows holding only a
  // name leave every other field at its default.
  static const QZServiceTableActionHander::Table table = {
      {"addParticipant", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/thread/%@/add_participant.json",
       ServiceDMActionHanderRow::KeyFrom::Property, kKey, &H::addedParticipantThreadOfAnswer},
      {"deleteParticipant", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/kick_participant/%@.json",
       ServiceDMActionHanderRow::KeyFrom::Property, kKey, &H::resultFlagOrNothingOfAnswer},
      {"quitThread", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/quit_thread/%@.json", ServiceDMActionHanderRow::KeyFrom::Property, kKey,
       &H::resultFlagOrNothingOfAnswer},
      {"dm"},
      {"newMessage"},
      {"more"},
      {"newMulti", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/new_multi.json", ServiceDMActionHanderRow::KeyFrom::None, nullptr,
       &H::newThreadMessageOfAnswer, false, "upload"},
      {"reply"},
      {"sent"},
      {"upload", ServiceDMActionHanderRow::Queue::Transfer, false, 3, "direct_messages/upload.json", ServiceDMActionHanderRow::KeyFrom::None, nullptr,
       &H::messageOfAnswer},
      {"threadById", ServiceDMActionHanderRow::Queue::Receive, true, 3, "direct_messages/thread/%@.json", ServiceDMActionHanderRow::KeyFrom::Parameter, kKey,
       &H::threadOfAnswer},
      {"deleteThreadById", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/delete_thread/%@.json",
       ServiceDMActionHanderRow::KeyFrom::Parameter, kKey, &H::jsonOfAnswer},
      {"topThreadById", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/top_thread/%@.json", ServiceDMActionHanderRow::KeyFrom::Parameter,
       kKey, &H::jsonOfAnswer},
      {"cancelTopThreadById", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/cancel_top_thread/%@.json",
       ServiceDMActionHanderRow::KeyFrom::Parameter, kKey, &H::jsonOfAnswer},
      {"threadByIdAddParticipant"},
      {"threadMessages", ServiceDMActionHanderRow::Queue::Receive, true, 3, "direct_messages/thread/%@/messages.json",
       ServiceDMActionHanderRow::KeyFrom::Parameter, kKey, &H::messagesOfAnswer, true},
      {"threadByIdNewMessage", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/thread/%@/new_msg.json",
       ServiceDMActionHanderRow::KeyFrom::Property, kKey, &H::messageOfAnswer, false, "upload"},
      {"threads", ServiceDMActionHanderRow::Queue::Receive, true, 3, "direct_messages/threads.json", ServiceDMActionHanderRow::KeyFrom::None, nullptr,
       &H::threadListOfAnswer, true},
      {"topThreads", ServiceDMActionHanderRow::Queue::Receive, true, 3, "direct_messages/threads_top.json", ServiceDMActionHanderRow::KeyFrom::None, nullptr,
       &H::topThreadListOfAnswer, true},
      {"threadParticipants", ServiceDMActionHanderRow::Queue::Receive, true, 3, "direct_messages/thread/%@.json", ServiceDMActionHanderRow::KeyFrom::Property,
       kKey, &H::participantsOfAnswer, true},
      {"threadsMore"},
      {"threadsNew"},
      {"updateSubject", ServiceDMActionHanderRow::Queue::Send, false, 3, "direct_messages/update_subject.json", ServiceDMActionHanderRow::KeyFrom::None, nullptr,
       &H::resultFlagOfAnswer},
  };
  return table;
}

std::shared_ptr<QZServiceDMActionHander> QZServiceDMActionHander::init() {
  auto h = std::make_shared<QZServiceDMActionHander>();
  // Done after construction, when a virtual call to actionTable reaches this class's override.
  h->registerActionTable();
  return h;
}

std::shared_ptr<QZDMMessage> QZServiceDMActionHander::_parseAsDMMessage(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return nullptr;
  return parserWithClass<QZDMMessageParser>()->parseAsDMMessage(*answer.json);
}

// Turns a null message into an empty any, because an any that holds a null pointer still has a
// value.
std::any QZServiceDMActionHander::messageOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (auto message = _parseAsDMMessage(answer)) return message;
  return {};
}

// Differs from messageOfAnswer only in the debug line, written before the answer is read.
std::any QZServiceDMActionHander::newThreadMessageOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  platform::log::debug(kServiceDMActionHanderTag, platform::format("[%d] %s successs...", {__LINE__, __func__}));
  return messageOfAnswer(answer);
}

std::any QZServiceDMActionHander::addedParticipantThreadOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  // This parser call takes a list, so the single thread is wrapped first: {"id": 7} becomes
  // [{"id": 7}], and the one parsed thread is taken out again below.
  auto threads = parserWithClass<QZDMThreadParser>()->parse(Value::array({*answer.json}));
  // Calling front on an empty list is undefined, so both a null and an empty result end here.
  if (!threads || threads->empty()) return {};
  return threads->front();
}

// Has three outcomes: true, false, or an empty any when there was no JSON to read. Callers can
// thus tell a refusal from an unusable answer.
std::any QZServiceDMActionHander::resultFlagOrNothingOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  return D::boolForKey(*answer.json, "result");
}

// Folds the unusable answer into false, so the any holds a bool in every case.
std::any QZServiceDMActionHander::resultFlagOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return answer.hasJSON() && D::boolForKey(*answer.json, "result");
}

std::any QZServiceDMActionHander::threadOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  // Tests the status rather than the JSON, so a valid answer without JSON still reaches the
  // parser, as a null Value. The parser's result is wrapped as it comes, and callers should test
  // the pointer too.
  if (!answer.isValidResponse()) return {};
  return parserWithClass<QZDMThreadParser>()->parseSingle(answer.json.value_or(Value()));
}

std::any QZServiceDMActionHander::jsonOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  // The any gets its own copy of the JSON, so the result may outlive the answer.
  return *answer.json;
}

std::any QZServiceDMActionHander::messagesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  auto messages = parserWithClass<QZDMMessageParser>()->parseAsDMMessageList(*answer.json);
  // Only a null list becomes nothing; a list without messages is passed on as a list.
  if (!messages) return {};
  return messages;
}

// Accepts two shapes, an object with "threads" or a bare array of threads. A key is set only when
// its part was read, so a missing kThreadsKey means no readable list rather than an empty one. For
// example, {"total_unread": 3, "threads": [...]} gives the unread count 3 and the threads, while
// [...] gives the threads alone.
QZServiceTableActionHander::ResultDictionary QZServiceDMActionHander::threadListWithTop(const QZServiceTableActionHander::Answer& answer, bool withTop) {
  QZServiceTableActionHander::ResultDictionary result;
  if (!answer.hasJSON()) return result;
  const Value& json = *answer.json;
  auto parser = parserWithClass<QZDMThreadParser>();
  const Value* list = nullptr;
  if (json.is_object()) {
    // Set for any object, even one that turns out to have no thread list.
    result[kUnreadsKey] = D::integerForKey(json, "total_unread");
    list = D::objectNotNSNullForKey(json, "threads");
    if (withTop)
      if (const Value* top = D::objectNotNSNullForKey(json, "topThreads"))
        if (auto threads = parser->parseTop(*top)) result[kTopThreadsKey] = threads;
  } else if (json.is_array()) {
    // Both branches point into answer.json, so the list is not copied; any other shape leaves the
    // pointer null and the parser unused.
    list = &json;
  }
  if (list)
    if (auto threads = parser->parse(*list)) result[kThreadsKey] = threads;
  return result;
}

std::any QZServiceDMActionHander::threadListOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  // Pinned threads the server may have sent along are left out of this result.
  return threadListWithTop(answer, false);
}

std::any QZServiceDMActionHander::topThreadListOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return threadListWithTop(answer, true);
}

std::any QZServiceDMActionHander::participantsOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  // The three keys are present from the start, so callers find the same shape whether or not the
  // answer can be read. Each starting value is replaced only when its part is there.
  QZServiceTableActionHander::ResultDictionary result{{kIsMyThreadKey, false}, {kThreadKey, QZServiceTableActionHander::NullPlaceholder{}}, {kUserKey, QZServiceTableActionHander::NullPlaceholder{}}};
  if (!answer.hasJSON()) return result;
  const Value& json = *answer.json;
  result[kIsMyThreadKey] = D::boolForKey(json, "isMyThread");
  const Value* participants = D::objectNotNSNullForKey(json, "participants");
  // Without a participants array, both placeholders stay: {"isMyThread": true} alone gives true
  // for the flag, and no thread or user list.
  if (participants && participants->is_array()) {
    if (auto users = parserWithClass<QZUserParser>()->parseAsUserListSimple(*participants)) result[kUserKey] = users;
    // Only an answer that names its participants is read as a thread.
    if (auto thread = parserWithClass<QZDMThreadParser>()->parseSingle(json)) result[kThreadKey] = thread;
  }
  return result;
}
