#pragma once
// The SDK's wrapper over the application's local notifications and the
// system sounds. Calls may come from any thread; the notification changes
// are carried out on the main thread in call order.
#include "platform/device/LocalNotification.h"
#include "platform/device/SystemSound.h"

#include <memory>
#include <string>
#include <vector>

class BrenxSDK_NotificationsManager {
 public:
  // Marks the notices of pushed messages in their user info, so a new one
  // replaces only these and leaves other parts' reminders alone.
  static constexpr const char* kPushNoticeKey = "BrenxSDK_PushNotice";
  // System sound files: "<folder><name>.<type>".
  static constexpr const char* kSystemSoundFolder = "/System/Library/Audio/UISounds/";

  static std::vector<platform::device::LocalNotification> allNotifications();
  static void cancelAllNotifications();
  static void cancelNotification(const platform::device::LocalNotification& notification);
  static void createNotification(platform::device::LocalNotification notification);
  static void createNotificationWithTitleDate(const std::string& title, platform::Date date);
  static void createNotificationWithTitleDateButtonTitleRepeatedDailyRepeatedWeekly(const std::string& title,
                                                                                    platform::Date date,
                                                                                    const std::string& buttonTitle,
                                                                                    bool daily, bool weekly);
  // Shows a notice at once, in place of the notices of earlier pushed messages.
  static void createPresentNotificationWithSoundNameAndTitle(const std::string& soundName, const std::string& title);
  static bool isPushNotice(const platform::device::LocalNotification& notification);
  // Vibrates once.
  static void shake();

  static std::shared_ptr<BrenxSDK_NotificationsManager> initSystemShake();
  // Vibrates once, then makes the sound of the named system sound file (0
  // when there is none).
  static std::shared_ptr<BrenxSDK_NotificationsManager> initSystemSoundWithNameSoundType(const std::string& name,
                                                                                         const std::string& type);
  void play() const;
  platform::device::SystemSoundID sound() const { return sound_; }

 private:
  BrenxSDK_NotificationsManager() = default;
  platform::device::SystemSoundID sound_ = 0;
};
