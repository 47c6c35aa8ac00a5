#pragma once
// The send-with-e-mail strip: a checkbox and a label on a light background,
// shown above the direct-message input bar while typing and, on its own,
// by the post editor. Its "checked" value is the checkbox's selected state.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class QZDMChatInputExtendViewDelegate {
 public:
  virtual ~QZDMChatInputExtendViewDelegate() = default;
  // After the checkbox flipped, with the checkbox button.
  virtual void checkButtonTapped(platform::ui::Button& checkBox) = 0;
};

class QZDMChatInputExtendView : public platform::ui::View {
 public:
  static std::shared_ptr<QZDMChatInputExtendView> initWithFrame(const platform::ui::Rect& frame);

  bool checked() const { return checkBoxButton_ && checkBoxButton_->isSelected(); }
  void setChecked(bool checked);

  // The checkbox's action: flips it, then tells the delegate.
  void checkBoxStateDidChange(platform::ui::Control& button);

  std::shared_ptr<QZDMChatInputExtendViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZDMChatInputExtendViewDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  // Fills the strip behind the checkbox and the label; nil removes it.
  void setBackgroundImageView(std::shared_ptr<platform::ui::ImageView> v);
  const std::shared_ptr<platform::ui::Button>& checkBoxButton() const { return checkBoxButton_; }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }

  void layoutSubviews() override;

  static constexpr double kCheckBoxX = 13, kLabelGap = 14;

 private:
  void setUpViews();

  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::Button> checkBoxButton_;
  std::shared_ptr<platform::ui::Label> textLabel_;
  std::weak_ptr<QZDMChatInputExtendViewDelegate> delegate_;
};
