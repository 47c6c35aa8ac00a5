/*
 * Extends a photo browser with a preview screen for choosing photos, marking them as original size
 * and sending them. viewDidLoad builds the bars and buttons over the browser, then reloads and
 * brings the widgets in line with the flags the caller set. Taps change selections or the
 * checkbox, then refresh the counter and the size label and inform the base browser or the
 * delegate. The size label is worked out on a background queue, with sizeTicket_ deciding which
 * result still counts.
 */
#include "media/Vistaroll.h"

#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::View;

namespace {

// The divisor is a floating-point number on purpose: 46 / 255.0 is about 0.18, while integer
// division would give 0.
const Color kVistarollBlue = Color::colorWithRedGreenBlueAlpha(46 / 255.0, 136 / 255.0, 252 / 255.0, 1);

std::shared_ptr<platform::ui::Image> vistarollImage(const std::string& name) {
  return platform::ui::Image::imageNamed(name);
}

}  // namespace

// The same delegate is stored in vistarollDelegate_, for the send and original-size reports, and
// passed on through setDelegate. The parameter is weak, so the caller keeps the delegate alive.
std::shared_ptr<Vistaroll> Vistaroll::initWithDelegate(std::weak_ptr<VistarollDelegate> delegate) {
  auto browser = std::make_shared<Vistaroll>();
  browser->vistarollDelegate_ = delegate;
  browser->setDelegate(delegate);
  return browser;
}

// Pairs with the observer that viewDidLoad registers under this same pointer.
Vistaroll::~Vistaroll() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Divides by 1024 until the value is at most 1024 or the units run out, then prints it without
// decimals. 328704 bytes become 321 after one step, so "321KB"; exactly 1024 is not above the
// limit and stays "1024bytes". Negative input counts as 0, and anything beyond TB stays in TB.
std::string Vistaroll::imageSizeText(long long bytes) {
  static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(std::max(0LL, bytes));
  size_t unit = 0;
  while (value > 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.f%s", value, kUnits[unit]);
  return buffer;
}

// The base class loads first, then the widgets are built, and only then does reloadData run,
// because the overrides below write into those widgets. Frames come from the screen bounds at load
// time: on a 375 by 667 screen the toolbar starts at y 623 and the send button at x 305.
void Vistaroll::viewDidLoad() {
  PhotoBrowser::viewDidLoad();
  const auto screen = platform::ui::Screen::mainScreen().bounds();
  const double W = screen.size.width, H = screen.size.height;
  auto self = std::static_pointer_cast<Vistaroll>(sharedController());

  buttonImageCheckbox_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  buttonImageCheckbox_->setFrame({15, H - 31, 18, 18});
  buttonImageCheckbox_->setImageForState(vistarollImage("Common.bundle/Images/image_picker_original_uncheck"),
                                         platform::ui::kControlStateNormal);
  buttonImageCheckbox_->setImageForState(vistarollImage("Common.bundle/Images/image_picker_original_check"),
                                         platform::ui::kControlStateSelected);
  // An invisible 120 by 44 touch area over the small checkbox and most of its label. It alone
  // carries the tap handler; buttonImageCheckbox_ only shows the state.
  buttonImageCheckboxLarger_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  buttonImageCheckboxLarger_->setFrame({15, H - 44, 120, 44});
  buttonImageCheckboxLarger_->addTargetActionForControlEvents(self, &Vistaroll::buttonCheckboxPressed,
                                                              platform::ui::kControlEventTouchUpInside, "buttonCheckboxPressed:");
  // With the checkbox at x 15 and 18 wide, the label starts at 41.
  const double labelX = buttonImageCheckbox_->frame().origin.x + buttonImageCheckbox_->frame().size.width + 8;
  labelImageSize_ = Label::initWithFrame({labelX, H - 44, 100, 44});
  labelImageSize_->setBackgroundColor(Color::clearColor());
  labelImageSize_->setTextColor(Color::whiteColor());
  labelImageSize_->setFont(Font::systemFontOfSize(13));
  labelImageSize_->setText("原图(321KB)");

  buttonSend_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  buttonSend_->setFrame({W - 70, H - 43, 70, 44});
  buttonSend_->setTitleForState(std::string(kSend), platform::ui::kControlStateNormal);
  buttonSend_->titleLabel()->setFont(Font::boldSystemFontOfSize(16));
  buttonSend_->setTitleColorForState(kVistarollBlue, platform::ui::kControlStateNormal);
  buttonSend_->addTargetActionForControlEvents(self, &Vistaroll::buttonSendPresssed, platform::ui::kControlEventTouchUpInside,
                                               "buttonSendPresssed:");
  buttonSendSum_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  buttonSendSum_->setFrame({W - 75, H - 30.5, 18, 18});
  buttonSendSum_->setTitleForState(std::string("0"), platform::ui::kControlStateNormal);
  buttonSendSum_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  buttonSendSum_->titleLabel()->setFont(Font::systemFontOfSize(12));
  buttonSendSum_->setTitleEdgeInsets({1, 1, 0, 0});
  buttonSendSum_->setBackgroundImageForState(vistarollImage("Common.bundle/Images/image_picker_sum_bg"),
                                             platform::ui::kControlStateNormal);

  viewToolbarBG_ = View::initWithFrame({0, H - 44, W, 44});
  // White level 0 means black, here at 80 percent opacity.
  viewToolbarBG_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.8));
  viewNavigationBarBG_ = View::initWithFrame({0, 0, W, 64});
  viewNavigationBarBG_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.7));

  buttonBack_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  buttonBack_->setFrame({0, 20, 56, 44});
  buttonBack_->setImageForState(vistarollImage("Common.bundle/Images/photos_back_btn_bg.png"), platform::ui::kControlStateNormal);
  buttonBack_->setImageForState(vistarollImage("Common.bundle/Images/photos_back_btn_bg_hl.png"),
                                platform::ui::kControlStateHighlighted);
  buttonBack_->addTargetActionForControlEvents(self, &Vistaroll::goBack, platform::ui::kControlEventTouchUpInside, "back");

  labelTitle_ = Label::initWithFrame({W / 2 - 50, 20, 100, 44});
  labelTitle_->setBackgroundColor(Color::clearColor());
  labelTitle_->setTextColor(Color::whiteColor());
  labelTitle_->setFont(Font::systemFontOfSize(18));
  labelTitle_->setTextAlignment(platform::ui::TextAlignment::Center);

  // Later subviews lie in front, so the bar backgrounds come first and the large touch area comes
  // after the checkbox and the label it must cover.
  for (const std::shared_ptr<View>& v :
       std::initializer_list<std::shared_ptr<View>>{viewNavigationBarBG_, viewToolbarBG_, buttonSendSum_, buttonSend_,
                                                    buttonBack_, buttonImageCheckbox_, labelImageSize_,
                                                    buttonImageCheckboxLarger_, labelTitle_})
    view()->addSubview(v);

  // selectedButton_ exists only with this flag set, which is why the other methods test it for
  // null.
  if (displaySelectionButtons) {
    selectedButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
    selectedButton_->setImageForState(vistarollImage("choose-circle-o"), platform::ui::kControlStateNormal);
    selectedButton_->setImageForState(vistarollImage("choose_circle_n"), platform::ui::kControlStateSelected);
    selectedButton_->setAdjustsImageWhenHighlighted(false);
    selectedButton_->setFrame({W - 50, 22, 45, 45});
    selectedButton_->setImageEdgeInsets({12, 12, 12, 12});
    selectedButton_->addTargetActionForControlEvents(self, &Vistaroll::selectedButtonTapped,
                                                     platform::ui::kControlEventTouchUpInside, "selectedButtonTapped:");
    view()->addSubview(selectedButton_);
  }

  // A photo may finish loading after the browser is gone, so the handler holds it weakly. A loaded
  // photo can change the size shown.
  std::weak_ptr<Vistaroll> weak = self;
  platform::NotificationCenter::defaultCenter().addObserverOnMainQueue(
      this, platform::media::kPhotoBrowserPhotoLoadedNotification, {}, [weak](const platform::Notification&) {
        if (auto browser = weak.lock()) browser->updateImageSize();
      });

  reloadData();
  // A new checkbox is unselected, so a press happens only when bOriginal is true. Going through
  // the handler also informs the delegate and, outside single-photo mode, selects the current
  // photo if it is not selected yet.
  if (buttonImageCheckbox_->isSelected() != bOriginal) buttonCheckboxPressed();
  updateImageSize();
  if (bSinlgePhotoMode) {
    // The button is made transparent rather than removed, so the code that reads or updates it
    // goes on working.
    if (selectedButton_) selectedButton_->setAlpha(0);
    updateButtonSendSum();
  }
}

// The preview's own top bar takes the navigation bar's place (the browser
// shows the bar again when it goes).
void Vistaroll::viewWillAppear(bool animated) {
  PhotoBrowser::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(true, false);
}

void Vistaroll::goBack() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void Vistaroll::performLayout() {
  PhotoBrowser::performLayout();
  updateButtonSendSum();
}

// The base class runs first so that its toolbar can be hidden afterwards. The index counts from 0,
// so index 2 of 9 photos reads "3 / 9"; with no photos the title is empty.
void Vistaroll::updateNavigation() {
  PhotoBrowser::updateNavigation();
  // The bars of the preview replace the browser's own toolbar and title.
  if (toolbar()) toolbar()->setHidden(true);
  const unsigned n = numberOfPhotos();
  if (labelTitle_) labelTitle_->setText(n ? std::to_string(currentIndex() + 1) + " / " + std::to_string(n) : "");
  if (selectedButton_) selectedButton_->setSelected(isPhotoSelectedAtIndex(currentIndex()));
}

// Each true adds 1, so {true, false, true} gives 2.
int Vistaroll::selectedCount() const {
  int count = 0;
  for (bool s : selections) count += s;
  return count;
}

// The null check lets a layout pass run before viewDidLoad has made the badge. At 0 the badge is
// hidden.
void Vistaroll::updateButtonSendSum() {
  if (!buttonSendSum_) return;
  const int count = selectedCount();
  buttonSendSum_->setTitleForState(std::to_string(count), platform::ui::kControlStateNormal);
  buttonSendSum_->setHidden(count == 0);
}

// Shows the plain label when the original size is off, a zero size when the photo has no image
// yet, and otherwise starts a measurement. Every path raises sizeTicket_, so a measurement begun
// earlier for another photo or state can no longer write to the label. Until the new result
// arrives the previous text stays.
void Vistaroll::updateImageSize() {
  if (!labelImageSize_) return;
  if (selectedButton_) selectedButton_->setSelected(isPhotoSelectedAtIndex(currentIndex()));
  if (!buttonImageCheckbox_->isSelected()) {
    ++sizeTicket_;
    labelImageSize_->setText(kOriginal);
    return;
  }
  auto photo = photoAtIndex(currentIndex());
  auto image = photo ? photo->image : nullptr;
  if (!image) {
    ++sizeTicket_;
    labelImageSize_->setText(platform::format(kOriginalWithSize, {imageSizeText(0)}));
    return;
  }
  // Encoding a camera photo takes longer than a turn: it runs off main.
  const unsigned ticket = ++sizeTicket_;
  // Counts measurements still under way. The result lowers it back on the main queue, before the
  // ticket test, so outdated results are counted off too.
  ++pendingSizes_;
  std::weak_ptr<Vistaroll> weak = std::static_pointer_cast<Vistaroll>(sharedController());
  platform::dispatch::globalQueue().async([weak, image, ticket] {
    // The size shown is that of a fresh JPEG encoding at quality 1.0, not of the stored file. A
    // failed encoding counts as 0 bytes.
    auto jpeg = platform::ui::JPEGRepresentation(image, 1.0);
    const long long bytes = jpeg ? static_cast<long long>(jpeg->length()) : 0;
    platform::dispatch::mainQueue().async([weak, bytes, ticket] {
      auto browser = weak.lock();
      if (!browser) return;
      --browser->pendingSizes_;
      // If the user swipes from photo A to photo B while A is being measured, B's call has raised
      // the ticket and A's result is dropped here. The checkbox is tested again because it may
      // have been switched off meanwhile.
      if (ticket != browser->sizeTicket_ || !browser->buttonImageCheckbox_->isSelected()) return;
      browser->labelImageSize_->setText(platform::format(kOriginalWithSize, {imageSizeText(bytes)}));
    });
  });
}

// Asking for the original size implies wanting the photo, so switching it on first selects the
// current photo. This must come before the toggle, as the test reads the checkbox's old state.
// Switching it off leaves the selection alone.
void Vistaroll::buttonCheckboxPressed() {
  if (!bSinlgePhotoMode && !buttonImageCheckbox_->isSelected() && selectedButton_ && !selectedButton_->isSelected())
    selectedButtonTapped();
  buttonImageCheckbox_->setSelected(!buttonImageCheckbox_->isSelected());
  if (auto d = vistarollDelegate()) d->photoBrowserDidChangeOriginalStates(*this, buttonImageCheckbox_->isSelected());
  updateImageSize();
}

void Vistaroll::selectedButtonTapped() {
  if (!selectedButton_) return;
  // Only adding a photo is limited: at kMostSelected chosen photos another one is refused with a
  // message, while a selected photo can still be taken out.
  if (!selectedButton_->isSelected() && selectedCount() > kMostSelected - 1) {
    QZErrorDisplayView::showErrorMessageInView(kTooMany, view());
    return;
  }
  selectedButton_->setSelected(!selectedButton_->isSelected());
  const unsigned index = currentIndex();
  if (!pageDisplayedAtIndex(index) || index >= selections.size()) return;
  selections[index] = !selections[index];
  // The badge counts selections, so it is refreshed after the flag above has changed.
  updateButtonSendSum();
  setPhotoSelectedAtIndex(index, selectedButton_->isSelected());
}

// With nothing selected the tap has no effect. Otherwise the delegate is told first, and the
// progress display then goes over the whole view.
void Vistaroll::buttonSendPresssed() {
  if (selectedCount() == 0) return;
  if (auto d = vistarollDelegate()) d->photoBrowserDidPressSendButton(*this);
  auto hud = platform::ui::ProgressHud::initWithView(view());
  view()->addSubview(hud);
  hud->show(true);
}
