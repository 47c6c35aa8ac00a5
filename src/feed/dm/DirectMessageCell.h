#pragma once
// The row of a direct-message thread (or of an inbox entry) in a thread
// list: the composite avatar with the unread badge, and the subject,
// summary and time. Its first right-hand utility button, when the owner
// gives one, reads "置顶" or "取消置顶" for the thread.
#include "platform/ui/SwipeButtonCell.h"

#include <memory>
#include <string>

class DirectMessageCellView;
class QZBadgeIndicatorView;
class QZDMThread;
class QZDMThreadAvatarView;
class QZInbox;

class DirectMessageCell : public platform::ui::SwipeButtonCell {
 public:
  static constexpr int kTypeInbox = 1, kTypeThread = 2, kTypeNone = 3;
  static constexpr const char* kPinTitle = "置顶";
  static constexpr const char* kUnpinTitle = "取消置顶";

  DirectMessageCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
      : SwipeButtonCell(style, std::move(reuseIdentifier)) {}
  static std::shared_ptr<DirectMessageCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
  static std::shared_ptr<DirectMessageCell> initWithStyleReuseIdentifierContainingTableViewLeftUtilityButtonsRightUtilityButtons(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier,
      const std::shared_ptr<platform::ui::TableView>& table, ButtonList left, ButtonList right);

  const std::shared_ptr<QZDMThread>& dmThread() const { return dmThread_; }
  void setDmThread(const std::shared_ptr<QZDMThread>& thread);
  const std::shared_ptr<QZInbox>& dmInbox() const { return dmInbox_; }
  void setDmInbox(const std::shared_ptr<QZInbox>& inbox);
  int type() const { return type_; }
  void update();
  void setSelectedAnimated(bool selected, bool animated) override;
  void layoutSubviews() override;

  const std::shared_ptr<QZDMThreadAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<DirectMessageCellView>& detailsView() const { return detailsView_; }
  const std::shared_ptr<QZBadgeIndicatorView>& badgeIndicatorView() const { return badgeIndicatorView_; }

 private:
  void setupDirectMessageCell();
  std::shared_ptr<QZDMThread> dmThread_;
  std::shared_ptr<QZInbox> dmInbox_;
  int type_ = kTypeNone;
  std::shared_ptr<QZDMThreadAvatarView> avatarView_;
  std::shared_ptr<DirectMessageCellView> detailsView_;
  std::shared_ptr<QZBadgeIndicatorView> badgeIndicatorView_;
};
