/*
 * Lays out the about screen by hand, placing name, motto and table from the frame of the element
 * above, and acts as data source and delegate of its own table of three rows. Row 0 shows the
 * version, row 1 pushes the animated guide and row 2 asks the app delegate for a version check
 * when a network is there. The guide reports its end to animateGuidViewScrollToLast, which pops
 * it. Two values come in through setters: hasNewVersion_ decides whether row 2 gets a badge, and
 * versionUpdates_ supplies the address that an alert's button opens.
 */
#include "auth/QZAboutViewController.h"

#include "auth/QZCodeConfirmViewController.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "foundation/QZCommon.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "web/QZWebViewController.h"

using namespace platform::ui;

namespace {

std::string aboutLocalized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

// The format has to contain "%@": without it find() gives npos and replace() throws
// std::out_of_range. With the present constants the result is "iBrenx使用协议", used for the link and
// for the page it opens.
std::string aboutTermsTitle() {
  std::string title = QZAboutViewController::kTermsFormat;
  title.replace(title.find("%@"), 2, QZAboutViewController::kProductName);
  return title;
}

// One value serves for red, green and blue, so 0.24 is a dark grey and 0.43 a lighter one.
// sizeToFit() comes after text and font because it measures both; loadView centres the label by
// the width it leaves.
std::shared_ptr<Label> aboutLabel(const std::string& text, double size, double grey) {
  auto label = Label::init();
  label->setText(text);
  label->setFont(Font::systemFontOfSize(size));
  label->setTextColor(Color(grey, grey, grey));
  label->setBackgroundColor(Color::clearColor());
  label->sizeToFit();
  return label;
}

// The line covers the last point of a 44-point row: 43 + 1 = 44. Its height of 1 is also the mark
// by which tableViewCellForRowAtIndexPath finds and removes old lines, so a thicker line needs a
// change there too.
void aboutBottomLine(TableViewCell& cell) {
  auto line = View::initWithFrame({0, 43, Screen::mainScreen().bounds().width(), 1});
  line->setBackgroundColor(Color(0.8, 0.8, 0.8));
  line->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  cell.contentView()->addSubview(line);
}

}  // namespace

// Uses new because the constructor is protected, which std::make_shared could not reach.
std::shared_ptr<QZAboutViewController> QZAboutViewController::init() {
  return std::shared_ptr<QZAboutViewController>(new QZAboutViewController);
}

// Passes the raw pointer since self() is of no use here: once the destructor runs, no shared_ptr
// to the object can be made.
QZAboutViewController::~QZAboutViewController() { CommenMethod::removeCheckVesionFinishNotification(this); }

std::shared_ptr<QZAboutViewController> QZAboutViewController::self() {
  return std::static_pointer_cast<QZAboutViewController>(sharedController());
}

bool QZAboutViewController::isEnableWIFI() {
  return platform::net::Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus() !=
         platform::net::NotReachable;
}

// Asks for any route to the internet, whatever carries it, so a working Wi-Fi connection makes
// this true as well. The version check joins it with isEnableWIFI() by "or".
bool QZAboutViewController::isEnable3G() {
  return platform::net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
         platform::net::NotReachable;
}

// Supplies the root view itself and so does not call the base version. The order matters further
// down: each frame is computed from one that is already set.
void QZAboutViewController::loadView() {
  QZEventAnalysis::event("settings_about_open");
  const Rect screen = Screen::mainScreen().bounds();
  auto root = View::initWithFrame(screen);
  root->setBackgroundColor(Color::whiteColor());
  setView(root);

  auto background = ImageView::initWithImage(Image::imageNamed("about_bg_v3.png"));
  Rect frame = background->frame();
  // Puts the picture's lower edge on the screen's: a picture 200 high on a screen of 480 starts at
  // 280. The flexible top margin keeps it there when the view's height changes.
  frame.origin = {0, screen.height() - frame.height()};
  background->setFrame(frame);
  background->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
  root->addSubview(background);

  auto logo = ImageView::initWithImage(Image::imageNamed("about_logo_v3.png"));
  // Shrinks the logo to four fifths and centres it by the reduced width. A picture of 100 by 50
  // becomes 80 by 40 and starts at x = 120 on a screen 320 wide.
  const Size logoSize{logo->frame().width() * 0.8, logo->frame().height() * 0.8};
  logo->setFrame({(screen.width() - logoSize.width) / 2, 5, logoSize.width, logoSize.height});
  logo->setContentMode(ContentMode::ScaleAspectFit);
  root->addSubview(logo);

  auto name = aboutLabel(kProductName, 18, 0.24);
  name->setFrame({(screen.width() - name->frame().width()) / 2, logo->frame().maxY() + 10, name->frame().width(),
                  name->frame().height()});
  root->addSubview(name);
  auto motto = aboutLabel(kMotto, 14, 0.43);
  motto->setFrame({(screen.width() - motto->frame().width()) / 2, name->frame().maxY() + 2, motto->frame().width(),
                   motto->frame().height()});
  root->addSubview(motto);

  tableView_ = TableView::initWithFrameStyle({0, motto->frame().maxY() + 15, screen.width(), kTableHeight},
                                             TableViewStyle::Plain);
  // The table has a fixed height made for its three rows, so there is nothing to scroll to.
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
  root->addSubview(tableView_);

  // The terms of use: centred, its bottom 46 points above the view's.
  agreementButton_ = QZUnderLineButton::initWithFrame({});
  agreementButton_->setTitleForState(aboutTermsTitle(), kControlStateNormal);
  const Color blue(0.1, 0.52, 1.0);
  agreementButton_->setTitleColorForState(blue, kControlStateNormal);
  agreementButton_->setUnderLineColor(blue);
  agreementButton_->setLineSpace(2);
  agreementButton_->titleLabel()->setFont(Font::systemFontOfSize(10));
  // Comes after title, line space and font so that the measured size includes them. A link of 100
  // by 14 on a 320 by 480 screen then lands at x = 110 and y = 480 - 46 - 14 = 420.
  agreementButton_->sizeToFit();
  const Size linkSize = agreementButton_->frame().size;
  agreementButton_->setFrame(
      {(screen.width() - linkSize.width) / 2, screen.height() - 46 - linkSize.height, linkSize.width, linkSize.height});
  // Flexible margins on the left and right keep the link centred when the width changes; the
  // flexible top keeps its distance from the bottom.
  agreementButton_->setAutoresizingMask(kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleLeftMargin |
                                        kAutoresizingFlexibleRightMargin);
  agreementButton_->addTargetActionForControlEvents(self(), &QZAboutViewController::agreementPage,
                                                    kControlEventTouchUpInside, "agreementPage:");
  root->addSubview(agreementButton_);
}

void QZAboutViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(kTitle);
  // The controller owns the navigation item, which holds the button and its closure. A strong
  // capture would close a circle and keep the screen alive for good, so the closure locks a weak
  // pointer and does nothing once the screen is gone.
  std::weak_ptr<QZAboutViewController> weak = self();
  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
    auto s = weak.lock();
    if (auto nav = s ? s->navigationController() : nullptr) nav->popViewControllerAnimated(true);
  }));
}

// All rows share one cell identifier, so a dequeued cell may have served another row. What is
// equal for all rows is set once on creation; texts, selection style, line and badge are settled
// on each call.
std::shared_ptr<TableViewCell> QZAboutViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, kCellIdentifier);
    cell->textLabel()->setTextColor(Color(0.39, 0.39, 0.39));
    cell->textLabel()->setBackgroundColor(Color::clearColor());
    cell->detailTextLabel()->setFont(Font::systemFontOfSize(14));
    cell->detailTextLabel()->setTextColor(Color(0.64, 0.64, 0.64));
    cell->detailTextLabel()->setBackgroundColor(Color::clearColor());
    cell->setAccessoryType(TableViewCellAccessoryType::None);
  }
  // A reused cell carries the last row's marks away.
  for (auto& sub : cell->contentView()->subviews())
    if (sub->tag() != kBadgeTag && sub != cell->textLabel() && sub != cell->detailTextLabel() &&
        sub->frame().height() == 1)
      sub->removeFromSuperview();
  // Only row 0 fills this text. Clearing it first keeps the version number from showing up in a
  // cell that moves to another row.
  cell->detailTextLabel()->setText("");
  switch (path.row) {
    case 0:
      cell->textLabel()->setText(aboutLocalized("VERSION"));
      cell->detailTextLabel()->setText(QZCommon::visibleClientVersion().value_or(""));
      // The badge belongs to the last row, and the clean-up loop above spares its tag, so a cell
      // that comes from that row has to lose it here.
      if (auto badge = cell->viewWithTag(kBadgeTag)) badge->removeFromSuperview();
      aboutBottomLine(*cell);
      cell->setSelectionStyle(TableViewCellSelectionStyle::None);
      break;
    case 1:
      cell->textLabel()->setText(kIntroRowTitle);
      if (auto badge = cell->viewWithTag(kBadgeTag)) badge->removeFromSuperview();
      aboutBottomLine(*cell);
      cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
      break;
    // Row 2, the last one. It draws no line under itself.
    default: {
      const std::string title = aboutLocalized("CHECK_NEW_VERSION");
      cell->textLabel()->setText(title);
      cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
      // The tag test keeps a reused cell that still has its badge from getting a second one on
      // top.
      if (hasNewVersion_ && !cell->viewWithTag(kBadgeTag)) {
        auto badge = ImageView::initWithImage(Image::imageNamed("icon_newVersion.png"));
        // Starts the badge 10 points after the width of the title, measured in bold 18 point: a
        // title 120 wide gives x = 130. In height it is centred in the 44-point row, so a badge 14
        // high sits at y = 15.
        const double x = TextMeasurer::sizeWithFont(title, Font::boldSystemFontOfSize(18)).width + 10;
        badge->setFrame({x, (44 - badge->frame().height()) / 2, badge->frame().width(), badge->frame().height()});
        badge->setTag(kBadgeTag);
        cell->contentView()->addSubview(badge);
      }
      break;
    }
  }
  return cell;
}

void QZAboutViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell, const IndexPath&) {
  cell.setBackgroundColor(Color(0.93, 0.93, 0.93));
}

// Takes the selection off first, so that the row is not left highlighted when the user returns
// from a pushed screen. Row 0 has no action.
void QZAboutViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  if (path.row == 1) {
    QZEventAnalysis::event("settings_newversionintroduction_open");
    auto guide = QZAnimateGuidViewController::initWithInApp(true);
    // Has to be set before the push. The guide drops its sixth page when it gets a delegate,
    // leaves the status bar visible only if it has one on appearing, and without one would end by
    // opening the timeline instead of returning here.
    guide->setDelegate(std::static_pointer_cast<QZAnimateGuidViewDelegate>(self()));
    guide->setTitle(kIntroRowTitle);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(guide, true);
  } else if (path.row == 2) {
    if (isEnable3G() || isEnableWIFI()) {
      DIVadovOduZedorida::getAppDelegate()->checkVersion(true);
      QZEventAnalysis::event("settings_about_checknewversion");
    } else {
      // The message is shown in the app's window and not in this controller's view.
      std::shared_ptr<View> window = DIVadovOduZedorida::getAppDelegate()->window();
      QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(
          window, aboutLocalized("NETWORK_ERROR_OVERTIME"), 0);
    }
  }
}

// Ignores both arguments: whatever way the guide ended, the top screen is popped, which takes the
// user back to the about screen.
void QZAboutViewController::animateGuidViewScrollToLast(QZAnimateGuidViewController&, bool) {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Does nothing for the cancel button, nor while no update has been set, so updateURL is read only
// from an existing object.
void QZAboutViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
  if (index == alert.cancelButtonIndex() || !versionUpdates_) return;
  QZCommon::openURLInApplication(versionUpdates_->updateURL);
}

void QZAboutViewController::agreementPage() {
  auto page = QZWebViewController::initWithUrlString(QZCodeConfirmViewController::termsURL());
  page->setTitle(aboutTermsTitle());
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(page, true);
}
