/*
 * Restyles the platform's search bar and passes its events on under a delegate type of its own.
 * The factory sets the shared images and the backing, while the text field and button inside the
 * bar are found and styled at each layout. Events arrive only after setSearchDelegate has made the
 * bar its own platform delegate.
 */
#include "dazarur_common/Classes/Views/JXSearchBar.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;

namespace {
Color grey(double n) { return Color::colorWithWhiteAlpha(n / 255, 1); }
}  // namespace

std::shared_ptr<JXSearchBar> JXSearchBar::initWithFrame(const Rect& frame) {
  // This is the shared appearance, not this bar, so the images are set before the bar is made and
  // can reach other search bars as well.
  auto& look = SearchBar::appearance();
  look.searchFieldBackgroundImages[kControlStateNormal] = Image::imageNamed(kFieldBackgroundImageName);
  look.iconImages[{SearchBarIcon::Clear, kControlStateNormal}] = JXImageUtil::searchBarIconDeleteImageWithState(0);
  look.iconImages[{SearchBarIcon::Clear, kControlStateHighlighted}] =
      JXImageUtil::searchBarIconDeleteImageWithState(1);

  auto bar = std::make_shared<JXSearchBar>();
  bar->setFrame(frame);
  bar->setShowsBookmarkButton(false);
  bar->setTintColor(Color::clearColor());
  bar->setBackgroundColor(Color::clearColor());
  bar->backgroundImageView_ = ImageView::initWithImage(JXImageUtil::searchBarBackgroundImage());
  bar->backgroundImageView_->setFrame(bar->bounds());
  auto backing = View::initWithFrame(bar->bounds());
  backing->setBackgroundColor(grey(232));
  backing->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  bar->contentView();  // the platform's parts come first
  // Index 1 keeps the platform's container first. At index 0 the backing would take its place, and
  // layoutSubviews would search it for the text field on system 7.
  bar->insertSubviewAtIndex(backing, 1);
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) {
    auto cancel = Button::buttonWithType(ButtonType::Custom);
    cancel->setHidden(true);
    cancel->setTag(kCancelButtonTag);
    bar->addSubview(cancel);
    // The subview list owns the button; this weak member goes null once the button is removed and
    // released.
    bar->jxCancelButton_ = cancel;
  }
  // Called through View so that the bar's own setTag, which also asks for a layout, does not run.
  bar->View::setTag(0);
  return bar;
}

void JXSearchBar::setSearchDelegate(std::weak_ptr<JXSearchBarDelegate> d) {
  searchDelegate_ = std::move(d);
  auto self = selfAs<JXSearchBar>();
  // The pointer shares ownership with the bar but points at its SearchBarDelegate part.
  setDelegate(std::shared_ptr<SearchBarDelegate>(self, static_cast<SearchBarDelegate*>(this)));
}

void JXSearchBar::setEnabled(bool enabled) {
  // The field is known only after the first layout that finds one; before that this call has no
  // effect.
  if (auto f = jxSearchField()) f->setEnabled(enabled);
}

void JXSearchBar::setTag(int tag) {
  View::setTag(tag);
  setNeedsLayout();
}

void JXSearchBar::layoutSubviews() {
  SearchBar::layoutSubviews();
  // The platform bar keeps its parts in its first subview (what system 7
  // does); before 7 they were the bar's own subviews.
  std::vector<std::shared_ptr<View>> parts;
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) {
    auto all = subviews();
    if (!all.empty()) parts = all.front()->subviews();
  } else {
    parts = subviews();
  }
  std::shared_ptr<TextField> field;
  auto platformBackground = backgroundView();
  // The loop walks a separate list, so removing the background from its parent does not disturb
  // it.
  for (auto& v : parts) {
    if (auto f = std::dynamic_pointer_cast<TextField>(v)) {
      field = f;
      f->placeholderLabel()->setTextColor(grey(203));
    } else if (auto b = std::dynamic_pointer_cast<Button>(v)) {
      // A fixed place: 265 plus 50 ends at 315, which leaves 5 in a bar 320 wide.
      b->setFrame({265, 7, 50, 30});
      b->titleLabel()->setFont(Font::systemFontOfSize(16));
      b->setTitleForState(kCancelTitle, kControlStateNormal);
      b->setTitleColorForState(grey(109), kControlStateNormal);
      b->setTitleColorForState(Color::colorWithRedGreenBlueAlpha(0.827451, 0.894118, 0.941176, 1),
                               kControlStateHighlighted);
      auto plain = UIImage_JX::imageWithColor(grey(232));
      // Both states share one image, so a press shows in the title colour alone.
      b->setBackgroundImageForState(plain, kControlStateNormal);
      b->setBackgroundImageForState(plain, kControlStateHighlighted);
    } else if (v == platformBackground) {
      v->removeFromSuperview();
    }
  }
  if (!field) return;
  auto icon = ImageView::initWithImage(Image::imageNamed(kSearchIconImageName));
  field->setLeftView(icon);
  // Tag 0 makes the icon always visible; another tag only fits the icon view to its image and
  // leaves the mode as it is.
  if (tag() != 0) icon->sizeToFit();
  else field->setLeftViewMode(TextFieldViewMode::Always);
  jxSearchField_ = field;
}

void JXSearchBar::searchBarBookmarkButtonClicked(SearchBar&) {
  if (auto d = searchDelegate()) d->searchBarBookmarkButtonClicked(*this);
}

void JXSearchBar::searchBarCancelButtonClicked(SearchBar&) {
  if (auto d = searchDelegate()) d->searchBarCancelButtonClicked(*this);
}

bool JXSearchBar::searchBarShouldChangeTextInRangeReplacementText(SearchBar&, Range16 range, const std::string& text) {
  if (auto d = searchDelegate()) return d->searchBarShouldChangeTextInRangeReplacementText(*this, range, text);
  // Without a delegate each change is accepted.
  return true;
}

void JXSearchBar::changeBtnPressed(Control& control) {
  // The tag flips before the images are chosen because they depend on the new value; any tag other
  // than 0 becomes 0. The delegate is told last, when the button already shows its new state.
  control.setTag(control.tag() != 0 ? 0 : 1);
  if (auto* button = dynamic_cast<Button*>(&control)) {
    button->setBackgroundImageForState(JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(control.tag(), 0),
                                       kControlStateNormal);
    button->setBackgroundImageForState(JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(control.tag(), 1),
                                       kControlStateHighlighted);
  }
  if (auto d = searchDelegate()) d->searchBarChangeKeyboardButtonClicked(*this);
}
