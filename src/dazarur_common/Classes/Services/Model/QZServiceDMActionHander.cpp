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
using Row = QZServiceTableActionHander::Row;
using platform::Value;
namespace D = NSDictionary_QZ_Additions;
constexpr const char* kTag = "QZServiceDMActionHander";
constexpr const char* kKey = QZServiceDMActionHander::kThreadIdKey;
}  // namespace

const QZServiceTableActionHander::Table& QZServiceDMActionHander::serviceActionTable() {
  using H = QZServiceDMActionHander;
  static const QZServiceTableActionHander::Table table = {
      {"addParticipant", Row::Queue::Send, false, 3, "direct_messages/thread/%@/add_participant.json",
       Row::KeyFrom::Property, kKey, &H::addedParticipantThreadOfAnswer},
      {"deleteParticipant", Row::Queue::Send, false, 3, "direct_messages/kick_participant/%@.json",
       Row::KeyFrom::Property, kKey, &H::resultFlagOrNothingOfAnswer},
      {"quitThread", Row::Queue::Send, false, 3, "direct_messages/quit_thread/%@.json", Row::KeyFrom::Property, kKey,
       &H::resultFlagOrNothingOfAnswer},
      {"dm"},
      {"newMessage"},
      {"more"},
      {"newMulti", Row::Queue::Send, false, 3, "direct_messages/new_multi.json", Row::KeyFrom::None, nullptr,
       &H::newThreadMessageOfAnswer, false, "upload"},
      {"reply"},
      {"sent"},
      {"upload", Row::Queue::Transfer, false, 3, "direct_messages/upload.json", Row::KeyFrom::None, nullptr,
       &H::messageOfAnswer},
      {"threadById", Row::Queue::Receive, true, 3, "direct_messages/thread/%@.json", Row::KeyFrom::Parameter, kKey,
       &H::threadOfAnswer},
      {"deleteThreadById", Row::Queue::Send, false, 3, "direct_messages/delete_thread/%@.json",
       Row::KeyFrom::Parameter, kKey, &H::jsonOfAnswer},
      {"topThreadById", Row::Queue::Send, false, 3, "direct_messages/top_thread/%@.json", Row::KeyFrom::Parameter,
       kKey, &H::jsonOfAnswer},
      {"cancelTopThreadById", Row::Queue::Send, false, 3, "direct_messages/cancel_top_thread/%@.json",
       Row::KeyFrom::Parameter, kKey, &H::jsonOfAnswer},
      {"threadByIdAddParticipant"},
      {"threadMessages", Row::Queue::Receive, true, 3, "direct_messages/thread/%@/messages.json",
       Row::KeyFrom::Parameter, kKey, &H::messagesOfAnswer, true},
      {"threadByIdNewMessage", Row::Queue::Send, false, 3, "direct_messages/thread/%@/new_msg.json",
       Row::KeyFrom::Property, kKey, &H::messageOfAnswer, false, "upload"},
      {"threads", Row::Queue::Receive, true, 3, "direct_messages/threads.json", Row::KeyFrom::None, nullptr,
       &H::threadListOfAnswer, true},
      {"topThreads", Row::Queue::Receive, true, 3, "direct_messages/threads_top.json", Row::KeyFrom::None, nullptr,
       &H::topThreadListOfAnswer, true},
      {"threadParticipants", Row::Queue::Receive, true, 3, "direct_messages/thread/%@.json", Row::KeyFrom::Property,
       kKey, &H::participantsOfAnswer, true},
      {"threadsMore"},
      {"threadsNew"},
      {"updateSubject", Row::Queue::Send, false, 3, "direct_messages/update_subject.json", Row::KeyFrom::None, nullptr,
       &H::resultFlagOfAnswer},
  };
  return table;
}

std::shared_ptr<QZServiceDMActionHander> QZServiceDMActionHander::init() {
  auto h = std::make_shared<QZServiceDMActionHander>();
  h->registerActionTable();
  return h;
}

std::shared_ptr<QZDMMessage> QZServiceDMActionHander::_parseAsDMMessage(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return nullptr;
  return parserWithClass<QZDMMessageParser>()->parseAsDMMessage(*answer.json);
}

std::any QZServiceDMActionHander::messageOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (auto message = _parseAsDMMessage(answer)) return message;
  return {};
}

std::any QZServiceDMActionHander::newThreadMessageOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  platform::log::debug(kTag, platform::format("[%d] %s successs...", {__LINE__, __func__}));
  return messageOfAnswer(answer);
}

std::any QZServiceDMActionHander::addedParticipantThreadOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  auto threads = parserWithClass<QZDMThreadParser>()->parse(Value::array({*answer.json}));
  if (!threads || threads->empty()) return {};
  return threads->front();
}

std::any QZServiceDMActionHander::resultFlagOrNothingOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  return D::boolForKey(*answer.json, "result");
}

std::any QZServiceDMActionHander::resultFlagOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return answer.hasJSON() && D::boolForKey(*answer.json, "result");
}

std::any QZServiceDMActionHander::threadOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.isValidResponse()) return {};
  return parserWithClass<QZDMThreadParser>()->parseSingle(answer.json.value_or(Value()));
}

std::any QZServiceDMActionHander::jsonOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  return *answer.json;
}

std::any QZServiceDMActionHander::messagesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  auto messages = parserWithClass<QZDMMessageParser>()->parseAsDMMessageList(*answer.json);
  if (!messages) return {};
  return messages;
}

QZServiceTableActionHander::ResultDictionary QZServiceDMActionHander::threadListWithTop(const QZServiceTableActionHander::Answer& answer, bool withTop) {
  QZServiceTableActionHander::ResultDictionary result;
  if (!answer.hasJSON()) return result;
  const Value& json = *answer.json;
  auto parser = parserWithClass<QZDMThreadParser>();
  const Value* list = nullptr;
  if (json.is_object()) {
    result[kUnreadsKey] = D::integerForKey(json, "total_unread");
    list = D::objectNotNSNullForKey(json, "threads");
    if (withTop)
      if (const Value* top = D::objectNotNSNullForKey(json, "topThreads"))
        if (auto threads = parser->parseTop(*top)) result[kTopThreadsKey] = threads;
  } else if (json.is_array()) {
    list = &json;
  }
  if (list)
    if (auto threads = parser->parse(*list)) result[kThreadsKey] = threads;
  return result;
}

std::any QZServiceDMActionHander::threadListOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return threadListWithTop(answer, false);
}

std::any QZServiceDMActionHander::topThreadListOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return threadListWithTop(answer, true);
}

std::any QZServiceDMActionHander::participantsOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  QZServiceTableActionHander::ResultDictionary result{{kIsMyThreadKey, false}, {kThreadKey, QZServiceTableActionHander::NullPlaceholder{}}, {kUserKey, QZServiceTableActionHander::NullPlaceholder{}}};
  if (!answer.hasJSON()) return result;
  const Value& json = *answer.json;
  result[kIsMyThreadKey] = D::boolForKey(json, "isMyThread");
  const Value* participants = D::objectNotNSNullForKey(json, "participants");
  if (participants && participants->is_array()) {
    if (auto users = parserWithClass<QZUserParser>()->parseAsUserListSimple(*participants)) result[kUserKey] = users;
    // Only an answer that names its participants is read as a thread.
    if (auto thread = parserWithClass<QZDMThreadParser>()->parseSingle(json)) result[kThreadKey] = thread;
  }
  return result;
}
