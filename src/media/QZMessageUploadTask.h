#pragma once
// One direct message going out, with at most one file (a voice recording
// or a picture), into an existing thread or as the first message of a new
// one. On success the message becomes the server's copy and its picture
// moves into the disk cache under the server's addresses; on failure it is
// marked unsent and the reason is reported. Both ends are announced with
// "messageTaskFinished".
//
//   moment      task  messageState                  notifications
//   sending     2     0x02 | 0x04
//   success     3     server's, 0x04 off, 0x10 on   "TaskFinished" (entity),
//                                                   "messageTaskFinished" YES,
//                                                   "TaskFinished" (task)
//   failure     4     0x04 off, 0x02 on             "TaskFailed",
//                                                   "messageTaskFinished" NO,
//                                                   "TaskFinished" (task)
//   cancelled   4     unchanged                     "TaskFinished" (task)
// The unsent row stays on failure and cancel. On success the sent message
// is stored among its thread's, and the thread the server named for a
// temporary one is stored, so the pair's conversation opens on it.
//
// A send that timed out may have reached the server, which keeps every
// post (a message carries no id of the client's): the message is marked
// unanswered (also in its unsent row). Sending it again first reads the
// thread's newest messages and takes the server's copy when it is there
// (looking up -> success, as if sent); only without one does it post. A
// copy the screen already found is taken the same way, without a look-up.
// A refused send clears the mark: the server answered, it has no copy.
#include "dazarur_common/Classes/Internal/QZUploadTask.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZDMMessage;
class QZQuery;
namespace platform::db {
class Database;
}

class QZMessageUploadTask : public QZUploadTask {
 public:
  static constexpr const char* kTaskFailedNotification = "TaskFailed";
  static constexpr const char* kMessageTaskFinishedNotification = "messageTaskFinished";
  static constexpr const char* kMessageKey = "message";
  static constexpr const char* kIsSuccessKey = "isSuccess";
  static constexpr const char* kErrorMsgKey = "errorMsg";
  static constexpr const char* kTempThreadPrefix = "tempThreadId";
  static constexpr const char* kNewThreadAction = "/dm/:newMulti";
  static constexpr const char* kThreadMessageAction = "/dm/:threadByIdNewMessage";
  static constexpr const char* kUnavailableText = "当前社区短邮不可用";
  static constexpr const char* kUnavailableMarker = "短邮功能不可用";
  static constexpr const char* kSendFailedKey = "DM_SEND_DIRECT_MESSAGE_DID_FAIL";
  static constexpr const char* kRepeatedKey = "NO_IDENTICAL_DM_IN_TRHEE_MIN";
  static constexpr int kRepeatedCode = 40006;

  static std::shared_ptr<QZMessageUploadTask> initWithMessageSendEmail(const std::shared_ptr<QZDMMessage>& message,
                                                                       bool sendEmail);
  static std::shared_ptr<QZMessageUploadTask> taskWithMessageSendEmail(const std::shared_ptr<QZDMMessage>& message,
                                                                       bool sendEmail) {
    return initWithMessageSendEmail(message, sendEmail);
  }
  // A task that ends an unanswered message with the server's copy found
  // for it, sending nothing.
  static std::shared_ptr<QZMessageUploadTask> taskWithMessageServerCopy(const std::shared_ptr<QZDMMessage>& message,
                                                                        const std::shared_ptr<QZDMMessage>& copy);
  // Stores a message among the unsent ones (again), with its unanswered
  // mark; synchronously, so a kill after it leaves the message failed.
  static void keepUnsentMessage(const std::shared_ptr<QZDMMessage>& message);
  // The server's copy of an unanswered message among a thread's messages:
  // the current user's, with the same text and the same kind of file (a
  // voice by its file name), dated no earlier than the second the message
  // was made; the oldest such. Nothing for a message that is not
  // unanswered or whose thread the server does not know yet.
  static std::shared_ptr<QZDMMessage> serverCopyOfMessageAmong(
      const QZDMMessage& message, const std::vector<std::shared_ptr<QZDMMessage>>& candidates);

  std::shared_ptr<QZDMMessage> message() const;
  bool isSendEmail = false;

  void startTask() override { QZUploadTask::startTask(); }
  void main() override;
  void taskDidSuccess() override;
  void cancel() override;
  // The failure steps with a reason; they end in the base failure path.
  void taskDisFailed(const std::string& errorText);
  using QZUploadTask::taskDisFailed;

  // The action and parameters of a message.
  struct Request {
    std::string actionPath;
    std::shared_ptr<QZQuery> query;
  };
  static Request requestOfMessage(const QZDMMessage& message, bool sendEmail);
  // The reason shown for a refused message, by its answer.
  static std::string errorTextOfAnswer(const std::optional<platform::Value>& json);

 private:
  void didSendMessage(const std::shared_ptr<QZDMMessage>& returned);
  static bool isTemporaryThreadId(const std::string& threadId);
  // The stored thread of a sent message, made when the server named a
  // temporary one, its latest message and update time moved on.
  static void keepThreadOfSentMessage(const QZDMMessage& sent, const std::optional<std::string>& sentInto,
                                      platform::db::Database& db);
  void postFinished(bool success, const std::optional<std::string>& errorText);
  void send();
  void lookUpServerCopy();

  bool requestInFlight_ = false, timedOut_ = false;
  std::shared_ptr<QZDMMessage> serverCopy_;
};
