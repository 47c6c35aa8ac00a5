#pragma once
// The left item of the navigation bar on the module's root screens: a back
// arrow that takes the user back to the web application ("dismissToLast"),
// with a red badge counting the unread items of the user's other companies
// (their IM messages plus the microblog notices of the other communities).
//
// The two counters behind the badge are shared by every instance for the
// life of the process, so all root screens show the same number. Main
// thread only.
#include "dazarur_common/Classes/Services/Model/QZUnreadListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

class QZBadgeIndicatorView;

class QZLeftTopNavBarButtonView : public platform::ui::View, public QZUnreadListener {
 public:
  static constexpr const char* kDismissToLastNotification = "dismissToLast";
  static constexpr const char* kNoticeNumChangeNotification = "com.marnoke.notification.notice_num_change";
  static constexpr const char* kCountKey = "count";
  static constexpr const char* kBackImageName = "navigationItem_back";
  static constexpr const char* kBackHighlightedImageName = "navigationItem_back_hl";
  static constexpr const char* kTapLogLine = "fasongtongzhi1";

  // Joins the company-change notification and both listener lists of the
  // unread manager, then shows the first count.
  static std::shared_ptr<QZLeftTopNavBarButtonView> initWithFrame(const platform::ui::Rect& frame);
  ~QZLeftTopNavBarButtonView() override;

  // The button's touch-up-inside action: back to the web application.
  void clivk(platform::ui::Control& sender);
  // Shows the count and tells the menu header about it.
  void setbadgeCount(int count);

  bool respondsToUnreadManagerUnReadType() const override { return true; }
  // Type 1 recounts the notices, type 2 the messages; others do nothing.
  void unreadManagerUnReadType(QZUnreadManager& manager, unsigned type) override;
  // Recounts both counters from the joined companies.
  void communityDidChanged();

  void showBadge();
  void hideBadge();

  // A touch on the view itself goes to the button: the whole area is the button.
  std::shared_ptr<platform::ui::View> hitTestWithEvent(platform::ui::Point p, const platform::ui::Event* event) override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }
  const std::shared_ptr<QZBadgeIndicatorView>& badgeImageView() const { return badgeImageView_; }

  // The shared counters.
  static int noticesCount();
  static int messagesCount();

 private:
  void recounted();

  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<QZBadgeIndicatorView> badgeImageView_;
};

namespace QZLeftTopNavBarButtonView_testing {
// Both shared counters back to 0, as at the start of the process.
void resetCounters();
}  // namespace QZLeftTopNavBarButtonView_testing
