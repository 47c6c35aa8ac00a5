#pragma once
// One conversation of the conversation list and of the conversation
// chooser: the composed avatar with the unread badge, the name, the time of
// the last message and a one-line preview prefixed by its sender, or by a
// coloured mark when someone mentioned the user or a draft is waiting. The
// list attaches its swipe buttons on the right. Subviews are built once; a
// layout pass only sets texts, frames and visibility.
#include "lorvist_common/net/GroupDataModel.h"
#include "module/JXGroupHeaderImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeButtonCell.h"

#include <memory>
#include <string>

class JXUnreadImageView;

class JXTimelineCell : public platform::ui::SwipeButtonCell {
 public:
  // The row height of the lists that show the cell.
  static constexpr double kCellHeight = 66;
  // The marks in front of the message, and their widths.
  static constexpr const char* kMentionMark = "[有人@你]";
  static constexpr const char* kDraftMark = "[草稿]";
  static constexpr double kMentionMarkWidth = 65;
  static constexpr double kDraftMarkWidth = 38;

  using SwipeButtonCell::SwipeButtonCell;
  static std::shared_ptr<JXTimelineCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier);

  // The conversation shown; not owned (the list keeps its records).
  std::shared_ptr<GroupDataModel> group() const { return group_.lock(); }
  // A different record goes to the avatar; every call asks for a new layout.
  void setGroup(const std::shared_ptr<GroupDataModel>& group);
  bool shouldHideUnreadImage() const { return shouldHideUnreadImage_; }
  // YES: never show the unread badge (the chooser).
  void setShouldHideUnreadImage(bool hide);

  const std::shared_ptr<JXGroupHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<JXUnreadImageView>& unreadImageView() const { return unreadImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::ui::Label>& headerMessageLabel() const { return headerMessageLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& separateLineImageView() const { return separateLineImageView_; }
  // The message label's frame as built, and moved right by the mark's width.
  platform::ui::Rect messageLabelBaseFrame() const { return messageBaseFrame_; }
  platform::ui::Rect messageLabelShiftedFrame() const { return messageShiftedFrame_; }

  // The preview of the last message with its sender prefix ("我:", the
  // nickname or the participant's name and a colon), or the empty text.
  static std::string previewTextForGroup(const GroupDataModel& group);

  void layoutSubviews() override;

 private:
  void setUp();

  std::weak_ptr<GroupDataModel> group_;
  bool shouldHideUnreadImage_ = false;
  std::shared_ptr<platform::ui::View> headerContainer_;
  std::shared_ptr<JXGroupHeaderImageView> headerImageView_;
  std::shared_ptr<JXUnreadImageView> unreadImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, timeLabel_, messageLabel_, headerMessageLabel_;
  std::shared_ptr<platform::ui::ImageView> separateLineImageView_;
  platform::ui::Rect messageBaseFrame_, messageShiftedFrame_;
};
