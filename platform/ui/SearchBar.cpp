/*
 * Wraps a text field, a background and two buttons as one search bar. ensureParts builds the
 * subviews once, on first need; setters that touch the field call it, while const getters answer
 * with a default until the field exists. Images and flags live in the bar, refreshField copies
 * them into the parts, and layoutSubviews places them. Editing events travel from the field
 * through FieldDelegate, and text changes through a control action, to the bar's delegate.
 * Callbacks hold the bar weakly because the bar owns the objects that hold them.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <type_traits>

namespace platform::ui {

namespace {

constexpr const char* kCancelTitle = "取消";
constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;

// A grey magnifier, drawn once.
std::shared_ptr<Image> magnifierImage() {
  // Bars without a search icon of their own share this image.
  static std::shared_ptr<Image> image = [] {
    ImageRenderer r({14, 14}, false, 2);
    auto& g = r.context();
    g.setStrokeColor(Color::colorWithWhiteAlpha(0.56, 1));
    g.setLineWidth(1.5);
    g.beginPath();
    g.addEllipseInRect({1, 1, 9, 9});
    g.strokePath();
    g.beginPath();
    // The ring has its centre at (5.5, 5.5) and radius 4.5. This point is about 4.24 from the
    // centre, within the 1.5-point stroke, so the handle joins the ring without a gap.
    g.moveToPoint(8.5, 8.5);
    g.addLineToPoint(13, 13);
    g.strokePath();
    return r.image();
  }();
  return image;
}

// type_identity_t keeps `key` out of template deduction: K comes from the map alone, so callers
// can pass a braced {icon, state} pair. A missing key gives null, the same as a stored null image.
template <class K>
std::shared_ptr<Image> searchBarLookup(const std::map<K, std::shared_ptr<Image>>& m, const std::type_identity_t<K>& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : it->second;
}

}  // namespace

// The field's delegate: turns its editing into the bar's callbacks.
class SearchBar::FieldDelegate : public TextFieldDelegate {
 public:
  explicit FieldDelegate(std::weak_ptr<SearchBar> bar) : bar_(std::move(bar)) {}
  // With no delegate, or with the bar gone, the answer is yes, so the field works on its own. The
  // other should-callbacks follow the same rule.
  bool textFieldShouldBeginEditing(TextField&) override {
    auto [bar, d] = parties();
    return !d || d->searchBarShouldBeginEditing(*bar);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (auto [bar, d] = parties(); d) d->searchBarTextDidBeginEditing(*bar);
  }
  bool textFieldShouldEndEditing(TextField&) override {
    auto [bar, d] = parties();
    return !d || d->searchBarShouldEndEditing(*bar);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (auto [bar, d] = parties(); d) d->searchBarTextDidEndEditing(*bar);
  }
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, Range16 range,
                                                               const std::string& text) override {
    auto [bar, d] = parties();
    return !d || d->searchBarShouldChangeTextInRangeReplacementText(*bar, range, text);
  }
  bool textFieldShouldReturn(TextField&) override {
    // The delegate hears of the search key first; the field is then allowed its return whatever
    // the delegate did.
    if (auto [bar, d] = parties(); d) d->searchBarSearchButtonClicked(*bar);
    return true;
  }

 private:
  // A delegate comes back only together with a live bar, so callers need to test just `d` before
  // using `*bar`. Both pointers are strong and keep the two objects alive during the callback.
  std::pair<std::shared_ptr<SearchBar>, std::shared_ptr<SearchBarDelegate>> parties() const {
    auto bar = bar_.lock();
    return {bar, bar ? bar->delegate() : nullptr};
  }
  std::weak_ptr<SearchBar> bar_;
};

SearchBarAppearance& SearchBar::appearance() {
  static SearchBarAppearance a;
  return a;
}

std::shared_ptr<SearchBar> SearchBar::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<SearchBar>();
  b->setFrame(frame);
  b->ensureParts();
  return b;
}

// Copies the shared defaults, so later changes to appearance() do not reach this bar. The parts
// are not built here because their callbacks need a weak pointer to the bar, which requires a
// shared owner that does not exist during construction.
SearchBar::SearchBar() {
  auto& a = appearance();
  fieldBackgrounds_ = a.searchFieldBackgroundImages;
  icons_ = a.iconImages;
  backgroundImage_ = a.backgroundImage;
}

SearchBar::~SearchBar() = default;

void SearchBar::ensureParts() {
  // content_ doubles as the mark that the parts have been built.
  if (content_) return;
  std::weak_ptr<SearchBar> weak = selfAs<SearchBar>();
  content_ = View::init();
  content_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  background_ = ImageView::init();
  background_->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(0.79, 0.79, 0.81, 1));
  field_ = TextField::init();
  // The bar keeps its own reference, so the field's delegate lives as long as the bar, however the
  // field holds it.
  fieldDelegate_ = std::make_shared<FieldDelegate>(weak);
  field_->setDelegate(fieldDelegate_);
  field_->setFont(Font::systemFontOfSize(14));
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
  field_->layer()->setCornerRadius(5);
  field_->setClipsToBounds(true);
  searchIcon_ = ImageView::init();
  field_->setLeftView(searchIcon_);
  field_->setLeftViewMode(TextFieldViewMode::Always);
  field_->addActionForControlEvents(nullptr, [weak](Control& c) {
    auto bar = weak.lock();
    if (!bar) return;
    // Refreshed before the delegate is told, so the bookmark button already matches the new text
    // when the callback runs.
    bar->refreshField();
    if (auto d = bar->delegate()) d->searchBarTextDidChange(*bar, static_cast<TextField&>(c).text());
  }, kControlEventEditingChanged, "textDidChange:");
  cancel_ = Button::buttonWithType(ButtonType::Custom);
  cancel_->setTitleForState(kCancelTitle, kControlStateNormal);
  cancel_->setTitleColorForState(Color::colorWithRedGreenBlueAlpha(0, 0.48, 1, 1), kControlStateNormal);
  cancel_->setTitleColorForState(Color::lightGrayColor(), kControlStateHighlighted);
  cancel_->titleLabel()->setFont(Font::systemFontOfSize(16));
  cancel_->addActionForControlEvents(nullptr, [weak](Control&) {
    if (auto bar = weak.lock()) bar->tapCancelButton();
  }, kControlEventTouchUpInside, "cancelButtonClicked:");
  bookmark_ = Button::buttonWithType(ButtonType::Custom);
  bookmark_->addActionForControlEvents(nullptr, [weak](Control&) {
    if (auto bar = weak.lock()) bar->tapBookmarkButton();
  }, kControlEventTouchUpInside, "bookmarkButtonClicked:");
  addSubview(content_);
  // The background goes in first so that it lies behind the field and the cancel button. The
  // bookmark button is not added here; refreshField hands it to the field as its right view.
  content_->addSubview(background_);
  content_->addSubview(field_);
  content_->addSubview(cancel_);
  refreshField();
}

// Brings the parts in line with the stored images, the flags and the current text, so it must
// follow any change to these. Before the parts exist it does nothing; the call at the end of
// ensureParts then picks up whatever was stored earlier.
void SearchBar::refreshField() {
  if (!field_) return;
  bool hasText = !field_->text().empty();
  auto icon = searchBarLookup(icons_, {SearchBarIcon::Search, kControlStateNormal});
  searchIcon_->setImage(icon ? icon : magnifierImage());
  Size s = searchIcon_->image() ? searchIcon_->image()->size() : Size{};
  // The frame is 12 points wider than the image, which is centred in it: a 14-point icon gets 26
  // points, 6 free on each side.
  searchIcon_->setFrame({0, 0, s.width + 12, s.height});
  searchIcon_->setContentMode(ContentMode::Center);
  // Replaces the clear button's image only for states that have one, leaving the field's own
  // otherwise.
  for (unsigned state : {kControlStateNormal, kControlStateHighlighted})
    if (auto clear = searchBarLookup(icons_, {SearchBarIcon::Clear, state})) field_->clearButton()->setImageForState(clear, state);
  auto bm = searchBarLookup(icons_, {SearchBarIcon::Bookmark, kControlStateNormal});
  bookmark_->setImageForState(bm, kControlStateNormal);
  bookmark_->setFrame({0, 0, 28, kFieldHeight});
  // The bookmark button stands where the clear button would, while empty.
  field_->setRightView(showsBookmark_ ? bookmark_ : nullptr);
  field_->setRightViewMode(showsBookmark_ && !hasText ? TextFieldViewMode::Always : TextFieldViewMode::Never);
  auto fieldImage = searchBarLookup(fieldBackgrounds_, field_->isEnabled() ? kControlStateNormal : kControlStateDisabled);
  // A disabled field without an image of its own uses the normal one.
  if (!fieldImage) fieldImage = searchBarLookup(fieldBackgrounds_, kControlStateNormal);
  field_->setBackground(fieldImage);
  // White is the fallback; with an image the colour is removed, so it does not show through
  // transparent parts.
  field_->setBackgroundColor(fieldImage ? std::optional<Color>() : std::optional<Color>(Color::whiteColor()));
  background_->setImage(backgroundImage_);
  setNeedsLayout();
}

void SearchBar::layoutSubviews() {
  // A bar made through the constructor alone may reach layout before its parts exist.
  ensureParts();
  Rect b = bounds();
  content_->setFrame(b);
  background_->setFrame({0, 0, b.width(), b.height()});
  double cancelWidth = 0;
  cancel_->setHidden(!showsCancel_);
  if (showsCancel_) {
    // A title 32 points wide gives a 44-point button. In a 320-point bar it starts at 320 - 4 - 44
    // = 272, and the field runs from 8 to 272, 264 wide. The extra 12 points keep the title clear
    // of the field.
    cancelWidth = TextMeasurer::sizeWithFont(cancel_->currentTitle().value_or(""), cancel_->titleLabel()->font()).width + 12;
    cancel_->setFrame({b.width() - kMargin / 2 - cancelWidth, (kHeight - kFieldHeight) / 2, cancelWidth, kFieldHeight});
  }
  double right = showsCancel_ ? cancel_->frame().minX() : b.width() - kMargin;
  // The vertical place comes from kHeight, (44 - 28) / 2 = 8, not from the bounds, so a taller bar
  // keeps its controls in the top 44 points. The max stops a very narrow bar from giving a
  // negative width.
  field_->setFrame({kMargin, (kHeight - kFieldHeight) / 2, std::max(0.0, right - kMargin), kFieldHeight});
}

std::string SearchBar::text() const { return field_ ? field_->text() : std::string(); }

void SearchBar::setText(const std::string& text) {
  ensureParts();
  field_->setText(text);
  // Needed because the bookmark button shows only while the field is empty.
  refreshField();
}

std::string SearchBar::placeholder() const { return field_ ? field_->placeholder() : std::string(); }

void SearchBar::setPlaceholder(const std::string& placeholder) {
  ensureParts();
  field_->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButtonAnimated(bool s, bool) {
  // The next layout shows or hides the button and resizes the field to match.
  showsCancel_ = s;
  setNeedsLayout();
}

void SearchBar::setShowsBookmarkButton(bool s) {
  showsBookmark_ = s;
  refreshField();
}

void SearchBar::setBackgroundImage(std::shared_ptr<Image> image) {
  // Kept in the bar, so it can be set before the parts exist.
  backgroundImage_ = std::move(image);
  refreshField();
}

void SearchBar::setSearchFieldBackgroundImageForState(std::shared_ptr<Image> image, unsigned state) {
  // A null image counts as none: the disabled state falls back to the normal image, and the normal
  // state to plain white.
  fieldBackgrounds_[state] = std::move(image);
  refreshField();
}

std::shared_ptr<Image> SearchBar::searchFieldBackgroundImageForState(unsigned state) const {
  return searchBarLookup(fieldBackgrounds_, state);
}

void SearchBar::setImageForSearchBarIconState(std::shared_ptr<Image> image, SearchBarIcon icon, unsigned state) {
  // A null search icon brings the drawn magnifier back.
  icons_[{icon, state}] = std::move(image);
  refreshField();
}

std::shared_ptr<Image> SearchBar::imageForSearchBarIconState(SearchBarIcon icon, unsigned state) const {
  return searchBarLookup(icons_, {icon, state});
}

// Reading a keyboard setting does not build the field; setting one does, since the field is where
// the value is stored.
KeyboardType SearchBar::keyboardType() const { return field_ ? field_->keyboardType() : KeyboardType::Default; }
void SearchBar::setKeyboardType(KeyboardType t) {
  ensureParts();
  field_->setKeyboardType(t);
}
TextAutocorrectionType SearchBar::autocorrectionType() const {
  return field_ ? field_->autocorrectionType() : TextAutocorrectionType::Default;
}
void SearchBar::setAutocorrectionType(TextAutocorrectionType t) {
  ensureParts();
  field_->setAutocorrectionType(t);
}
TextAutocapitalizationType SearchBar::autocapitalizationType() const {
  return field_ ? field_->autocapitalizationType() : TextAutocapitalizationType::Sentences;
}
void SearchBar::setAutocapitalizationType(TextAutocapitalizationType t) {
  ensureParts();
  field_->setAutocapitalizationType(t);
}
ReturnKeyType SearchBar::returnKeyType() const { return field_ ? field_->returnKeyType() : ReturnKeyType::Search; }
void SearchBar::setReturnKeyType(ReturnKeyType t) {
  ensureParts();
  field_->setReturnKeyType(t);
}

std::shared_ptr<View> SearchBar::contentView() {
  ensureParts();
  return content_;
}

std::shared_ptr<ImageView> SearchBar::backgroundView() {
  ensureParts();
  return background_;
}

// Returns the live field. Changes a caller makes to its background, background colour or right
// view last until the next refreshField, which each edit triggers.
std::shared_ptr<TextField> SearchBar::searchField() {
  ensureParts();
  return field_;
}

std::shared_ptr<Button> SearchBar::cancelButton() {
  ensureParts();
  return cancel_;
}

bool SearchBar::isFirstResponder() const { return field_ && field_->isFirstResponder(); }

// Builds the field if needed, since focus belongs to it and not to the bar.
bool SearchBar::becomeFirstResponder() {
  ensureParts();
  return field_->becomeFirstResponder();
}

// Without a field there is no focus to give up, so the answer is yes.
bool SearchBar::resignFirstResponder() { return !field_ || field_->resignFirstResponder(); }

bool SearchBar::canResignFirstResponder() const { return !field_ || field_->canResignFirstResponder(); }

// Only informs the delegate; the text and the focus stay as they are, so clearing or closing is up
// to the delegate.
void SearchBar::tapCancelButton() {
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}

void SearchBar::tapBookmarkButton() {
  if (auto d = delegate()) d->searchBarBookmarkButtonClicked(*this);
}

}  // namespace platform::ui
