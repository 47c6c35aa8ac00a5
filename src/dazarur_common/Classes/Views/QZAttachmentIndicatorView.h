#pragma once
// The attachment bar of a direct-message bubble: an icon button and a text
// giving the number of attachments; a tap goes to a weakly held target.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

class QZAttachmentIndicatorView : public platform::ui::View {
 public:
  static std::shared_ptr<QZAttachmentIndicatorView> initWithFrame(const platform::ui::Rect& frame);

  unsigned attachmentsCount() const { return attachmentsCount_; }
  void setAttachmentsCount(unsigned count);
  void update();

  platform::ui::EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  // Equal insets do not mark for layout.
  void setContentEdgeInsets(const platform::ui::EdgeInsets& insets);

  // nullptr removes the background.
  void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  void setDefaultBackgroundImageStyle();
  // The divider takes part in layout but is never shown.
  void setDividerImage(std::shared_ptr<platform::ui::Image> image);

  // The action runs on a tap while the target lives; an empty action is a
  // target that does not answer.
  template <class T>
  void addTagetSelector(const std::shared_ptr<T>& target, void (T::*method)(std::shared_ptr<void>)) {
    std::weak_ptr<T> weak = target;
    addTagetSelector(std::weak_ptr<void>(target), [weak, method] {
      if (auto t = weak.lock()) ((*t).*method)(nullptr);
    });
  }
  void addTagetSelector(std::weak_ptr<void> target, std::function<void()> action);

  static double defaultAttachmentIndicatorViewHeight() { return 56.0; }

  const std::shared_ptr<platform::ui::ImageView>& backroundImageView() const { return backroundImageView_; }
  void setBackroundImageView(std::shared_ptr<platform::ui::ImageView> v) { backroundImageView_ = std::move(v); }
  const std::shared_ptr<platform::ui::ImageView>& dividerImageView() const { return dividerImageView_; }
  void setDividerImageView(std::shared_ptr<platform::ui::ImageView> v) { dividerImageView_ = std::move(v); }
  const std::shared_ptr<platform::ui::Button>& indicatorButton() const { return indicatorButton_; }
  void setIndicatorButton(std::shared_ptr<platform::ui::Button> b) { indicatorButton_ = std::move(b); }
  const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
  void setInfoLabel(std::shared_ptr<platform::ui::Label> l) { infoLabel_ = std::move(l); }
  const std::string& iconName() const { return iconName_; }
  void setIconName(const std::string& name) { iconName_ = name; }

  void layoutSubviews() override;
  void touchesEndedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;

  static constexpr const char* kDefaultIconName = "document_btn_bg.png";
  static constexpr const char* kDefaultBackgroundImageName = "repost_frame.png";
  static constexpr const char* kCountTextKey = "%d_ATTACHMENTS";

 private:
  void setupAttachmentIndicatorView();

  unsigned attachmentsCount_ = 0;
  platform::ui::EdgeInsets contentEdgeInsets_;
  std::shared_ptr<platform::ui::Button> indicatorButton_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::string iconName_;
  std::shared_ptr<platform::ui::ImageView> backroundImageView_;
  std::shared_ptr<platform::ui::ImageView> dividerImageView_;
  std::weak_ptr<void> target_;
  std::function<void()> action_;
};
