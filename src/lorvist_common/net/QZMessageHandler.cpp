/*
 * Turns a chat message into one HTTP POST and matches the answer to the caller's block. The chat
 * mode picks the URL, the common fields go into a JSON or multipart body, and enqueue adds the
 * method, token header and time-out and files the block in pending_ under the request's address.
 * The queue then calls requestFinished or requestFailed, which take the entry out before running
 * the block, so a request answers at most once. pending_ is used without a lock, so sends must
 * come from the thread on which the queue reports.
 */
#include "lorvist_common/net/QZMessageHandler.h"

#include "foundation/QZCommon.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Encoding.h"
#include "platform/device/Device.h"

using platform::Value;
using platform::net::HttpRequest;

// Holds the message until the answer, so the block gets the same object that was sent.
struct QZMessageHandler::Pending {
  std::shared_ptr<QZMessageModel> message;
  ResultHandler block;
};

namespace {

ResettableShared<QZMessageHandler>& messageHandlerHolder() {
  static ResettableShared<QZMessageHandler> h("QZMessageHandler.messageHandler");
  return h;
}

}  // namespace

std::shared_ptr<QZMessageHandler> QZMessageHandler::messageHandler() {
  return messageHandlerHolder().get([] {
    // The constructor is protected, so make_shared cannot reach it from here.
    auto h = std::shared_ptr<QZMessageHandler>(new QZMessageHandler);
    // The limit is set before go(), so no two sends ever overlap and the order of hand-over is
    // kept.
    h->setMaxConcurrentOperationCount(1);
    h->go();
    return h;
  });
}

std::string QZMessageHandler::defaultUserAgent() {
  // Made from the configuration at each send, so a later sign-in's app id
  // and instance name are not lost.
  auto config = PUXConfig::sharedConfig();
  auto& device = platform::device::Device::currentDevice();
  return "10200/" + QZCommon::clientVersion() + ";" + device.systemName() + " " + device.systemVersion() + ";Apple;" +
         UIDevice_Additions::platform() + ";" + std::to_string(config->appId) + "/" + config->instanceName;
}

Value QZMessageHandler::header() {
  auto user = PUXConfig::sharedConfig()->user();
  // With nobody signed in, or a user without a token, the value is still a string; enqueue reads
  // each header as one.
  return Value{{"openToken", user && user->token() ? *user->token() : std::string()}};
}

// Numbers become text so that both body kinds can share the list: a messageType of 2 is "2" in the
// JSON body as well.
std::vector<std::pair<std::string, std::string>> QZMessageHandler::commonBodyWithMessage(const QZMessageModel& m) {
  return {{"groupId", m.groupId},
          {"toUserId", m.toUserId},
          {"publicId", m.publicId},
          {"msgType", std::to_string(m.messageType)},
          {"msgLen", std::to_string(m.messageLength)},
          {"param", m.param},
          {"clientMsgId", m.clientMessageId},
          {"ua", defaultUserAgent()}};
}

void QZMessageHandler::sendMessageChatModeBlock(const std::shared_ptr<QZMessageModel>& message, int chatMode,
                                                ResultHandler block) {
  // A null message ends here and its block is not called. The two methods below read the message
  // without this check, so a direct caller must pass one.
  if (!message) return;
  switch (message->messageType) {
    case 3:
    case 4:
      sendDataMessageChatModeBlock(message, chatMode, std::move(block));
      return;
    case 2:
    case 8:
      sendTextMessageChatModeBlock(message, chatMode, std::move(block));
      return;
    default:
      return;
  }
}

void QZMessageHandler::sendTextMessageChatModeBlock(const std::shared_ptr<QZMessageModel>& message, int chatMode,
                                                    ResultHandler block) {
  std::string url = PUXSetting::sharedSetting()->url() + (chatMode == kPublicChatMode ? kPublicSendPath : kSendPath);
  auto request = HttpRequest::requestWithURL(url);
  Value body = Value::object();
  for (auto& [k, v] : commonBodyWithMessage(*message)) body[k] = v;
  body["content"] = message->content;
  // If the body cannot be written as JSON, an empty object is posted instead.
  request->setPostBody(platform::Data::fromString(platform::json::write(body, platform::json::Style::Pretty).value_or("{}")));
  request->addRequestHeader("Content-Type", "application/json");
  enqueue(request, message, std::move(block));
}

void QZMessageHandler::sendDataMessageChatModeBlock(const std::shared_ptr<QZMessageModel>& message, int chatMode,
                                                    ResultHandler block) {
  std::string url =
      PUXSetting::sharedSetting()->url() + (chatMode == kPublicChatMode ? kPublicSendFilePath : kSendFilePath);
  auto request = HttpRequest::requestWithURL(url);
  request->setPostFormat(platform::net::PostFormat::Multipart);
  for (auto& [k, v] : commonBodyWithMessage(*message)) request->addPostValueForKey(v, k);
  // Only type 4 is marked as a picture; whatever else reaches this method goes as "amr".
  request->addPostValueForKey(message->messageType == 4 ? "jpg" : "amr", "fileExt");
  request->addDataForKey(message->sendData, "file", "application/octet-stream", "upload");
  enqueue(request, message, std::move(block));
}

void QZMessageHandler::enqueue(const std::shared_ptr<HttpRequest>& request,
                               const std::shared_ptr<QZMessageModel>& message, ResultHandler block) {
  request->setRequestMethod("POST");
  const Value headers = header();
  for (const auto& [k, v] : headers.items()) request->addRequestHeader(k, v.get<std::string>());
  request->setTimeOutSeconds(kSendTimeout);
  // Filed before the request is queued, so the answer finds its entry. The address serves only as
  // a lookup key and is not dereferenced. Without a block nothing is filed, and the answer is
  // later ignored.
  if (block) pending_[request.get()] = std::make_shared<Pending>(Pending{message, std::move(block)});
  addOperation(request);
}

void QZMessageHandler::requestFinished(const std::shared_ptr<HttpRequest>& request) {
  auto it = pending_.find(request.get());
  if (it == pending_.end()) return;
  // The copy keeps the entry alive after the erase. Erasing first lets the block send another
  // message without disturbing this lookup.
  auto pending = it->second;
  pending_.erase(it);
  Value parsed;
  // A status of 400 or more, like a body that does not parse, leaves a null value from which the
  // envelope is made.
  if (request->responseStatusCode() <= 399)
    parsed = platform::json::parse(platform::text::decodeLossy(request->responseData())).value_or(Value());
  auto envelope = PUXResultDataModel::initWithDictionary(parsed);
  // A send without the server's message id cannot replace the client's ids:
  // it did not go through.
  if (envelope->success()) {
    const Value* msgId = platform::find(envelope->data(), "msgId");
    // "a1" and 42 count as ids; "", null and a missing key do not.
    bool hasId = msgId && ((msgId->is_string() && !msgId->get_ref<const std::string&>().empty()) || msgId->is_number());
    if (!hasId) envelope->setSuccess(false);
  }
  pending->block(pending->message, envelope);
}

void QZMessageHandler::requestFailed(const std::shared_ptr<HttpRequest>& request) {
  auto it = pending_.find(request.get());
  if (it == pending_.end()) return;
  auto pending = it->second;
  pending_.erase(it);
  // There is no answer to read, so the block gets a newly made envelope.
  pending->block(pending->message, PUXResultDataModel::init());
}
