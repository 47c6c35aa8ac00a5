/*
 * Builds a settings row from a title label and four tagged line views, and positions them whenever
 * the row is laid out. initWithFrame only creates the parts; setTitle stores the text and requests
 * a layout, and layoutSubviews then copies it into the label and sizes everything from the current
 * bounds. The line helpers are static and can serve other views, provided addHairlines ran on them
 * first.
 */
#include "lorvist/Controller/Chat/JXChatDetailView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace {
platform::ui::Color chatDetailRgb(double r, double g, double b) {
  return platform::ui::Color::colorWithRedGreenBlueAlpha(r / 255, g / 255, b / 255, 1);
}
}  // namespace

std::shared_ptr<JXChatDetailView> JXChatDetailView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXChatDetailView>();
  v->setFrame(frame);
  v->setBackgroundColor(chatDetailRgb(250, 250, 250));
  v->titleLabel_ = platform::ui::Label::init();
  v->titleLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  v->titleLabel_->setFont(platform::ui::Font::boldSystemFontOfSize(15));
  v->addSubview(v->titleLabel_);
  addHairlines(*v);
  return v;
}

void JXChatDetailView::addHairlines(platform::ui::View& view) {
  for (int tag = 101; tag <= 104; ++tag) {
    auto line = platform::ui::View::initWithFrame({});
    line->setTag(tag);
    line->setBackgroundColor(chatDetailRgb(221, 221, 221));
    view.addSubview(line);
  }
}

// Lines are found by tag, so subviews with other tags stay untouched. In a 320 by 50 view the
// bottom line gets y 49.5 and the right one x 319.5.
void JXChatDetailView::placeHairlines(platform::ui::View& view, bool hideTop, bool hideBottom) {
  const double w = view.bounds().size.width, h = view.bounds().size.height;
  for (const auto& sub : view.subviews()) {
    switch (sub->tag()) {
      case 101: sub->setFrame({0, 0, w, 0.5}); sub->setHidden(hideTop); break;
      case 102: sub->setFrame({0, 0, 0.5, h}); break;
      case 103: sub->setFrame({0, h - 0.5, w, 0.5}); sub->setHidden(hideBottom); break;
      case 104: sub->setFrame({w - 0.5, 0, 0.5, h}); break;
      default: break;
    }
  }
}

void JXChatDetailView::setTitle(const std::string& title) {
  title_ = title;
  setNeedsLayout();
}

void JXChatDetailView::layoutSubviews() {
  titleLabel_->setFrame({12, 17.5, bounds().size.width - 130, 15});
  titleLabel_->setText(title_);
  placeHairlines(*this, hideTopLine, hideButtomLine);
}
