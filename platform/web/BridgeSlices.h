#pragma once
// Work that comes in floods (a page's bridge calls): the engine hands a
// page's calls over hundreds at a time in one dispatch, and a page may make
// thousands at once. Each is queued as it comes and the queue is worked off
// on the main loop a slice at a time, in the order queued, so that a turn
// stays short however many came.
#include "platform/core/Dispatch.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace platform::web {

class BridgeSlices {
 public:
  // How much of a turn one slice may take; at least one item runs in each.
  static constexpr std::chrono::microseconds kSlice{8000};

  BridgeSlices() = default;
  ~BridgeSlices() {
    if (state_) state_->items.clear();
  }
  BridgeSlices(const BridgeSlices&) = delete;
  BridgeSlices& operator=(const BridgeSlices&) = delete;

  // Main thread: `item` runs now when nothing waits and this turn has not
  // yet spent a slice on items run so (a single call keeps its quick
  // answer), else in a later turn, after every item queued before it.
  void push(std::function<void()> item) {
    const auto now = std::chrono::steady_clock::now();
    if (state_->items.empty() && !state_->scheduled) {
      if (!state_->turnOpen) {
        // The turn ends when the main loop comes round to the queue again.
        state_->turnOpen = true;
        state_->windowUsed = {};
        std::weak_ptr<State> weak = state_;
        dispatch::mainQueue().async([weak] {
          if (auto s = weak.lock()) s->turnOpen = false;
        });
      }
      if (state_->windowUsed < kSlice) {
        // The item may end the owner, and this with it.
        auto state = state_;
        if (item) item();
        state->windowUsed += std::chrono::steady_clock::now() - now;
        return;
      }
    }
    state_->items.push_back(std::move(item));
    if (state_->scheduled) return;
    state_->scheduled = true;
    schedule(state_);
  }
  size_t pending() const { return state_->items.size(); }

 private:
  struct State {
    std::deque<std::function<void()>> items;
    bool scheduled = false;
    // The time items were run at once in this turn.
    bool turnOpen = false;
    std::chrono::steady_clock::duration windowUsed{};
  };

  static void schedule(const std::shared_ptr<State>& state) {
    std::weak_ptr<State> weak = state;
    dispatch::mainQueue().async([weak] {
      if (auto s = weak.lock()) runSlice(s);
    });
  }

  static void runSlice(const std::shared_ptr<State>& state) {
    const auto started = std::chrono::steady_clock::now();
    do {
      if (state->items.empty()) break;
      auto item = std::move(state->items.front());
      state->items.pop_front();
      // An item may end the owner (a page that closes its screen): `state` is held here.
      if (item) item();
    } while (std::chrono::steady_clock::now() - started < kSlice);
    if (state->items.empty()) state->scheduled = false;
    else schedule(state);
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform::web
