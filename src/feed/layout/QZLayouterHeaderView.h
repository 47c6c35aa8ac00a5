#pragma once
// The head of a status row: avatar, name, and the time and source line, or,
// for the user's own post that has not reached the server, its send state
// with resend and delete. The state shown is the one at the moment the view
// is filled; the view does not follow it afterwards.
//
// Send states (`QZStatus.sendingState`): 0 from the server, 1 failed,
// 2 uploading, 3 sent. A status in state 2 whose upload is not running in
// the pool shows as failed and is stored as 1.
#include "feed/layout/QZLayouterView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class QZUserAvatarView;

class QZLayouterHeaderView : public QZLayouterView {
 public:
  static std::shared_ptr<QZLayouterHeaderView> init() { return make<QZLayouterHeaderView>(); }
  void updateContent() override;
  void layoutSubviews() override;

  void didTapOnAvatar();
  void nameLabelTapped() { didTapOnAvatar(); }
  void resendBtnTapped();
  void deleteBtnTapped();
  void moreBtnTapped();
  // The items the "more" sheet offers for a status, in their order.
  static std::vector<std::string> actionSheetItemsForStatus(const QZStatus& status, bool allowShare);

  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Button>& nameBtn() const { return nameBtn_; }
  const std::shared_ptr<platform::ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<platform::ui::Button>& moreBtn() const { return moreBtn_; }
  const std::shared_ptr<platform::ui::Button>& resendBtn() const { return resendBtn_; }
  const std::shared_ptr<platform::ui::Button>& deleteBtn() const { return deleteBtn_; }

  static constexpr const char* kResendTitle = "点击重发";
  static constexpr const char* kSendingTitle = "发送中...";
  static constexpr const char* kDeleteTitle = "删除";
  static constexpr const char* kDescriptionFormat = "%@ 来自%@";

 protected:
  void setupView() override;

 private:
  std::shared_ptr<platform::ui::Button> stateButton(const char* title, double width, void (QZLayouterHeaderView::*action)());
  std::shared_ptr<QZStatus> status() const;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Button> nameBtn_, moreBtn_, resendBtn_, deleteBtn_;
  std::shared_ptr<platform::ui::Label> descriptionLabel_;
};
