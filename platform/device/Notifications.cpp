/*
 * Keeps scheduled notifications as entries with one run-loop timer each and delivers them on the
 * main thread. Changes to the two lists go through apply; a timer finds its entry again by serial,
 * moves it to the next repeat or removes it, then delivers. Delivery goes to the active handler if
 * one is set, otherwise to the delivered list and a recorded intent. One mutex guards this state,
 * and it must be released before deliver, which takes it itself.
 */
#include "platform/device/Notifications.h"

#include "platform/core/AppHome.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Intents.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <mutex>

namespace platform::device {
namespace {

constexpr const char* kNotificationsTag = "Notifications";
constexpr const char* kRemoteTokenFile = "remote-notification-token";
constexpr size_t kRemoteTokenLength = 32;

// Changes apply on the main thread, in call order.
void apply(std::function<void()> fn) {
  // On the main thread the change is done when the call returns; from another thread it is only
  // queued, so a list read right after may not show it yet.
  if (dispatch::isMainThread()) fn();
  else dispatch::mainQueue().async(std::move(fn));
}

}  // namespace

struct Notifications::Impl {
  struct Entry {
    LocalNotification notification;
    Date nextFire;
    RunLoop::TimerId timer = 0;
    // Names the entry to its timer. An address or index would not do, since entries move within
    // the vector.
    uint64_t serial = 0;
  };

  mutable std::mutex mutex;
  std::vector<Entry> scheduled;
  std::vector<LocalNotification> delivered;
  DeliveryHandler handler;
  unsigned settings = 0;
  uint64_t nextSerial = 1;

  // Main thread.
  void deliver(const LocalNotification& n) {
    // The handler is copied under the lock and called outside it, so it may call back into
    // Notifications without deadlocking on the non-recursive mutex.
    DeliveryHandler h;
    {
      std::lock_guard lock(mutex);
      h = handler;
      if (!h) delivered.push_back(n);
    }
    if (h) h(n);
    else recordIntent("notification", {}, Value{{"alertBody", n.alertBody}, {"soundName", n.soundName}, {"userInfo", n.userInfo}});
  }

  // Under `mutex`.
  void arm(Entry& e) {
    Clock& clock = Clock::current();
    // Turns a wall-clock date into a monotonic deadline: at wall time 1000 and monotonic 500, a
    // fire date of 1060 gives a wait of 60 and a deadline of 560. A date already past waits 0.
    double wait = std::max(0.0, e.nextFire.timeIntervalSince1970() - clock.now());
    uint64_t serial = e.serial;
    e.timer = RunLoop::main().scheduleTimer(clock.monotonic() + wait, 0, RunLoopMode::Common,
                                            [this, serial] { fired(serial); });
  }

  static std::optional<Date> nextRepeat(const LocalNotification& n, Date after) {
    // Only week and day repeat; another interval gives 0 days and so no next date, which makes the
    // notification fire once.
    int days = n.repeatInterval == kCalendarUnitWeek ? 7 : n.repeatInterval == kCalendarUnitDay ? 1 : 0;
    if (days == 0) return std::nullopt;
    Calendar calendar;
    if (n.timeZone) calendar.setTimeZone(*n.timeZone);
    return calendar.dateByAddingUnit(kCalendarUnitDay, days, after);
  }

  // Main thread, from the timer.
  void fired(uint64_t serial) {
    LocalNotification n;
    {
      std::lock_guard lock(mutex);
      auto it = std::find_if(scheduled.begin(), scheduled.end(), [&](const Entry& e) { return e.serial == serial; });
      // The entry was cancelled before its timer ran, so there is nothing to deliver.
      if (it == scheduled.end()) return;
      n = it->notification;
      // Counts from the planned time, not from now, so a late timer does not shift later fires. A
      // daily 08:00 due Monday but run on Wednesday at 09:00 steps over Tuesday and Wednesday to
      // Thursday 08:00, with one delivery.
      std::optional<Date> next = nextRepeat(n, it->nextFire);
      // Fires missed while nothing ran collapse into this one.
      Date now = Date::now();
      while (next && *next <= now) next = nextRepeat(n, *next);
      if (next) {
        // The serial stays the same while arm stores a new timer id, so cancelling still reaches
        // the timer now running.
        it->nextFire = *next;
        arm(*it);
      } else {
        scheduled.erase(it);
      }
    }
    deliver(n);
  }

  // Under `mutex`.
  void cancelTimers() {
    // Must run before the list is cleared, because the timer ids are held only in the entries.
    for (auto& e : scheduled) RunLoop::main().cancelTimer(e.timer);
  }
};

Notifications::Notifications() : impl_(std::make_unique<Impl>()) {
  platform::testing::registerSingletonReset("platform.device.notifications", [] { Notifications::shared().reset(); });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Notifications::~Notifications() = default;

Notifications& Notifications::shared() {
  // Never destroyed: timers and queued changes may still reach it at exit.
  static Notifications* instance = new Notifications();
  return *instance;
}

void Notifications::scheduleLocalNotification(LocalNotification notification) {
  apply([this, n = std::move(notification)] {
    // Without a fire date it is delivered at once and does not enter the scheduled list.
    if (!n.fireDate) {
      impl_->deliver(n);
      return;
    }
    std::lock_guard lock(impl_->mutex);
    Impl::Entry e{n, *n.fireDate, 0, impl_->nextSerial++};
    // Armed before the move, so the stored entry carries its timer id.
    impl_->arm(e);
    impl_->scheduled.push_back(std::move(e));
  });
}

void Notifications::presentLocalNotificationNow(LocalNotification notification) {
  apply([this, n = std::move(notification)] { impl_->deliver(n); });
}

void Notifications::cancelLocalNotification(const LocalNotification& notification) {
  apply([this, n = notification] {
    std::lock_guard lock(impl_->mutex);
    auto& s = impl_->scheduled;
    for (auto it = s.begin(); it != s.end();) {
      if (it->notification == n) {
        RunLoop::main().cancelTimer(it->timer);
        it = s.erase(it);
      } else {
        ++it;
      }
    }
    std::erase(impl_->delivered, n);
  });
}

void Notifications::cancelAllLocalNotifications() {
  apply([this] {
    std::lock_guard lock(impl_->mutex);
    impl_->cancelTimers();
    impl_->scheduled.clear();
    impl_->delivered.clear();
  });
}

std::vector<LocalNotification> Notifications::scheduledLocalNotifications() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<LocalNotification> out;
  for (auto& e : impl_->scheduled) out.push_back(e.notification);
  return out;
}

std::vector<LocalNotification> Notifications::deliveredNotifications() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->delivered;
}

void Notifications::setActiveDeliveryHandler(DeliveryHandler handler) {
  // Set directly on the calling thread, not through apply. A delivery that has already copied the
  // old handler still calls that one.
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

void Notifications::registerUserNotificationSettings(unsigned types, std::function<void(unsigned)> answer) {
  apply([this, types, answer = std::move(answer)] {
    {
      std::lock_guard lock(impl_->mutex);
      // The types asked for are granted in full, and the same value is what the answer receives.
      impl_->settings = types;
    }
    if (answer) dispatch::mainQueue().async([answer, types] { answer(types); });
  });
}

unsigned Notifications::currentUserNotificationSettings() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->settings;
}

void Notifications::registerForRemoteNotifications(
    std::function<void(std::optional<Data>, std::optional<Error>)> answer) {
  apply([answer = std::move(answer)] {
    std::string file = path::append(AppHome::library(), kRemoteTokenFile);
    std::optional<Data> token = Data::dataWithContentsOfFile(file);
    // A kept token is reused only at exactly 32 bytes; otherwise a new one is made and written. If
    // the write fails the caller still gets the token, but a later call will make a different one.
    if (!token || token->length() != kRemoteTokenLength) {
      token = crypto::randomBytes(kRemoteTokenLength);
      if (token && !token->writeToFileAtomically(file)) log::warning(kNotificationsTag, "the device token could not be kept");
    }
    std::optional<Error> error;
    if (!token) error = Error::make("platform.notifications", 3000, "no device token");
    if (answer) dispatch::mainQueue().async([answer, token, error] { answer(token, error); });
  });
}

// Runs on the calling thread, not through apply. nextSerial carries on, so a leftover timer
// callback cannot match an entry scheduled later.
void Notifications::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->cancelTimers();
  impl_->scheduled.clear();
  impl_->delivered.clear();
  impl_->handler = nullptr;
  impl_->settings = 0;
}

}  // namespace platform::device
