#pragma once
// The conversation list's folded row: every public-account conversation the
// server folds, as one row with the newest message and the unread sum.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class FoldPublicDataModel;
class JXUnreadImageView;

class QZPublicTopCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kSubscriptionCompany = "10109";
  static constexpr const char* kSubscriptionName = "订阅消息";
  static constexpr const char* kPublicName = "公共号";
  static constexpr const char* kVoiceText = "[语音]";
  static constexpr const char* kPictureText = "[图片]";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZPublicTopCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);

  // Keeps the record and asks for a layout, which fills the subviews.
  void setDataModel(std::shared_ptr<FoldPublicDataModel> dataModel);
  const std::shared_ptr<FoldPublicDataModel>& dataModel() const { return dataModel_; }
  void layoutSubviews() override;

  // "订阅消息" for the signed-in user's company "10109", else "公共号".
  static std::string foldedRowName();
  // The group name and a colon when there is one, then the newest message
  // ("[语音]" and "[图片]" for voice and pictures).
  static std::string messageText(const FoldPublicDataModel& model);

  const std::shared_ptr<platform::ui::ImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<JXUnreadImageView>& unreadImageView() const { return unreadImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::ui::View>& separateLineImageView() const { return separateLineImageView_; }

 private:
  void setUp();

  std::shared_ptr<FoldPublicDataModel> dataModel_;
  std::shared_ptr<platform::ui::View> headerHolder_;
  std::shared_ptr<platform::ui::ImageView> headerImageView_;
  std::shared_ptr<JXUnreadImageView> unreadImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, timeLabel_, messageLabel_;
  std::shared_ptr<platform::ui::View> separateLineImageView_;
};
