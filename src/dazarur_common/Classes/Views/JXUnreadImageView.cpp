#include "dazarur_common/Classes/Views/JXUnreadImageView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/core/Text.h"

using namespace platform::ui;

std::shared_ptr<JXUnreadImageView> JXUnreadImageView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<JXUnreadImageView>();
  v->setFrame(frame);
  v->setUp();
  return v;
}

void JXUnreadImageView::setUp() {
  setImage(JXImageUtil::cellUnreadNumberImage());
  Rect f = frame();
  unreadLabel_ = Label::initWithFrame({1.5, 1.5, f.width() - 3, f.height() - 3});
  unreadLabel_->setBackgroundColor(Color::clearColor());
  unreadLabel_->setTextColor(Color::whiteColor());
  unreadLabel_->setTextAlignment(TextAlignment::Center);
  unreadLabel_->setFont(Font::fontWithNameSize("Helvetica", 12));
  addSubview(unreadLabel_);
}

std::shared_ptr<JXUnreadImageView> JXUnreadImageView::initWithParentView(const std::shared_ptr<View>& parent) {
  auto v = initWithFrame({0, 0, 18, 18});
  v->parentView_ = parent;
  if (parent) parent->addSubview(v);
  return v;
}

std::shared_ptr<JXUnreadImageView> JXUnreadImageView::init() { return initWithFrame({0, 0, 18, 18}); }

std::shared_ptr<JXUnreadImageView> JXUnreadImageView::initWithImage(std::shared_ptr<Image>) { return init(); }

std::shared_ptr<JXUnreadImageView> JXUnreadImageView::initWithImageHighlightedImage(std::shared_ptr<Image>,
                                                                                   std::shared_ptr<Image>) {
  return init();
}

void JXUnreadImageView::setUnreadCount(int count) {
  unreadCount_ = count;
  layout();
}

void JXUnreadImageView::layout() {
  // Every count reads in decimal, 0 too (the owners hide the badge then).
  std::string text = std::to_string(unreadCount_);
  if (unreadLabel_) {
    unreadLabel_->setText(text);
    size_t chars = platform::text::length16(text);
    double w = chars <= 1 ? 15 : chars == 2 ? 18 : 21;
    Rect lf = unreadLabel_->frame();
    unreadLabel_->setFrame({lf.x(), lf.y(), w, lf.height()});
    Rect f = frame();
    setFrame({f.x(), f.y(), w + 3, f.height()});
  }
  if (auto parent = parentView_.lock()) setCenter({parent->frame().width() - 4, 3.5});
}
