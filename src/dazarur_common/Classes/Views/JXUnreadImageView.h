#pragma once
// The messaging side's unread count, attached to the upper right corner of
// a parent view.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class JXUnreadImageView : public platform::ui::ImageView {
 public:
  static std::shared_ptr<JXUnreadImageView> initWithFrame(const platform::ui::Rect& frame);
  // 18 × 18, kept weakly by and added to `parent`.
  static std::shared_ptr<JXUnreadImageView> initWithParentView(const std::shared_ptr<platform::ui::View>& parent);
  static std::shared_ptr<JXUnreadImageView> init();
  // The pictures given are ignored: the badge has its own.
  static std::shared_ptr<JXUnreadImageView> initWithImage(std::shared_ptr<platform::ui::Image> image);
  static std::shared_ptr<JXUnreadImageView> initWithImageHighlightedImage(
      std::shared_ptr<platform::ui::Image> image, std::shared_ptr<platform::ui::Image> highlighted);

  int unreadCount() const { return unreadCount_; }
  void setUnreadCount(int count);
  // Sizes the label and the badge to the count's text and overhangs the
  // parent's upper right corner.
  void layout();

  std::shared_ptr<platform::ui::View> parentView() const { return parentView_.lock(); }
  void setParentView(const std::shared_ptr<platform::ui::View>& v) { parentView_ = v; }
  const std::shared_ptr<platform::ui::Label>& unreadLabel() const { return unreadLabel_; }
  void setUnreadLabel(std::shared_ptr<platform::ui::Label> l) { unreadLabel_ = std::move(l); }

 private:
  void setUp();

  int unreadCount_ = 0;
  std::weak_ptr<platform::ui::View> parentView_;
  std::shared_ptr<platform::ui::Label> unreadLabel_;
};
