#pragma once
// The application's notifications: local ones scheduled on the clock or
// shown at once, the user's notification settings and the remote token.
// Calls come from any thread; changes apply on the main thread in call order
// (at once when the caller is on the main thread). The lists can be read
// from any thread.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/device/LocalNotification.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::device {

// The phone's notification type bits.
enum UserNotificationType : unsigned {
  kUserNotificationTypeNone = 0,
  kUserNotificationTypeBadge = 1u << 0,
  kUserNotificationTypeSound = 1u << 1,
  kUserNotificationTypeAlert = 1u << 2,
};

class Notifications {
 public:
  static Notifications& shared();

  void scheduleLocalNotification(LocalNotification notification);
  void presentLocalNotificationNow(LocalNotification notification);
  // Removes every scheduled or shown notification equal to this one.
  void cancelLocalNotification(const LocalNotification& notification);
  // Empties both lists.
  void cancelAllLocalNotifications();

  // Waiting to fire (repeating ones stay here after each fire).
  std::vector<LocalNotification> scheduledLocalNotifications() const;
  // Fired or shown while no active application took them.
  std::vector<LocalNotification> deliveredNotifications() const;

  // While set (an active application), fired notifications go to the handler
  // instead of the delivered list. Called on the main thread.
  using DeliveryHandler = std::function<void(const LocalNotification&)>;
  void setActiveDeliveryHandler(DeliveryHandler handler);

  // The answer comes on the main thread, on the next turn.
  void registerUserNotificationSettings(unsigned types, std::function<void(unsigned types)> answer);
  unsigned currentUserNotificationSettings() const;
  // A 32-byte token, kept in the app home so it stays the same; the answer
  // comes on the main thread, on the next turn.
  void registerForRemoteNotifications(std::function<void(std::optional<Data> token, std::optional<Error> error)> answer);

  // Drops everything, timers included (test resets).
  void reset();

  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

 private:
  Notifications();
  ~Notifications();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::device
