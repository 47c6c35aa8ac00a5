#pragma once
// Sends the chat messages the user writes, strictly one at a time and in the
// order handed over, each with a 30 s time-out: text and file messages as
// JSON to the send action, voice and pictures as multipart uploads. The block
// gets the message and an envelope once, on the main thread.
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/QZMessageModel.h"
#include "platform/net/NetworkQueue.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <memory>
#include <string>

class QZMessageHandler : public platform::net::NetworkQueue {
 public:
  using ResultHandler = std::function<void(const std::shared_ptr<QZMessageModel>&, const std::shared_ptr<PUXResultDataModel>&)>;

  static constexpr double kSendTimeout = 30;
  static constexpr int kPublicChatMode = 2;
  static constexpr const char* kSendPath = "/rxLite/convers/send.action";
  static constexpr const char* kPublicSendPath = "/rxLite/convers/public/send.action";
  static constexpr const char* kSendFilePath = "/rxLite/convers/sendFile.action";
  static constexpr const char* kPublicSendFilePath = "/rxLite/convers/public/sendFile.action";

  // The process-wide sender: one request at a time, started at once.
  static std::shared_ptr<QZMessageHandler> messageHandler();
  // "10200/<client version>;<system> <version>;Apple;<model>;<app id>/<instance name>",
  // rebuilt when the app id or instance name change.
  static std::string defaultUserAgent();

  // Types 3 and 4 go as data, 2 and 8 as text; any other type is dropped and
  // the block never called. Chat mode 2 is a public-account chat.
  void sendMessageChatModeBlock(const std::shared_ptr<QZMessageModel>& message, int chatMode, ResultHandler block);
  void sendTextMessageChatModeBlock(const std::shared_ptr<QZMessageModel>& message, int chatMode, ResultHandler block);
  void sendDataMessageChatModeBlock(const std::shared_ptr<QZMessageModel>& message, int chatMode, ResultHandler block);
  // The keys every send carries, in this order.
  static std::vector<std::pair<std::string, std::string>> commonBodyWithMessage(const QZMessageModel& message);
  // Always a dictionary: {"openToken": the signed-in user's token, or ""}.
  static platform::Value header();

 protected:
  QZMessageHandler() = default;
  void requestFinished(const std::shared_ptr<platform::net::HttpRequest>& request) override;
  void requestFailed(const std::shared_ptr<platform::net::HttpRequest>& request) override;

 private:
  void enqueue(const std::shared_ptr<platform::net::HttpRequest>& request,
               const std::shared_ptr<QZMessageModel>& message, ResultHandler block);
  struct Pending;
  std::map<const platform::net::HttpRequest*, std::shared_ptr<Pending>> pending_;
};
