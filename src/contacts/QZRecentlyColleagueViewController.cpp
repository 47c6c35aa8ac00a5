/*
 * Builds the address book home by laying a fixed section over the people list of the base class.
 * When no search is running, section 0 holds the two fixed rows and the base's sections follow
 * from 1; during a search the fixed section vanishes and the table calls go to the base as they
 * are. Each table method therefore tests searching_ before it looks at the section. Long presses,
 * menu cancelling and search changes go through showToolBar, which posts a notification and
 * touches no bar itself.
 */
#include "contacts/QZRecentlyColleagueViewController.h"

#include "contacts/QZALLColleagueViewController.h"
#include "contacts/QZFavoriedColleagueViewController.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "web/QZAppViewCell.h"

using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

// The constructor is private and the helper's delegate is a shared pointer to the controller, so
// the delegate is set here, once the object is owned, and not during construction.
std::shared_ptr<QZRecentlyColleagueViewController> QZRecentlyColleagueViewController::initWithNibNameBundle() {
  auto c = std::shared_ptr<QZRecentlyColleagueViewController>(new QZRecentlyColleagueViewController);
  c->setUpScreen(Screen::Recently, kTitleKey);
  c->actionHelper_->setDelegate(std::static_pointer_cast<QZABPersonActionHelperDelegate>(c));
  return c;
}

void QZRecentlyColleagueViewController::viewDidLoad() {
  QZABColleagueListViewController::viewDidLoad();
  // The invite button appears just for an admin of a team community. A missing community means no
  // button, and the test runs at load, so a later change of community is not picked up here.
  auto community = QZManagerContext::globalManagerContext().communityManager().currentCommunity();
  if (community && community->isAdmin && community->communityType == QZCommunity::kTypeTeam) setRightItem();
}

void QZRecentlyColleagueViewController::setRightItem() {
  inviteButton_ = Button::buttonWithType(ButtonType::Custom);
  inviteButton_->setImageForState(JXImageUtil::imageNamed(kInviteImage), platform::ui::kControlStateNormal);
  inviteButton_->setImageForState(JXImageUtil::imageNamed(kInviteHighlightedImage), platform::ui::kControlStateHighlighted);
  inviteButton_->sizeToFit();
  // shared_from_this needs a controller that is already held by a shared_ptr, which
  // initWithNibNameBundle ensures.
  inviteButton_->addTargetActionForControlEvents(
      std::static_pointer_cast<QZRecentlyColleagueViewController>(shared_from_this()),
      &QZRecentlyColleagueViewController::invitePhoneContacts, platform::ui::kControlEventTouchUpInside,
      "invitePhoneContacts:");
  auto spacer = BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  // The first right item sits nearest the screen edge, so a spacer of negative width pulls the
  // button towards that edge: by 10 points when the version check for 7.0 holds, else by 5.
  spacer->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0f) ? -10 : -5);
  navigationItem()->setRightBarButtonItems({spacer, BarButtonItem::initWithCustomView(inviteButton_)});
}

void QZRecentlyColleagueViewController::tabBarSelectedOnce() {
  // The mask is zeroed first, so the tab change handler already finds it cleared.
  masks_[kRecentlyTab] = 0;
  _didChangeSelectedActionTab();
}

// The flag speaks of the menu or search, not of the tab bar: true announces that one of them is
// coming up, which is when the tab bar has to go.
void QZRecentlyColleagueViewController::showToolBar(bool show) {
  platform::NotificationCenter::defaultCenter().postNotification(show ? kModalViewShowNotification
                                                                      : kModalViewHideNotification);
}

void QZRecentlyColleagueViewController::cancleMenuClicked() {
  if (selectedTabIndex_ == kRecentlyTab) showToolBar(false);
}

void QZRecentlyColleagueViewController::didLongPressPerson(const std::shared_ptr<QZABPerson>& person,
                                                           const IndexPath& path) {
  // Section 1 is the first section of people below the fixed rows. During a search nothing is
  // posted here, because searchingStateWillChange has already announced it; the action menu opens
  // in either case.
  if (!searching_ && path.section == 1 && selectedTabIndex_ == kRecentlyTab) showToolBar(true);
  actionHelper_->showContactMainActionMenu(person);
}

int QZRecentlyColleagueViewController::numberOfSectionsInTableView(TableView& table) {
  const int persons = QZABColleagueListViewController::numberOfSectionsInTableView(table);
  // Must agree with displaySectionOfTableSection: with 1 section of people the table has 2, and
  // while searching it has 1.
  return searching_ ? persons : 1 + persons;
}

int QZRecentlyColleagueViewController::tableViewNumberOfRowsInSection(TableView& table, int section) {
  if (!searching_ && section == 0) return 2;
  return QZABColleagueListViewController::tableViewNumberOfRowsInSection(table, section);
}

std::shared_ptr<TableViewCell> QZRecentlyColleagueViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                                const IndexPath& path) {
  // Whatever is not a fixed row goes to the base with its path unchanged, still in table
  // numbering.
  if (searching_ || path.section != 0)
    return QZABColleagueListViewController::tableViewCellForRowAtIndexPath(table, path);
  auto cell = std::dynamic_pointer_cast<QZAppViewCell>(table.dequeueReusableCellWithIdentifier(kFixedCellIdentifier));
  if (!cell) {
    cell = QZAppViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kFixedCellIdentifier);
    // The cell's own icon view is emptied because a separate 48 point one is added below. In a row
    // of 60 points, a top of 6 leaves 6 below it as well. Tag 1 is how a reused cell finds that
    // view again.
    cell->iconImageView()->setImage(nullptr);
    auto icon = ImageView::initWithFrame({10, 6, 48, 48});
    icon->setTag(1);
    cell->contentView()->addSubview(icon);
    cell->textLabel()->setFont(Font::systemFontOfSize(17));
    auto selected = View::initWithFrame({});
    selected->setBackgroundColor(colorWithRGB(0x1A85FF));
    cell->setSelectedBackgroundView(selected);
  }
  // Icon and title are set on each pass, since a reused cell may have shown the other fixed row
  // before.
  const bool all = path.row == 0;
  if (auto icon = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(1)))
    icon->setImage(JXImageUtil::imageNamed(all ? kAllIcon : kFavoritedIcon));
  cell->textLabel()->setText(all ? kAllTitle : kFavoritedTitle);
  return cell;
}

std::optional<double> QZRecentlyColleagueViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  // Has to match the view built below: 24 points of label plus a 1 point line make 25. Other
  // sections get 0, and no view.
  return !searching_ && section == 1 ? 25 : 0;
}

std::shared_ptr<View> QZRecentlyColleagueViewController::tableViewViewForHeaderInSection(TableView&, int section) {
  if (searching_ || section != 1) return nullptr;
  const double W = view()->bounds().width();
  auto header = View::initWithFrame({0, 0, W, 25});
  header->setBackgroundColor(colorWithRGB(0xEDEDED));
  auto label = Label::initWithFrame({10, 0, W - 20, 24});
  label->setFont(Font::systemFontOfSize(14));
  label->setTextColor(colorWithRGB(0x6D6D6D));
  label->setBackgroundColor(Color::clearColor());
  label->setText(kFrequentTitle);
  header->addSubview(label);
  auto line = ImageView::initWithImage(JXImageUtil::imageNamed(kSeparatorImage));
  line->setFrame({0, 24, W, 1});
  header->addSubview(line);
  return header;
}

void QZRecentlyColleagueViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell,
                                                                                  const IndexPath&) {
  // The path is not looked at, so fixed rows and people get the same background.
  cell.setBackgroundColor(colorWithRGB(0xFAFAFA));
}

void QZRecentlyColleagueViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  if (searching_ || path.section != 0) {
    QZABColleagueListViewController::tableViewDidSelectRowAtIndexPath(table, path);
    return;
  }
  // Deselecting comes before the check for a navigation controller, so the highlight fades even
  // when there is nothing to push onto.
  table.deselectRowAtIndexPathAnimated(path, true);
  auto nav = navigationController();
  if (!nav) return;
  if (path.row == 0) nav->pushViewControllerAnimated(QZALLColleagueViewController::initWithNibNameBundle(), true);
  else nav->pushViewControllerAnimated(QZFavoriedColleagueViewController::initWithNibNameBundle(), true);
}
