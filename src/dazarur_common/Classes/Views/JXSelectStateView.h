#pragma once
// The check mark of person, group, company and invitation rows. A dot is
// prepared and animated with it but not placed in the view tree, so only
// the check-mark picture changes on screen.
#include "platform/ui/ImageView.h"

#include <memory>

class JXSelectStateView : public platform::ui::View {
 public:
  static std::shared_ptr<JXSelectStateView> initWithFrame(const platform::ui::Rect& frame);

  bool selected() const { return selected_; }
  void setSelected(bool selected) { setSelectedAnimated(selected, false); }
  // A selected mark changes its picture when the animation ends, a
  // deselected one when it starts. Nothing is skipped for an unchanged state.
  void setSelectedAnimated(bool selected, bool animated);
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ImageView>& leftImageView() const { return leftImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& rightImageView() const { return rightImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& selectStateImageView() const { return selectStateImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& dotImageView() const { return dotImageView_; }

 protected:
  template <class T>
  static std::shared_ptr<T> make(const platform::ui::Rect& frame) {
    auto v = std::make_shared<T>();
    v->setFrame(frame);
    v->setUp();
    return v;
  }
  void setUp();
  virtual std::shared_ptr<platform::ui::Image> checkImage(bool selected) const;
  virtual double animationDuration() const { return 3.5; }
  // Where the dot starts and whether it is shown.
  virtual void placeDot();
  virtual void shapeCheckMark() {}

  bool selected_ = false;
  std::shared_ptr<platform::ui::ImageView> leftImageView_, rightImageView_;
  std::shared_ptr<platform::ui::ImageView> selectStateImageView_;
  std::shared_ptr<platform::ui::ImageView> dotImageView_;
};
