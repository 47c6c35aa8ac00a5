#pragma once
// A row of the user picker: the user with a check box at the right. A tap
// left of the box goes to the delegate; a tap on the box
// side falls through to the row's selection, which picks or unpicks.
#include "auth/QZNetworkUserBaseCell.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

#include <memory>

class QZUserPickableCell;

class QZUserPickableCellDelegate {
 public:
  virtual ~QZUserPickableCellDelegate() = default;
  virtual void didTapUserCell(QZUserPickableCell&) {}
};

class QZUserPickableCell : public QZNetworkUserBaseCell, public platform::ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kCheckboxImage = "dm_chat_checkbox.png";
  static constexpr const char* kCheckedImage = "dm_chat_checkbox_checked.png";

  using QZNetworkUserBaseCell::QZNetworkUserBaseCell;
  static std::shared_ptr<QZUserPickableCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier);

  bool picked() const { return picked_; }
  void setPicked(bool picked);
  const std::shared_ptr<platform::ui::ImageView>& pickedImageView() const { return pickedImageView_; }
  std::shared_ptr<QZUserPickableCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZUserPickableCellDelegate> d) { delegate_ = std::move(d); }

  // Only touches left of the check box (less 5 points) start the tap.
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer&, const platform::ui::Touch& touch) override;
  void tapped();
  void layoutSubviews() override;

 private:
  bool picked_ = false;
  std::shared_ptr<platform::ui::ImageView> pickedImageView_;
  std::weak_ptr<QZUserPickableCellDelegate> delegate_;
};
