#pragma once
// The signed user's unread counters and the badges that show them. The
// microblog counts come from polling "/statuses/:unread" every 60 seconds,
// the messaging side's from the "jxUnreadCount" notification of the IM
// poll; both are spread over the joined companies.
//
// States: stopped (no timer) -> polling (timer) by `start`; back by `stop`
// or a 403 answer (the password changed: an alert whose button posts
// "user_logout"). Independently, `loading` is set while one poll is on its
// way; its completion clears it, and so does `stop`, which cancels it (a
// cancelled request that was still waiting never completes). Main thread.
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadListener.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZJXUnread;
class QZRequestWrapper;
class QZUnread;
namespace platform {
struct Notification;
class Timer;
}  // namespace platform

class QZUnreadManager : public QZServiceActionSender,
                        public platform::ui::AlertViewDelegate,
                        public std::enable_shared_from_this<QZUnreadManager> {
 public:
  static constexpr const char* kUnreadAction = "/statuses/:unread";
  static constexpr const char* kJXUnreadCountNotification = "jxUnreadCount";
  static constexpr const char* kUserLogoutNotification = "user_logout";
  static constexpr const char* kUnreadURLFormat = "/%@/statuses/v4/unread.json";
  static constexpr const char* kPasswordChangedTitle = "提示";
  static constexpr const char* kPasswordChangedMessage = "密码已修改，请重新登陆";
  static constexpr const char* kPasswordChangedButton = "确定";
  static constexpr int kPasswordChangedAlertTag = 291;
  static constexpr double kDefaultInterval = 60.0;

  // Observes the IM counts at once; the timer waits for `start`.
  static std::shared_ptr<QZUnreadManager> init();
  QZUnreadManager() = default;
  ~QZUnreadManager() override;

  void start(bool wait);
  void stop();
  void reset();
  void getUnreadCount();
  void repeatTimerFire() { getUnreadCount(); }
  void startRepeatTimer();
  void invalidateRepeatTimer();
  bool isCurrenCommunity(const std::shared_ptr<QZRequestWrapper>& request) const;

  void addUnreadListener(const std::shared_ptr<QZUnreadListener>& listener);
  void removeUnreadListener(const std::shared_ptr<QZUnreadListener>& listener);
  bool isExistListenerAtIndex(const std::shared_ptr<QZUnreadListener>& listener, unsigned* index) const;
  void addJXUnreadListener(const std::shared_ptr<QZUnreadListener>& listener);
  void removeJXUnreadListener(const std::shared_ptr<QZUnreadListener>& listener);
  bool isExistJXListenerAtIndex(const std::shared_ptr<QZUnreadListener>& listener, unsigned* index) const;
  void notify();
  void notifyJX();

  int timelineBadgeValue() const;
  int messageBadgeValue() const;
  void didChangeTimelineBadgeValue(bool reset);
  void didChangePublicTimelineBadge(bool reset);
  void didChangeFriendTimelineBadge(bool reset);
  void didChangeMessageBadgeValueResetCommentsResetDM(bool resetMentions, bool resetComments, bool resetDM);
  void didChangeDMBadgeValue(int count);
  void didChangeUndoBadgeValue(int count);
  void didChangeInvitedBadgeValue(int count);
  void didChangeInboxBadgeValue(int count);
  void didChangeGroupsBadgeValueGroupId(bool reset, const std::optional<std::string>& groupId);
  void didChangeAllGroupsUnread(bool reset);
  void changeFollowersBadgeValue(bool reset);
  void decreaseNewFunctionsNum();
  // The application icon badge is not set in this system.
  void changeApplicationBadgeValue() {}
  void changeLeftListBadge() {}

  void unreadCompanyFromDudiz();
  void unreadCompany(const platform::Notification& notification);

  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<QZUnread>& unread() const { return unread_; }
  void setUnread(const std::shared_ptr<QZUnread>& u) { unread_ = u; }
  const std::shared_ptr<QZJXUnread>& jxUnread() const { return jxUnread_; }
  const std::vector<std::shared_ptr<QZMockUnreadListener>>& listeners() const { return listeners_; }
  const std::vector<std::shared_ptr<QZJXMockUnreadListener>>& jxListeners() const { return jxListeners_; }
  const std::shared_ptr<platform::Timer>& repeatTimer() const { return repeatTimer_; }
  double interval() const { return interval_; }
  void setInterval(double i) { interval_ = i; }
  bool loading() const { return loading_; }

 private:
  // Every counter change is refused while the record is not the current
  // company's (or there is none yet).
  bool canChange() const;

  std::shared_ptr<QZUnread> unread_;
  std::shared_ptr<QZJXUnread> jxUnread_;
  std::vector<std::shared_ptr<QZMockUnreadListener>> listeners_;
  std::vector<std::shared_ptr<QZJXMockUnreadListener>> jxListeners_;
  std::shared_ptr<platform::Timer> repeatTimer_;
  std::shared_ptr<platform::ui::AlertView> alert_;
  double interval_ = kDefaultInterval;
  bool loading_ = false;
  // Which poll may clear `loading`: an older one cancelled by `stop` that
  // still completes must not free the slot of the one now on its way.
  unsigned pollGeneration_ = 0;
};
