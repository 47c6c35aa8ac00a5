/*
 * Turns plugin results into scripts for the page and hands them over on the main thread. Both
 * result operations meet in send, which applies the callback rules, builds the script and queues
 * it; plain scripts go straight to the same queue. The first item queued posts a drain, which
 * passes items to the subclass's deliver until the queue is empty or the slice is spent. One mutex
 * covers the queue, the closed ids and the scheduled flag, but is not held during deliver.
 */
#include "platform/web/CommandDelegate.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/web/BridgeSlices.h"
#include "platform/web/InvokedCommand.h"

#include <chrono>

namespace platform::web {

namespace {
constexpr const char* kCommandDelegateTag = "web.bridge";

// The fallback "null" keeps the script valid JavaScript when the message cannot be written as
// JSON.
std::string messageJSON(const Value& message) { return json::write(message).value_or("null"); }
}  // namespace

std::string CommandDelegate::nativeCallbackScript(const Answer& a) {
  return "cordova.require('cordova/exec').nativeCallback(" + json::scriptLiteral(a.callbackId) + "," +
         std::to_string(static_cast<int>(a.status)) + "," + messageJSON(a.message) + "," +
         (a.keepCallback ? "true" : "false") + ");";
}

std::string CommandDelegate::successAnswerScript(const Answer& a) {
  Value args = {{"status", static_cast<int>(a.status)}, {"message", a.message}, {"keepCallback", a.keepCallback}};
  return "cordova.callbackSuccess(" + json::scriptLiteral(a.callbackId) + "," + messageJSON(args) + ");";
}

void CommandDelegate::sendPluginResultCallbackId(const std::shared_ptr<PluginResult>& result,
                                                 const std::string& callbackId) {
  send(result, callbackId, false);
}

void CommandDelegate::sendSuccessAnswerCallbackId(const std::shared_ptr<PluginResult>& result,
                                                  const std::string& callbackId) {
  send(result, callbackId, true);
}

void CommandDelegate::send(const std::shared_ptr<PluginResult>& result, const std::string& callbackId,
                           bool successAnswer) {
  if (!result) return;
  // The page passed no callbacks: nobody listens.
  if (callbackId.empty() || callbackId == InvokedCommand::kNoCallbackId) return;
  // Held from the check of the closed ids until the item is queued: of two threads sending a final
  // result for the same id, one closes it and the other is dropped.
  std::lock_guard lock(mutex_);
  if (closed_.count(callbackId)) {
    log::warning(kCommandDelegateTag, "a result for the closed callback " + callbackId + " is dropped");
    return;
  }
  // The id closes when its result is queued, so isCallbackOpen can be false before the page has
  // the answer.
  if (!result->keepCallback()) closed_.insert(callbackId);
  Answer answer{callbackId, result->status(), result->message(), result->keepCallback(), successAnswer};
  std::string script = successAnswer ? successAnswerScript(answer) : nativeCallbackScript(answer);
  enqueue({std::move(answer), std::move(script)});
}

void CommandDelegate::evaluateJavaScript(const std::string& script) {
  std::lock_guard lock(mutex_);
  enqueue({std::nullopt, script});
}

// The delegate is not kept alive by this; `fn` must itself hold what it uses.
void CommandDelegate::runInBackground(std::function<void()> fn) { dispatch::globalQueue().async(std::move(fn)); }

bool CommandDelegate::isCallbackOpen(const std::string& callbackId) const {
  std::lock_guard lock(mutex_);
  // Closed ids are the ones stored, so an id never seen counts as open.
  return !closed_.count(callbackId);
}

void CommandDelegate::enqueue(Item item) {
  queue_.push_back(std::move(item));
  if (scheduled_) return;
  scheduled_ = true;
  // Needs the delegate to be owned by a shared_ptr; otherwise this is empty and the posted drain
  // does nothing.
  std::weak_ptr<CommandDelegate> weak = weak_from_this();
  dispatch::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->drain();
  });
}

void CommandDelegate::drain() {
  // The answers of a flood of calls go out a slice of a turn at a time;
  // the rest wait for the next turn, in order.
  const auto started = std::chrono::steady_clock::now();
  std::weak_ptr<CommandDelegate> weak = weak_from_this();
  for (;;) {
    Item item;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) {
        // Cleared under the same lock that saw the queue empty, so an item queued right after
        // posts a new drain instead of being stranded.
        scheduled_ = false;
        return;
      }
      // Tested between items, so a running deliver is not cut short. With an 8 ms slice and items
      // of 3 ms, those starting at 0, 3 and 6 ms go out and the fourth waits. The scheduled flag
      // stays true, so enqueue posts no second drain meanwhile.
      if (std::chrono::steady_clock::now() - started >= BridgeSlices::kSlice) {
        dispatch::mainQueue().async([weak] {
          if (auto self = weak.lock()) self->drain();
        });
        return;
      }
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    // Outside the lock, so that deliver may send further results without deadlock.
    deliver(item.answer, item.script);
  }
}

namespace testing {

void RecordingCommandDelegate::deliver(const std::optional<Answer>& answer, const std::string& script) {
  std::lock_guard lock(recordMutex_);
  // An answer's script is not recorded; scripts_ gets the items that carry no answer.
  if (answer) answers_.push_back(*answer);
  else scripts_.push_back(script);
}

std::vector<CommandDelegate::Answer> RecordingCommandDelegate::answers() const {
  std::lock_guard lock(recordMutex_);
  return answers_;
}

std::vector<CommandDelegate::Answer> RecordingCommandDelegate::answersFor(const std::string& callbackId) const {
  std::lock_guard lock(recordMutex_);
  std::vector<Answer> out;
  for (auto& a : answers_)
    if (a.callbackId == callbackId) out.push_back(a);
  return out;
}

std::vector<std::string> RecordingCommandDelegate::scripts() const {
  std::lock_guard lock(recordMutex_);
  return scripts_;
}

void RecordingCommandDelegate::clear() {
  std::lock_guard lock(recordMutex_);
  // Forgets the records alone: ids closed earlier stay closed.
  answers_.clear();
  scripts_.clear();
}

}  // namespace testing

}  // namespace platform::web
