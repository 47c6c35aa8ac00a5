#pragma once
// One row of a direct-message conversation for every message but a voice:
// it owns the message and the height rule; the view inside lays the row out.
// The height rule measures a message once and keeps the result on the
// record ("dm_content_size", "dm_content_height", "qzdmmessage_is_need_stamp",
// "textBody"), so a second query answers from the record.
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class ChatBubbleCell;
class ChatBubbleView;
class QZDMMessage;
class QZUserAvatarView;

class ChatBubbleCellDelegate {
 public:
  virtual ~ChatBubbleCellDelegate() = default;
  // The failed-sending icon was tapped.
  virtual void didTapWarnningImageInChatBubbleCell(ChatBubbleCell& /*cell*/) {}
};

class ChatBubbleCell : public platform::ui::TableViewCell {
 public:
  ChatBubbleCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
      : TableViewCell(style, std::move(reuseIdentifier)) {}
  static std::shared_ptr<ChatBubbleCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier);

  const std::shared_ptr<QZDMMessage>& message() const { return message_; }
  // A different message refreshes the view; the same one changes nothing.
  void setMessage(const std::shared_ptr<QZDMMessage>& message);
  const std::shared_ptr<ChatBubbleView>& detailsView() const { return detailsView_; }
  std::shared_ptr<QZUserAvatarView> avatarView() const;
  std::shared_ptr<ChatBubbleCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChatBubbleCellDelegate> d) { delegate_ = std::move(d); }

  void layoutSubviews() override;
  void sendWarnningMessage();

  // The measured text size kept on the message; (0, 0) before measuring.
  static platform::ui::Size directMessageSizeInCell(const QZDMMessage& message);
  // The row height for a message `interval` seconds after the last stamped
  // one (−1: none before it).
  static double directMessageHeightInCellInterval(QZDMMessage& message, int interval);

  static constexpr const char* kContentSizeKey = "dm_content_size";
  static constexpr const char* kContentHeightKey = "dm_content_height";
  static constexpr const char* kNeedStampKey = "qzdmmessage_is_need_stamp";
  static constexpr const char* kTextBodyKey = "textBody";
  static constexpr const char* kSharePhotoKey = "SHARE_PHOTO";
  // Rows at least this far apart, or the first one, show the time.
  static constexpr int kStampInterval = 300;
  static constexpr double kLocationHeight = 288, kLocationStampHeight = 328;

 private:
  std::shared_ptr<QZDMMessage> message_;
  std::shared_ptr<ChatBubbleView> detailsView_;
  std::weak_ptr<ChatBubbleCellDelegate> delegate_;
};
