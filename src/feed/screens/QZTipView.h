#pragma once
// A slim bar to lie over the top of a feed. Two of them: the shared tip
// follows the unread counters (who last mentioned, commented on or wrote to
// the user, with a count badge), the status tip tells that a post failed
// and went to the drafts. A tip the user closed stays closed until what it
// says changes; a refresh that starts loading hides both.
#include "dazarur_common/Classes/Services/Model/QZUnreadListener.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

class QZTipView : public platform::ui::Button, public QZUnreadListener {
 public:
  static std::shared_ptr<QZTipView> sharedTipView();
  static std::shared_ptr<QZTipView> dudizStatusTipView();
  static std::shared_ptr<QZTipView> initWithFrame(const platform::ui::Rect& frame);
  ~QZTipView() override;

  const std::string& name() const { return name_; }
  void setName(const std::string& name);
  const std::string& content() const { return content_; }
  void setContent(const std::string& content);
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(const std::optional<std::string>& badge);
  void setNameContentAndBadgeValue(const std::string& name, const std::string& content,
                                   const std::optional<std::string>& badge);
  int msgType() const { return msgType_; }
  bool isVisible() const { return isVisible_; }
  const std::string& lastContent() const { return lastContent_; }
  std::string currentContent() const;

  void clickedMe();
  void closeAction();
  void beginLoading();
  void didPostDudiz(const platform::Value& info);
  void updateVisibleForSharedInstance();
  bool respondsToUnreadManagerUnReadType() const override { return true; }
  void unreadManagerUnReadType(QZUnreadManager& manager, unsigned type) override;
  // The badge for a count of visits: none below 2, the count, "99+" from 100.
  static std::optional<std::string> badgeForCount(int count);

  void layoutSubviews() override;

  static constexpr int kNameTag = 14, kContentTag = 10, kBadgeTag = 11, kBadgeImageTag = 110, kSeparatorTag = 15,
                       kCloseTag = 13;
  static constexpr double kTextWidth = 263, kBarHeight = 42, kFontSize = 15;
  static constexpr int kFailedPostType = 4;
  static constexpr const char* kTapNotification = "qz_notification_tap_on_tip_view";
  static constexpr const char* kDraftSendNotification = "QZPostViewControllerDraftSendNotification";
  static constexpr const char* kFailedText = "微博发布失败，已保存至草稿箱";
  static constexpr const char* kClickCheckKey = "CLICK_CHECK";

 private:
  void setupView();
  void observe();
  bool isShared() const;
  bool isStatusTip() const;
  std::string name_, content_, lastContent_;
  std::optional<std::string> badgeValue_;
  int msgType_ = 0;
  bool isVisible_ = false;
};
