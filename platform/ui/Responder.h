#pragma once
// The responder chain's base: next responder, first-responder calls, the
// edit actions it can perform, and the touch hooks. Touch delivery itself
// comes with the event layer; views answer these with the phone's defaults.
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

class Touch;
class Event;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public std::enable_shared_from_this<Responder> {
 public:
  virtual ~Responder() = default;

  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder() { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  virtual bool resignFirstResponder() { return true; }
  virtual bool isFirstResponder() const { return false; }
  // `actionName` as the phone's selector text ("copy:"); asks up the chain.
  virtual bool canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const {
    auto next = nextResponder();
    return next ? next->canPerformActionWithSender(actionName, sender) : false;
  }

  // Carries out an action named by its selector text ("copy:"), as the
  // edit menu sends them; passed up the chain, false when nobody does.
  virtual bool performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) {
    auto next = nextResponder();
    return next ? next->performActionWithSender(actionName, sender) : false;
  }

  // The phone's defaults pass touches up the chain.
  virtual void touchesBeganWithEvent(const TouchSet& touches, const Event* event) {
    if (auto n = nextResponder()) n->touchesBeganWithEvent(touches, event);
  }
  virtual void touchesMovedWithEvent(const TouchSet& touches, const Event* event) {
    if (auto n = nextResponder()) n->touchesMovedWithEvent(touches, event);
  }
  virtual void touchesEndedWithEvent(const TouchSet& touches, const Event* event) {
    if (auto n = nextResponder()) n->touchesEndedWithEvent(touches, event);
  }
  virtual void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) {
    if (auto n = nextResponder()) n->touchesCancelledWithEvent(touches, event);
  }
};

}  // namespace platform::ui
