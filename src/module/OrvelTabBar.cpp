#include "module/OrvelTabBar.h"

#include "platform/core/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

namespace {

std::shared_ptr<Image> imageFrom(const platform::Value& dict, const char* key) {
  const platform::Value* v = platform::find(dict, key);
  if (!v || !v->is_string()) return nullptr;
  return Image::imageNamed(v->get<std::string>());
}

void setTabImages(Button& button, const platform::Value& dict) {
  button.setImageForState(imageFrom(dict, OrvelTabBar::kImageDefaultKey), kControlStateNormal);
  button.setImageForState(imageFrom(dict, OrvelTabBar::kImageHighlightedKey), kControlStateHighlighted);
  button.setImageForState(imageFrom(dict, OrvelTabBar::kImageSelectedKey), kControlStateSelected);
}

struct TitleInsets {
  EdgeInsets image, title;
};

// By the title's length in characters (1 to 3); longer or empty titles keep the defaults.
std::optional<TitleInsets> insetsForTitleLength(size_t length) {
  switch (length) {
    case 1: return TitleInsets{{-5, 10, 5, -10}, {15, -5, -15, 15}};
    case 2: return TitleInsets{{-5, 10, 5, -10}, {15, -15, -15, 15}};
    case 3: return TitleInsets{{-5, 15, 5, -15}, {15, -20, -15, 10}};
    default: return std::nullopt;
  }
}

void addClickAction(Button& button, const std::shared_ptr<OrvelTabBar>& bar) {
  std::weak_ptr<OrvelTabBar> weak = bar;
  button.addActionForControlEvents(
      bar,
      [weak](Control& c) {
        auto self = weak.lock();
        if (auto* b = dynamic_cast<Button*>(&c); self && b) self->tabBarButtonClicked(*b);
      },
      kControlEventTouchUpInside, "tabBarButtonClicked:");
}

Color rgb(double r, double g, double b) { return Color::colorWithRedGreenBlueAlpha(r / 255, g / 255, b / 255, 1); }

}  // namespace

std::shared_ptr<OrvelTabBar> OrvelTabBar::initWithFrameButtonImagesTitles(const Rect& frame,
                                                                          const std::vector<platform::Value>& imageArray,
                                                                          const std::vector<std::string>& titles) {
  auto bar = std::make_shared<OrvelTabBar>();
  bar->setFrame(frame);
  bar->setBackgroundColor(Color::clearColor());
  bar->backgroundView_ = ImageView::initWithFrame(bar->bounds());
  bar->addSubview(bar->backgroundView_);
  if (imageArray.empty()) return bar;

  double width = Screen::mainScreen().bounds().width() / static_cast<double>(imageArray.size());
  for (size_t i = 0; i < imageArray.size(); ++i) {
    auto button = QZMessageButton::initWithFrame({width * static_cast<double>(i), 0, width, frame.height()});
    button->setShowsTouchWhenHighlighted(true);
    button->setTag(static_cast<int>(i));
    setTabImages(*button, imageArray[i]);
    addClickAction(*button, bar);
    button->setMsgImage(Image::imageNamed(kNewMessageImageName));
    if (i < titles.size()) {
      const std::string& title = titles[i];
      button->setTitleForState(title, kControlStateNormal);
      if (auto insets = insetsForTitleLength(platform::text::length16(title))) {
        button->titleLabel()->setFont(Font::systemFontOfSize(10));
        button->setImageEdgeInsets(insets->image);
        button->setTitleEdgeInsets(insets->title);
      }
    }
    button->setTitleColorForState(rgb(0, 109, 255), kControlStateHighlighted);
    button->setTitleColorForState(rgb(0, 109, 255), kControlStateSelected);
    button->setTitleColorForState(rgb(62, 62, 62), kControlStateNormal);

    auto overlay = BtnView::initWithFrame(button->bounds());
    overlay->setBackgroundColor(Color::clearColor());
    overlay->setDelegate(bar);
    button->addSubview(overlay);

    bar->addSubview(button);
    bar->buttons_.push_back(button);
  }
  return bar;
}

void OrvelTabBar::setBackgroundImage(std::shared_ptr<Image> image) { backgroundView_->setImage(std::move(image)); }

void OrvelTabBar::selectTabAtIndex(int index) {
  for (auto& b : buttons_) {
    b->setSelected(false);
    b->setUserInteractionEnabled(true);
  }
  for (auto& b : buttons_)
    if (b->tag() == index) b->setSelected(true);
}

std::shared_ptr<QZMessageButton> OrvelTabBar::messageButtonForType(int type) const {
  for (auto& b : buttons_)
    if (b->tag() + kTypeOffset == type) return std::dynamic_pointer_cast<QZMessageButton>(b);
  return nullptr;
}

void OrvelTabBar::setBadgeValueCount(int type, int count) {
  if (auto b = messageButtonForType(type)) b->setBadgeValue(count);
}

void OrvelTabBar::showNewMessageShow(int type, bool show) {
  if (auto b = messageButtonForType(type)) b->showMsgImage(show);
}

void OrvelTabBar::placeButtons(double width) {
  for (auto& b : buttons_) b->setFrame({width * b->tag(), 0, width, frame().height()});
}

void OrvelTabBar::removeTabAtIndex(int index) {
  std::shared_ptr<Button> removed;
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) {
    if ((*it)->tag() == index) {
      removed = *it;
      buttons_.erase(it);
      break;
    }
  }
  if (!removed) return;
  removed->removeFromSuperview();
  for (auto& b : buttons_)
    if (b->tag() > index) b->setTag(b->tag() - 1);
  if (!buttons_.empty()) placeButtons(Screen::mainScreen().bounds().width() / static_cast<double>(buttons_.size()));
}

void OrvelTabBar::insertTabWithImageDicAtIndex(const platform::Value& dict, int index) {
  if (index < 0) index = 0;
  if (index > static_cast<int>(buttons_.size())) index = static_cast<int>(buttons_.size());
  double width = Screen::mainScreen().bounds().width() / static_cast<double>(buttons_.size() + 1);
  for (auto& b : buttons_)
    if (b->tag() >= index) b->setTag(b->tag() + 1);
  // A plain button: no overlay, title or new-message dot.
  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setTag(index);
  setTabImages(*button, dict);
  addClickAction(*button, selfAs<OrvelTabBar>());
  buttons_.insert(buttons_.begin() + index, button);
  addSubview(button);
  placeButtons(width);
}

void OrvelTabBar::tabBarButtonClicked(Button& button) {
  selectTabAtIndex(button.tag());
  if (auto d = delegate()) d->tabBarDidSelectIndex(*this, button.tag());
}

void OrvelTabBar::tabBarButtonDouble(Button& button) {
  selectTabAtIndex(button.tag());
  if (auto d = delegate()) d->tabBarDidDoubleSelectIndex(*this, button.tag());
}

void OrvelTabBar::tabBarButtonLongPress(Button& button) {
  selectTabAtIndex(button.tag());
  if (auto d = delegate()) d->tabBarDidLongPressSelectIndex(*this, button.tag());
}

std::shared_ptr<Button> OrvelTabBar::buttonOf(const View& view) {
  return std::dynamic_pointer_cast<Button>(view.superview());
}

void OrvelTabBar::setupView(const std::shared_ptr<View>& view) {
  if (!view) return;
  auto self = selfAs<OrvelTabBar>();
  auto single = TapGestureRecognizer::init();
  single->addTargetAction<OrvelTabBar>(self, &OrvelTabBar::tap, "tap:");
  auto twice = TapGestureRecognizer::init();
  twice->setNumberOfTapsRequired(2);
  twice->addTargetAction<OrvelTabBar>(self, &OrvelTabBar::doubleTap, "doubleTap:");
  single->requireGestureRecognizerToFail(twice);
  auto hold = LongPressGestureRecognizer::init();
  hold->addTargetAction<OrvelTabBar>(self, &OrvelTabBar::longPress, "longPress:");
  view->addGestureRecognizer(single);
  view->addGestureRecognizer(twice);
  view->addGestureRecognizer(hold);
}

namespace {
std::shared_ptr<QZMessageButton> messageButtonOfRecognizer(GestureRecognizer& recognizer) {
  auto view = recognizer.view();
  return view ? std::dynamic_pointer_cast<QZMessageButton>(view->superview()) : nullptr;
}
}  // namespace

void OrvelTabBar::tap(GestureRecognizer& recognizer) {
  if (auto b = messageButtonOfRecognizer(recognizer)) tabBarButtonClicked(*b);
}

void OrvelTabBar::doubleTap(GestureRecognizer& recognizer) {
  if (auto b = messageButtonOfRecognizer(recognizer)) tabBarButtonDouble(*b);
}

void OrvelTabBar::longPress(GestureRecognizer& recognizer) {
  if (auto b = messageButtonOfRecognizer(recognizer)) tabBarButtonLongPress(*b);
}

// A first tap on the tab already touched waits 0.2 s for a second one;
// a tap on another tab selects it at once.
void OrvelTabBar::singleTapBegin(BtnView& overlay) {
  auto button = buttonOf(overlay);
  if (!button) return;
  if (button->tag() == iCurrentIndex) {
    overlay.bShouldSingleTapFire = true;
  } else {
    overlay.bShouldSingleTapFire = false;
    tabBarButtonClicked(*button);
  }
  iCurrentIndex = button->tag();
}

void OrvelTabBar::singleTapFire(BtnView& overlay) {
  if (auto button = buttonOf(overlay)) tabBarButtonClicked(*button);
}

void OrvelTabBar::doubleTapFire(BtnView& overlay) {
  if (auto button = buttonOf(overlay)) tabBarButtonDouble(*button);
}
