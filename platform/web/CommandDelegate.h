#pragma once
// How plugins answer the page. Every operation may be called from any thread
// (the push library's included): calls go into one queue that the main
// thread drains, so the page gets them in call order.
//
// Callback ids are tracked: a result without keep-callback closes its id,
// and a later result for a closed id is dropped with a log line; a result
// with keep-callback leaves it open.
#include "platform/core/Value.h"
#include "platform/web/PluginResult.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::web {

class CommandDelegate : public std::enable_shared_from_this<CommandDelegate> {
 public:
  // One answer as it goes to the page.
  struct Answer {
    std::string callbackId;
    CommandStatus status = CommandStatus::NoResult;
    Value message;
    bool keepCallback = false;
    // Through the page script's success-answer operation instead of its
    // native callback.
    bool successAnswer = false;
  };

  virtual ~CommandDelegate() = default;

  // `cordova.require('cordova/exec').nativeCallback(id, status, message, keep)`.
  void sendPluginResultCallbackId(const std::shared_ptr<PluginResult>& result, const std::string& callbackId);
  // `cordova.callbackSuccess(id, {status, message, keepCallback})`, whatever
  // the status: with an error or no-result status the page calls neither of
  // its callbacks.
  void sendSuccessAnswerCallbackId(const std::shared_ptr<PluginResult>& result, const std::string& callbackId);
  void evaluateJavaScript(const std::string& script);
  // On a global queue.
  void runInBackground(std::function<void()> fn);

  // False once a result without keep-callback went out for the id.
  bool isCallbackOpen(const std::string& callbackId) const;

  static std::string nativeCallbackScript(const Answer& answer);
  static std::string successAnswerScript(const Answer& answer);

 protected:
  // On the main thread, in call order: the answer (when the item is one)
  // and its script.
  virtual void deliver(const std::optional<Answer>& answer, const std::string& script) = 0;

 private:
  struct Item {
    std::optional<Answer> answer;
    std::string script;
  };
  void send(const std::shared_ptr<PluginResult>& result, const std::string& callbackId, bool successAnswer);
  void enqueue(Item item);  // with mutex_ held
  void drain();

  mutable std::mutex mutex_;
  std::set<std::string> closed_;
  std::deque<Item> queue_;
  bool scheduled_ = false;
};

namespace testing {

// The same callback rules without WebKit: what reaches the page is recorded.
class RecordingCommandDelegate : public CommandDelegate {
 public:
  static std::shared_ptr<RecordingCommandDelegate> init() { return std::make_shared<RecordingCommandDelegate>(); }

  // Delivered answers, oldest first (main thread).
  std::vector<Answer> answers() const;
  std::vector<Answer> answersFor(const std::string& callbackId) const;
  // Scripts evaluated besides the answers.
  std::vector<std::string> scripts() const;
  void clear();

 protected:
  void deliver(const std::optional<Answer>& answer, const std::string& script) override;

 private:
  mutable std::mutex recordMutex_;
  std::vector<Answer> answers_;
  std::vector<std::string> scripts_;
};

}  // namespace testing

}  // namespace platform::web
