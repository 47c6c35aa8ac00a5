/*
 * Builds the search bar, lays it out, and passes events from its field, cancel button and scope
 * bar to one delegate. setupSearchBar creates the views and registers the bar as their delegate or
 * target; layoutSubviews then sizes them from the current bounds and the cancel button's
 * visibility. An edit reaches the delegate twice: beforehand with the predicted text, and
 * afterwards without any.
 */
#include "dazarur_common/Classes/Views/QZSearchBar.h"

#include "platform/core/Text.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace platform::ui;
namespace text = platform::text;

namespace {
// Takes a grey level from 0 to 255; 174 becomes about 0.68.
Color searchBarGrey(double n) { return Color::colorWithWhiteAlpha(n / 255, 1); }
}  // namespace

std::shared_ptr<QZSearchBar> QZSearchBar::initWithFrame(const Rect& frame) {
  auto bar = std::make_shared<QZSearchBar>();
  bar->setFrame(frame);
  // Setup needs a shared pointer to the bar itself, so it runs once make_shared has finished.
  bar->setupSearchBar();
  return bar;
}

void QZSearchBar::setupSearchBar() {
  auto self = selfAs<QZSearchBar>();
  double W = bounds().width(), H = bounds().height();

  auto bg = Image::imageNamed(kInputBackgroundImageName);
  Size bgSize = bg ? bg->size() : Size{};
  // Caps of half the image's size keep its corners undistorted while the middle stretches; a
  // 30-point width gives a cap of 15.
  if (bg)
    bg = bg->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(bgSize.width / 2),
                                                          platform::saturatingCast<int>(bgSize.height / 2));
  searchInputBagImageView_ = ImageView::initWithImage(bg);
  searchInputBagImageView_->setFrame({10, 7.5, W - 20, bgSize.height});
  addSubview(searchInputBagImageView_);

  auto icon = Image::imageNamed(kSearchIconImageName);
  searchIconImageView_ = ImageView::initWithImage(icon);
  searchIconImageView_->setFrame({15, 15.5, icon ? icon->size().width : 0, icon ? icon->size().height : 0});
  addSubview(searchIconImageView_);

  // A starting frame only; layoutSubviews sets the field's place and width from the icon and the
  // bar.
  searchInputTextField_ = TextField::initWithFrame({31, 10, 220, 24});
  searchInputTextField_->setBorderStyle(TextBorderStyle::None);
  searchInputTextField_->setPlaceholder(kPlaceholder);
  searchInputTextField_->setReturnKeyType(ReturnKeyType::Search);
  // The aliasing constructor shares self's ownership while pointing at the bar's TextFieldDelegate
  // base.
  searchInputTextField_->setDelegate(std::shared_ptr<TextFieldDelegate>(self, static_cast<TextFieldDelegate*>(this)));
  searchInputTextField_->setFont(Font::systemFontOfSize(14));
  // Typed text is dark; the pale grey is the hint's, so the two never look alike.
  searchInputTextField_->setTextColor(Color::blackColor());
  searchInputTextField_->placeholderLabel()->setTextColor(searchBarGrey(174));
  searchInputTextField_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  searchInputTextField_->setTextAlignment(TextAlignment::Left);
  // This reports an edit once it has happened; the delegate method for replacing characters comes
  // before it.
  searchInputTextField_->addTargetActionForControlEvents(self, &QZSearchBar::textFieldDidChange,
                                                         kControlEventEditingChanged, "textFieldDidChange:");
  addSubview(searchInputTextField_);

  searchCancelButton_ = Button::buttonWithType(ButtonType::Custom);
  cancelButtonTitle_ = kCancelTitle;
  searchCancelButton_->setTitleForState(cancelButtonTitle_, kControlStateNormal);
  searchCancelButton_->setTitleColorForState(Color::colorWithRedGreenBlueAlpha(0.090196, 0.513725, 0.992157, 1),
                                             kControlStateNormal);
  searchCancelButton_->setTitleColorForState(searchBarGrey(113), kControlStateDisabled);
  searchCancelButton_->titleLabel()->setFont(Font::systemFontOfSize(14));
  searchCancelButton_->addTargetActionForControlEvents(self, &QZSearchBar::cancelButtonClicked,
                                                       kControlEventTouchUpInside, "cancelButtonClicked:");
  // Provisional, from the screen's width; when the button is shown, layoutSubviews places it by
  // the bar's own width.
  searchCancelButton_->setFrame({Screen::mainScreen().bounds().width() - 55, 7, 45, 26});
  searchCancelButton_->setEnabled(true);
  addSubview(searchCancelButton_);

  // The scope bar gets what lies below the first 44 points, so a bar exactly 44 high leaves it no
  // height.
  scopeBar_ = QZSearchBarScopeBar::initWithFrame({0, 44, W, H - 44});
  scopeBar_->setDelegate(std::shared_ptr<QZSearchBarScopeBarDelegate>(self, static_cast<QZSearchBarScopeBarDelegate*>(this)));
  addSubview(scopeBar_);

  bottomLine_ = View::init();
  bottomLine_->setBackgroundColor(searchBarGrey(221));
  addSubview(bottomLine_);

  setBackgroundColor(searchBarGrey(237));
  setClipsToBounds(true);
}

void QZSearchBar::setShowsCancelButton(bool show) {
  searchCancelButton_->setHidden(!show);
  // Field and background are wider without the button, so they must be sized again.
  setNeedsLayout();
}

void QZSearchBar::setCancelButtonTitle(const std::optional<std::string>& title) {
  if (!title || title->empty() || *title == cancelButtonTitle_) return;
  cancelButtonTitle_ = *title;
  searchCancelButton_->setTitleForState(cancelButtonTitle_, kControlStateNormal);
}

void QZSearchBar::layoutSubviews() {
  double W = bounds().width(), H = bounds().height();
  Rect icon = searchIconImageView_->frame();
  searchIconImageView_->setFrame({15, 15.5, icon.width(), icon.height()});
  // The field starts 5 points after this edge, so a wider icon pushes it right and narrows it.
  double iconRight = searchIconImageView_->frame().maxX();
  // Taken from the image, so a missing one gives a background of height 0.
  double bgHeight = searchInputBagImageView_->image() ? searchInputBagImageView_->image()->size().height : 0;
  if (searchCancelButton_->isHidden()) {
    // With width 320 and a 16-point-wide icon, the field runs from 36 to 310, ending level with
    // the background.
    searchInputTextField_->setFrame({iconRight + 5, 10, W - iconRight - 15, 24});
    searchInputBagImageView_->setFrame({10, 7.5, W - 20, bgHeight});
  } else {
    searchCancelButton_->setFrame({W - 55, 9.5, 45, 25});
    Rect cancel = searchCancelButton_->frame();
    // In the same bar the button starts at 265, and field and background both end at 260, 5 points
    // short of it.
    searchInputTextField_->setFrame({iconRight + 5, 10, W - iconRight - 20 - cancel.width(), 24});
    searchInputBagImageView_->setFrame({10, 7.5, cancel.x() - 15, bgHeight});
  }
  scopeBar_->setFrame({0, 44, W, H - 44});
  bottomLine_->setFrame({0, H - 0.5, W, 0.5});
}

bool QZSearchBar::textFieldShouldBeginEditing(TextField&) {
  searchCancelButton_->setEnabled(true);
  // The delegate can refuse editing; without one it is allowed.
  if (auto d = delegate()) return d->searchBarShouldBeginEditing(*this);
  return true;
}

bool QZSearchBar::textFieldShouldEndEditing(TextField&) {
  // The cancel button stays usable once the keyboard has gone.
  searchCancelButton_->setEnabled(true);
  return true;
}

void QZSearchBar::textFieldDidBeginEditing(TextField&) {
  if (auto d = delegate()) d->searchBarTextDidBeginEditing(*this);
}

void QZSearchBar::textFieldDidEndEditing(TextField&) {
  if (auto d = delegate()) d->searchBarTextDidEndEditing(*this);
}

bool QZSearchBar::textFieldShouldChangeCharactersInRangeReplacementString(TextField& field, Range16 range,
                                                                          const std::string& string) {
  if (auto d = delegate()) {
    const std::string& now = field.text();
    // A range that was not found is treated as an insertion at the end of the text.
    size_t at = range.found() ? range.location : text::toUtf16(now).size();
    // Range offsets count UTF-16 units, so the text is cut in those units rather than bytes.
    // Replacing location 1, length 1 of "cat" with "u" joins "c", "u" and "t" into "cut".
    std::string next = text::substringTo16(now, at) + string + text::substringFrom16(now, at + range.length);
    // The field still holds the old text here, so the delegate must use the argument, not the
    // bar's text().
    d->searchBarTextDidChange(*this, next);
  }
  // The delegate is only told; it cannot block the edit.
  return true;
}

bool QZSearchBar::textFieldShouldClear(TextField&) {
  // Sent before the field is emptied, hence the explicit empty string.
  if (auto d = delegate()) d->searchBarTextDidChange(*this, std::string());
  return true;
}

bool QZSearchBar::textFieldShouldReturn(TextField&) {
  // Focus is left alone; a delegate that wants the keyboard gone has to resign it.
  if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
  return true;
}

void QZSearchBar::qzSearchBarScopeBarSelectedScopeButtonIndexDidChange(QZSearchBarScopeBar&, unsigned index) {
  // Hands on the index with this bar as sender, so the delegate need not know the scope bar.
  if (auto d = delegate()) d->searchBarSelectedScopeButtonIndexDidChange(*this, index);
}

void QZSearchBar::textFieldDidChange() {
  // The overload without text: by now the delegate can read the new text from the bar.
  if (auto d = delegate()) d->searchBarTextDidChange(*this);
}

void QZSearchBar::cancelButtonClicked() {
  // Only reports the tap; text, focus and visibility are left to the delegate.
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}
