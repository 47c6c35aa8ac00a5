/*
 * Builds an alert panel over a black backdrop, shows it through QZPopUpWindow and reports the
 * user's choice to a weakly held delegate. The factories create the object before its subviews,
 * since build() needs a shared pointer to the alert for the table and the Cancel button. The list
 * is fed from buttons_, and each row's index travels in its button's tag until the tap turns it
 * back into an index. Both kinds of tap start the dismiss animation first and then call the
 * delegate; the teardown follows on a later turn of the main queue, once the animation has
 * stopped.
 */
#include "dazarur_common/Classes/Views/QZAlertView2.h"

#include "dazarur_common/Classes/View/QZPopUpWindow.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/TableViewCell.h"

using namespace platform::ui;

namespace {

// Maps a grey level of 0 to 255 onto the 0 to 1 scale of Color, fully opaque: 237 gives about
// 0.93, the light panel, and 62 about 0.24, the dark message text.
Color alertView2Grey(double n) { return Color::colorWithWhiteAlpha(n / 255, 1); }

// The dismiss animation's delegate; it holds the alert weakly so the running
// animation does not keep the alert alive, and hands the end to the next
// turn, since the end removes the animation that is being stopped.
class DismissListener : public AnimationDelegate {
 public:
  explicit DismissListener(std::weak_ptr<QZAlertView2> alert) : alert_(std::move(alert)) {}
  void animationDidStopFinished(Animation&, bool finished) override {
    // Only the weak pointer and the flag are captured, so an alert released before the block runs
    // is skipped and its teardown is not called from here.
    platform::dispatch::mainQueue().async([alert = alert_, finished] {
      if (auto a = alert.lock()) a->animationDidStopFinished(finished);
    });
  }

 private:
  std::weak_ptr<QZAlertView2> alert_;
};

}  // namespace

std::shared_ptr<QZAlertView2> QZAlertView2::init() {
  auto a = std::make_shared<QZAlertView2>();
  // build() must run after make_shared has finished: it asks for a shared pointer to the object,
  // which does not exist yet inside a constructor.
  a->build();
  return a;
}

std::shared_ptr<QZAlertView2> QZAlertView2::initWithTitleMessageDelegateButtons(const std::string& title,
                                                                               const std::string& message,
                                                                               std::weak_ptr<QZAlertView2Delegate> d,
                                                                               std::vector<std::string> buttons) {
  auto a = init();
  a->titleLabel_->setText(title);
  a->msgLabel_->setText(message);
  a->delegate_ = std::move(d);
  a->buttons_ = std::move(buttons);
  // A row is half the table's height, so two rows fill it exactly and need no scrolling. A third
  // button makes the content one and a half times as high, and scrolling stays on.
  if (a->buttons_.size() <= 2) a->buttonTableView_->setScrollEnabled(false);
  // The table got its data source in build(), when buttons_ was still empty, so it has to ask
  // again now that the titles are in place.
  a->buttonTableView_->reloadData();
  return a;
}

void QZAlertView2::build() {
  auto self = selfAs<QZAlertView2>();
  bgView_ = View::init();
  bgView_->setBackgroundColor(Color::blackColor());
  addSubview(bgView_);
  mainView_ = View::init();
  mainView_->layer()->setCornerRadius(5);
  mainView_->setClipsToBounds(true);
  mainView_->setBackgroundColor(alertView2Grey(237));
  addSubview(mainView_);

  titleLabel_ = Label::init();
  titleLabel_->setBackgroundColor(Color::clearColor());
  titleLabel_->setFont(Font::systemFontOfSize(19));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  mainView_->addSubview(titleLabel_);

  msgLabel_ = Label::init();
  msgLabel_->setBackgroundColor(Color::clearColor());
  msgLabel_->setFont(Font::systemFontOfSize(16));
  msgLabel_->setTextColor(alertView2Grey(62));
  msgLabel_->setNumberOfLines(0);
  msgLabel_->setTextAlignment(TextAlignment::Center);
  mainView_->addSubview(msgLabel_);

  buttonTableView_ = TableView::initWithFrame({});
  buttonTableView_->setBackgroundColor(Color::clearColor());
  buttonTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  // Both pointers share ownership with self but point at the matching base class part of this
  // object, so no separate adapter object is needed for either role.
  buttonTableView_->setDataSource(std::shared_ptr<TableViewDataSource>(self, static_cast<TableViewDataSource*>(this)));
  buttonTableView_->setTableDelegate(std::shared_ptr<TableViewDelegate>(self, static_cast<TableViewDelegate*>(this)));
  mainView_->addSubview(buttonTableView_);

  lineLabel_ = Label::init();
  lineLabel_->setBackgroundColor(alertView2Grey(203));
  mainView_->addSubview(lineLabel_);

  cancelButton_ = Button::buttonWithType(ButtonType::Custom);
  cancelButton_->setTitleForState(kCancelTitle, kControlStateNormal);
  cancelButton_->setTitleColorForState(alertView2Grey(109), kControlStateNormal);
  cancelButton_->layer()->setBorderColor(alertView2Grey(203));
  cancelButton_->layer()->setBorderWidth(1);
  cancelButton_->layer()->setCornerRadius(5);
  cancelButton_->setClipsToBounds(true);
  cancelButton_->addTargetActionForControlEvents(self, &QZAlertView2::cancelAction, kControlEventTouchUpInside,
                                                 "cancelAction:");
  mainView_->addSubview(cancelButton_);
}

// Keeps the given window until the teardown, which receives it together with the alert's own
// window. The frames of the backdrop and the panel are set in layoutSubviews, not here.
void QZAlertView2::showInwindow(std::shared_ptr<Window> window) {
  oldKeyWindow_ = std::move(window);
  alertWindow_ = QZPopUpWindow::present(sharedView(), bgView_, mainView_);
}

void QZAlertView2::layoutSubviews() {
  Rect f = frame();
  double W = f.width(), H = f.height();
  bgView_->setFrame(bounds());
  // The panel leaves 25 points on each side, and its top is worked out from its width. In a 320 by
  // 480 view P is 270, so the panel starts at (480 - 270) / 2 - 20 = 85 and is 280 high.
  double P = W - 50;
  mainView_->setFrame({25, (H - P) / 2 - 20, P, kPanelHeight});
  // An empty title takes no room and the message moves up to 20. The table then runs from 80 to
  // 190, above the line at 200 and the Cancel button at 220.
  if (!titleLabel_->text().empty()) {
    titleLabel_->setFrame({10, 20, P - 20, 40});
    msgLabel_->setFrame({15, titleLabel_->frame().maxY() + 20, P - 30, 40});
  } else {
    titleLabel_->setFrame({});
    msgLabel_->setFrame({15, 20, P - 30, 40});
  }
  // The old size is kept to tell a real change from a repeated layout pass. In a 320 wide view the
  // first pass goes from nothing to 240 by 110 and reloads; later passes at the same width leave
  // the rows alone.
  Size before = buttonTableView_->frame().size;
  buttonTableView_->setFrame({15, msgLabel_->frame().maxY() + 20, P - 30, 110});
  // Rows are half the table's height: they are measured again once it has one.
  if (buttonTableView_->frame().size != before) buttonTableView_->reloadData();
  lineLabel_->setFrame({0, kPanelHeight - 80, P, 1});
  cancelButton_->setFrame({10, kPanelHeight - 60, P - 20, 40});
}

int QZAlertView2::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(buttons_.size()); }

// Gives 55 for the 110 high table, and 0 while the table has no frame yet, which is why
// layoutSubviews reloads after sizing it.
std::optional<double> QZAlertView2::tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath&) {
  return table.bounds().height() / 2;
}

std::shared_ptr<TableViewCell> QZAlertView2::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clearColor());
  }
  // The tag carries the row to buttonClicked, which subtracts the same base: row 2 is tagged 102
  // and comes back as index 2.
  int tag = kButtonTagBase + path.row;
  // A reused cell may already hold the button for this row; it is then updated in place instead of
  // a second one being laid over it.
  auto button = std::dynamic_pointer_cast<Button>(cell->contentView()->viewWithTag(tag));
  if (!button) button = Button::buttonWithType(ButtonType::Custom);
  button->setTag(tag);
  button->setFrame({0, (cell->frame().height() - 40) / 2, table.bounds().width(), 40});
  button->setTitleForState(buttons_[path.row], kControlStateNormal);
  button->setBackgroundImageForState(Image::imageNamed(kButtonImageName), kControlStateNormal);
  button->layer()->setCornerRadius(5);
  button->setClipsToBounds(true);
  button->titleLabel()->setFont(Font::systemFontOfSize(15));
  // A button found in a reused cell already has this target. Removing it by the same name and
  // event before adding it again keeps a single registration, so one tap gives one call.
  button->removeTargetActionForControlEvents(this, "buttonClicked:", kControlEventTouchUpInside);
  button->addTargetActionForControlEvents(selfAs<QZAlertView2>(), &QZAlertView2::buttonClicked,
                                          kControlEventTouchUpInside, "buttonClicked:");
  cell->contentView()->addSubview(button);
  return cell;
}

void QZAlertView2::dismiss() {
  QZPopUpWindow::dismiss(bgView_, mainView_, std::make_shared<DismissListener>(selfAs<QZAlertView2>()));
}

void QZAlertView2::cancelAction() {
  // The delegate may drop its last reference to the alert during the call; this local one keeps
  // the object valid until the method returns.
  auto keep = selfAs<QZAlertView2>();
  dismiss();
  if (auto d = delegate()) d->alertViewCancel(*this);
}

void QZAlertView2::buttonClicked(Control& button) {
  auto keep = selfAs<QZAlertView2>();
  int index = button.tag() - kButtonTagBase;
  // Starting the dismissal before telling the delegate is sound because the teardown is queued
  // rather than run at once: the delegate still receives an alert with its views and windows in
  // place.
  dismiss();
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}

// Runs the teardown whether the animation completed or was cut short, so the flag is ignored. The
// local reference keeps the alert alive while its views and windows are taken apart.
void QZAlertView2::animationDidStopFinished(bool) {
  auto keep = selfAs<QZAlertView2>();
  QZPopUpWindow::tearDown(keep, bgView_, mainView_, oldKeyWindow_, alertWindow_);
}
