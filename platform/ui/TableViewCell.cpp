/*
 * Builds one row's view tree and lays it out by hand. Labels, the image view and the grey
 * selection ground are made when first asked for, so the methods that touch them test the pointers
 * and leave a plain row without them. Setters store a value and then ask for a layout pass, or go
 * through updateHighlight, where the selected and highlighted flags meet the selection style, or
 * both. layoutSubviews derives the frames from the bounds, the content width and the cell style,
 * so a label frame set from outside does not outlive the next pass.
 */
#include "platform/ui/TableViewCell.h"

#include <cmath>

namespace platform::ui {

std::shared_ptr<TableViewCell> TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
  return makeCell<TableViewCell>(style, reuseIdentifier);
}

void TableViewCell::installContentView() {
  // The superview test makes a second call a no-op.
  if (contentView_->superview().get() != this) insertSubviewAtIndex(contentView_, 0);
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)), contentView_(View::init()) {
  setBackgroundColor(Color::whiteColor());
  contentView_->setBackgroundColor(Color::clearColor());
  contentView_->setFrame({0, 0, 320, 44});
  setFrame({0, 0, 320, 44});
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = Label::init();
    textLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Value2 ? 12 : 18));
    if (style_ == TableViewCellStyle::Value2) {
      textLabel_->setTextColor({0, 122 / 255.0, 1});
      textLabel_->setTextAlignment(TextAlignment::Right);
    }
    textLabel_->setHighlightedTextColor(Color::whiteColor());
    textLabel_->setBackgroundColor(Color::clearColor());
    contentView_->addSubview(textLabel_);
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Callers must be ready for nullptr here, whatever was set on the cell before.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = Label::init();
    switch (style_) {
      case TableViewCellStyle::Subtitle: detailTextLabel_->setFont(Font::systemFontOfSize(12)); break;
      case TableViewCellStyle::Value1:
        detailTextLabel_->setFont(Font::systemFontOfSize(17));
        detailTextLabel_->setTextColor({0.56, 0.56, 0.58});
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      default: detailTextLabel_->setFont(Font::systemFontOfSize(15)); break;
    }
    detailTextLabel_->setHighlightedTextColor(Color::whiteColor());
    detailTextLabel_->setBackgroundColor(Color::clearColor());
    contentView_->addSubview(detailTextLabel_);
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = ImageView::init();
    // At the bottom of the content view, so a label made earlier stays in front of the image.
    contentView_->insertSubviewAtIndex(imageView_, 0);
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
  accessoryType_ = t;
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
  if (accessoryView_ == v) return;
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(v);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_ == v) return;
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  // Index 0 puts it beneath a selection ground already installed, which moves up to index 1 and
  // still covers it.
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
  if (!selectedBackgroundView_ && selectionStyle_ != TableViewCellSelectionStyle::None) {
    auto v = View::init();
    v->setBackgroundColor(Color(217 / 255.0, 217 / 255.0, 217 / 255.0));
    // The setter stores the view before it calls updateHighlight, so the call back into this
    // getter from there finds it and the recursion ends.
    setSelectedBackgroundView(v);
  }
  return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
  if (selectedBackgroundView_ == v) return;
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(v);
  if (selectedBackgroundView_) {
    // Above the background, below the content.
    int index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    insertSubviewAtIndex(selectedBackgroundView_, index);
  }
  // A view set on an unselected cell is hidden here; otherwise it would cover the background until
  // the next change of state.
  updateHighlight();
  setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle s) {
  selectionStyle_ = s;
  updateHighlight();
}

void TableViewCell::setSelectedAnimated(bool selected, bool) {
  selected_ = selected;
  updateHighlight();
}

void TableViewCell::setHighlightedAnimated(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateHighlight();
}

void TableViewCell::updateHighlight() {
  bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  if (textLabel_) textLabel_->setHighlighted(on);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
  if (imageView_) imageView_->setHighlighted(on);
  if (on) {
    // Only the lit state goes through the getter, which may create the ground; the other branch
    // tests the member, so turning the highlight off does not make one.
    if (auto v = selectedBackgroundView()) v->setHidden(false);
  } else if (selectedBackgroundView_) {
    selectedBackgroundView_->setHidden(true);
  }
}

// Clears the two state flags directly, without the virtual setters. Texts, image and accessory
// keep the previous row's values, so whoever fills a reused cell has to set or clear them.
void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateHighlight();
}

void TableViewCell::setSectionIndexWidth(double width) {
  if (sectionIndexWidth_ == width) return;
  sectionIndexWidth_ = width;
  setNeedsLayout();
}

// An accessory view takes precedence over the accessory type: on a 320 point row a 40 point view
// leaves 320 - 40 - 20 = 260, a built-in accessory 320 - 33 = 287. The subtractions stop at 0, so
// a narrow row gives an empty content view, not a negative width.
double TableViewCell::contentWidth() const {
  double w = std::max(0.0, bounds().width() - sectionIndexWidth_);
  if (accessoryView_) return std::max(0.0, w - accessoryView_->frame().width() - 20);
  if (accessoryType_ != TableViewCellAccessoryType::None) return std::max(0.0, w - kAccessoryWidth);
  return w;
}

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  double cw = contentWidth();
  contentView_->setFrame({0, 0, cw, b.height()});
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  if (accessoryView_) {
    Size s = accessoryView_->frame().size;
    // The view keeps its own size. In the 320 point row with a 40 point view it starts at 265, 5
    // points after the content ends.
    accessoryView_->setFrame({b.width() - sectionIndexWidth_ - 15 - s.width, std::round((b.height() - s.height) / 2),
                              s.width, s.height});
  }
  double h = b.height();
  double x = 15;
  if (imageView_ && imageView_->image()) {
    Size is = imageView_->image()->size();
    imageView_->setFrame({15, std::round((h - is.height) / 2), is.width, is.height});
    // An image 29 points wide moves the text to 59.
    x = 15 + is.width + 15;
  } else if (imageView_) {
    // The image view stays but collapses, and the text goes back to 15 when a reused cell has no
    // image.
    imageView_->setFrame({});
  }
  double room = std::max(0.0, cw - x - 15);
  // An empty label counts as 0 high, which lets the other line of a Subtitle row sit centred
  // alone.
  auto lineH = [](const std::shared_ptr<Label>& l) {
    return l && !l->text().empty() ? std::ceil(l->font().lineHeight()) : 0.0;
  };
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({x, std::round((h - lineH(textLabel_)) / 2), room, lineH(textLabel_)});
      break;
    case TableViewCellStyle::Subtitle: {
      double th = lineH(textLabel_), dh = lineH(detailTextLabel_);
      // Both lines are centred as one block: 22 and 15 points in a 44 point row give round(3.5) =
      // 4, so the detail starts at 26.
      double top = std::round((h - th - dh) / 2);
      if (textLabel_) textLabel_->setFrame({x, top, room, th});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, top + th, room, dh});
      break;
    }
    case TableViewCellStyle::Value1: {
      // The detail is served first and the title gets the rest: with 290 points of room and a
      // detail 80 wide, the title may take 290 - 80 - 10 = 200. A detail that fills the room
      // leaves -10, hence the floor at 0 below.
      double dw = detailTextLabel_ ? std::min(room, detailTextLabel_->sizeThatFits({0, 0}).width) : 0;
      double tw = textLabel_ ? std::min(room - dw - (dw > 0 ? 10 : 0), textLabel_->sizeThatFits({0, 0}).width) : 0;
      if (textLabel_) textLabel_->setFrame({x, std::round((h - lineH(textLabel_)) / 2), std::max(0.0, tw), lineH(textLabel_)});
      if (detailTextLabel_)
        detailTextLabel_->setFrame({cw - 15 - dw, std::round((h - lineH(detailTextLabel_)) / 2), dw, lineH(detailTextLabel_)});
      break;
    }
    case TableViewCellStyle::Value2: {
      // The title column is fixed at 67 points, whatever the image: the detail starts at 15 + 67 +
      // 6 = 88 and on 320 points gets 320 - 88 - 15 = 217.
      if (textLabel_) textLabel_->setFrame({15, std::round((h - lineH(textLabel_)) / 2), 67, lineH(textLabel_)});
      if (detailTextLabel_)
        detailTextLabel_->setFrame({15 + 67 + 6, std::round((h - lineH(detailTextLabel_)) / 2),
                                    std::max(0.0, cw - 88 - 15), lineH(detailTextLabel_)});
      break;
    }
  }
}

}  // namespace platform::ui
