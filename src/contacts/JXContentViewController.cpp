/*
 * Runs a list of persons under a search bar, switching between browsing and searching, sending
 * searches to the server and showing a background when there are no rows. The bar's editing events
 * drive the switch; the table height, back arrow and tab bar follow it. Server answers land in
 * displayContacts_, then the table is reloaded and the rows are counted through the data source
 * methods, so a subclass's overrides take part. viewDidLoad() creates the table and the bar, and
 * several methods check for their absence because they can be called earlier.
 */
#include "contacts/JXContentViewController.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/SimplePersonListDataModel.h"
#include "module/ModuleFrameLinks.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::ProgressHud;
using platform::ui::ProgressHudDelegate;
using platform::ui::ProgressHudMode;
using platform::ui::Rect;
using platform::ui::Screen;
using platform::ui::ScrollView;
using platform::ui::Size;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellSeparatorStyle;
using platform::ui::TableViewCellStyle;
using platform::ui::TableViewDataSource;
using platform::ui::TableViewDelegate;
using platform::ui::TableViewStyle;
using platform::ui::TextAlignment;
using platform::ui::View;
using platform::ui::kControlEventTouchUpInside;
using platform::ui::kControlStateHighlighted;
using platform::ui::kControlStateNormal;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXContentViewController> JXContentViewController::init() {
  // The constructor is protected, so std::make_shared could not call it.
  auto c = std::shared_ptr<JXContentViewController>(new JXContentViewController);
  c->isFromConversation_ = false;
  return c;
}

std::shared_ptr<JXContentViewController> JXContentViewController::initWithInitContents() {
  auto c = init();
  // init() creates a plain JXContentViewController, so this virtual call runs the base version.
  c->initContents();
  return c;
}

JXContentViewController::~JXContentViewController() = default;

std::shared_ptr<JXContentViewController> JXContentViewController::selfBase() {
  // shared_from_this() needs a shared_ptr that already owns the object, so this cannot be used in
  // a constructor or destructor.
  return std::static_pointer_cast<JXContentViewController>(shared_from_this());
}

void JXContentViewController::initialize() {
  // Puts the search switch back to its start when the view loads. canSearch_, isFromConversation_
  // and the contact lists are left alone, so a caller can set isFromConversation_ before that.
  state_ = kBrowsing;
  needsToLayoutTableView_ = true;
  initialized_ = searching_ = forceCancelled_ = false;
  favoritedContactsMask_ = 0;
  searchContactsMask_ = 0xF00;
}

void JXContentViewController::viewDidLoad() {
  view()->setBackgroundColor(colorWithRGB(0xF0F0F0));
  initialize();
  const Rect screen = Screen::mainScreen().bounds();
  // Under the status bar, the navigation bar and the search bar, above the tab bar.
  tableView_ = TableView::initWithFrameStyle({0, 44, screen.width(), screen.height() - 20 - 49 - 44 - 44},
                                             TableViewStyle::Plain);
  tableView_->setBackgroundColor(colorWithRGB(0xF0F0F0));
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setRowHeight(59);
  // The same object serves as data source, table delegate and search bar delegate; the casts pick
  // the interface and share ownership with the original pointer.
  auto self = selfBase();
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  view()->addSubview(tableView_);

  qzSearchBar_ = QZSearchBar::initWithFrame({0, 0, screen.width(), 44});
  qzSearchBar_->setShowsCancelButton(false);
  qzSearchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(self));
  const bool seven = UIDevice_Additions::isAboveiOSVersion(7.0);
  qzSearchBar_->setPlaceHolder(std::string(kPlaceholder) + std::string(seven ? kPlaceholderSpaces : 1, ' '));
  view()->addSubview(qzSearchBar_);
}

void JXContentViewController::viewWillAppear(bool) { reloadContents(); }

void JXContentViewController::viewDidAppear(bool) {
  // Saved once, while the screen's own buttons are in place, so that a later appearance during a
  // search does not save the back arrow as the original.
  if (!leftBarItems_) leftBarItems_ = navigationItem()->leftBarButtonItems();
}

void JXContentViewController::initContents() { contents_.clear(); }

void JXContentViewController::reloadContents() {
  // The contents are renewed before the table asks for rows. Before viewDidLoad() there is no
  // table and only the contents change.
  initContents();
  if (tableView_) tableView_->reloadData();
}

std::shared_ptr<TableViewCell> JXContentViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath&) {
  auto cell = table.dequeueReusableCellWithIdentifier(kPlainCellIdentifier);
  if (!cell) cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kPlainCellIdentifier);
  return cell;
}

void JXContentViewController::scrollViewWillBeginDragging(ScrollView&) { _searchBarResignFirstResponder(); }

// ---- searching ----

void JXContentViewController::searchBarTextDidBeginEditing(QZSearchBar& bar) {
  searchBarDidBeginEditingAction();
  // A bar that still holds text enters searching above but gets no mask, so the answers already
  // listed stay visible, and no new search event is counted.
  if (!bar.text().empty()) return;
  QZEventAnalysis::event(kSearchEvent);
  _maskViewWithVisible(true);
  // Held weakly so that a pending setup does not keep a closed screen alive; both callbacks do
  // nothing once it is gone.
  std::weak_ptr<JXContentViewController> weak = selfBase();
  T9::sharedInstance()->firstInitialInitFinished(
      [weak](bool waiting) {
        if (auto self = weak.lock(); self && waiting) self->toast(kWaitingText);
      },
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->canSearch_ = true;
        self->toastClose();
      });
}

void JXContentViewController::searchBarDidBeginEditingAction() {
  // After a search the bar keeps its text and the screen stays searching, so tapping the bar again
  // comes here a second time. Without this return the table would grow twice.
  if (searching_) return;
  searching_ = true;
  state_ = kSearching;
  if (needsToLayoutTableView_ && tableView_) {
    Rect f = tableView_->frame();
    // The same amount is taken off in searchBarDidEndEditingAction(), so the two must stay paired:
    // a 411-point table grows to 461 and comes back to 411.
    tableView_->setFrame({f.minX(), f.minY(), f.width(), f.height() + kTableGrowth});
  }
  _setupCancelSearchingButton(true);
  if (!isFromConversation_)
    if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->hidesTabBarAnimated(true, false);
}

void JXContentViewController::searchBarDidEndEditingAction() {
  // Text left in the bar keeps the screen searching, so the answers remain after the keyboard
  // closes. Past this line the table is shrunk without a look at searching_, so callers must come
  // from a search.
  if (qzSearchBar_ && !qzSearchBar_->text().empty()) return;
  searching_ = false;
  state_ = kBrowsing;
  if (needsToLayoutTableView_ && tableView_) {
    Rect f = tableView_->frame();
    tableView_->setFrame({f.minX(), f.minY(), f.width(), f.height() - kTableGrowth});
  }
  _setupCancelSearchingButton(false);
  // Reloaded after state_ has changed, so data source methods that depend on the state answer for
  // browsing.
  if (tableView_) tableView_->reloadData();
  if (!isFromConversation_)
    if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->hidesTabBarAnimated(false, false);
}

void JXContentViewController::searchBarTextDidEndEditing(QZSearchBar&) {
  // Only a screen that was searching goes back to browsing.
  if (searching_) searchBarDidEndEditingAction();
  _maskViewWithVisible(false);
}

void JXContentViewController::searchBarCancelButtonClicked(QZSearchBar&) { _searchBarResignFirstResponder(); }

void JXContentViewController::searchBarSearchButtonClicked(QZSearchBar& bar) {
  // Sent before the editing ends. With text in the bar, the end of editing hides the mask but does
  // not leave the searching state.
  _searchObject(bar.text());
  _maskViewWithVisible(false);
  _searchBarResignFirstResponder();
}

void JXContentViewController::searchBarTextDidChange(QZSearchBar&, const std::string& text) {
  // Goes on only when the new text is empty while the bar still returns its earlier text; that
  // earlier text is what gets reported.
  if (!qzSearchBar_ || qzSearchBar_->text().empty() || !text.empty()) return;
  reportSearchKindOf(qzSearchBar_->text());
  // An emptied field shows the list again, not the answers to the text it
  // held; the next search shows its own answers.
  if (state_ != kSearching) return;
  displayContacts_.clear();
  // searching_ stays true here, so the taller table, the back arrow and the hidden tab bar remain
  // until the editing ends, and _searchObject() can return to kSearching.
  state_ = kBrowsing;
  if (tableView_) tableView_->reloadData();
  refreshTableViewFooterView();
}

void JXContentViewController::reportSearchKindOf(const std::string& text) {
  int kind = T9::calcSearchType(text);
  // Whatever is neither Hanzi nor a phone number is reported as pinyin.
  const char* type = kind == T9::kHanzi ? kTypeHanzi : kind == T9::kPhoneNumber ? kTypePhone : kTypePinyin;
  QZEventAnalysis::eventAttributes(kSearchTypeEvent, platform::Value{{kSearchTypeKey, type}});
}

void JXContentViewController::_setupCancelSearchingButton(bool searching) {
  if (!searching) {
    // The optional tells buttons never saved from a saved empty list; restoring an empty list
    // still removes the back arrow.
    if (leftBarItems_) navigationItem()->setLeftBarButtonItems(*leftBarItems_);
    return;
  }
  // Editing can begin before viewDidAppear() has saved the buttons, so they are saved here before
  // being replaced.
  if (!leftBarItems_) leftBarItems_ = navigationItem()->leftBarButtonItems();
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // A fixed space of negative width pulls the arrow that follows it towards the screen's edge.
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0) ? -15 : -5);
  auto back = Button::buttonWithType(ButtonType::Custom);
  auto image = JXImageUtil::imageNamed(kCancelImage);
  back->setImageForState(image, kControlStateNormal);
  back->setImageForState(image, kControlStateHighlighted);
  back->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
  back->sizeToFit();
  // The screen's navigation item holds the button and the button holds this action, so a strong
  // pointer would keep the screen alive in a cycle.
  std::weak_ptr<JXContentViewController> weak = selfBase();
  back->addActionForControlEvents(
      back, [weak](Control&) { if (auto self = weak.lock()) self->_shouldCancelSearch(); }, kControlEventTouchUpInside,
      "_shouldCancelSearch:");
  navigationItem()->setLeftBarButtonItems({space, BarButtonItem::initWithCustomView(back)});
}

void JXContentViewController::_shouldCancelSearch() {
  // Reported first, because the text is emptied below.
  if (qzSearchBar_ && !qzSearchBar_->text().empty()) reportSearchKindOf(qzSearchBar_->text());
  forceCancelled_ = true;
  displayContacts_.clear();
  // Emptied before the editing ends, since searchBarDidEndEditingAction() returns early while the
  // bar holds text.
  if (qzSearchBar_) qzSearchBar_->setText("");
  // Giving up the focus leads to searchBarTextDidEndEditing(), which goes back to browsing. A bar
  // without focus sends no such event, so the action is called directly; doing both would shrink
  // the table twice.
  if (qzSearchBar_ && qzSearchBar_->isFirstResponder()) qzSearchBar_->resignFirstResponder();
  else searchBarDidEndEditingAction();
}

// ---- the server search ----

void JXContentViewController::_searchObject(const std::string& text) {
  // The answer handler appends, so the earlier persons have to go first.
  displayContacts_.clear();
  // Emptying the field may have set the state to browsing during the same search; searching_ tells
  // that it is still going on.
  if (searching_) state_ = kSearching;
  getPersonSearchClient(text);
}

void JXContentViewController::getPersonSearchClient(const std::string& text) {
  // A client per search: an answer to an earlier one comes from a client
  // that is no longer the current one and is dropped.
  auto self = selfBase();
  personSearchClient_ = ContactClient::initWithTargetAction(
      self, puxAction(self, &JXContentViewController::getPersonSerchDidReceivedResult, "getPersonSerchDidReceived:result:"));
  personSearchClient_->personSearchWithWordBeginCount(text, 0, kSearchPageSize);
}

void JXContentViewController::getPersonSerchDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                              const PUXConnectResult& result) {
  // A failed answer, or one from a replaced client, leaves the list and the table as they are.
  if (!client || client != personSearchClient_ || client->hasError()) return;
  if (!result.envelope || !result.envelope->success() || !result.envelope->data().is_object()) return;
  auto list = SimplePersonListDataModel::initWithDictionary(result.envelope->data());
  // Null entries are skipped without counting towards the limit; from an emptied list, 120 valid
  // persons give the first 100.
  for (const auto& p : list->list())
    if (p && displayContacts_.size() < static_cast<size_t>(kSearchPageSize)) displayContacts_.push_back(p);
  if (tableView_) tableView_->reloadData();
  refreshTableViewFooterView();
}

// ---- the waiting notice ----

void JXContentViewController::toast(const std::string& text) {
  // Comes first because the notice is created inside the mask and placed by its height, so the
  // table must exist by now. For a 461-point mask the offset is -(461 - 70) / 2 = -195.5, which
  // moves the centre from 230.5 to 35.
  _maskViewWithVisible(true);
  if (!hud_) {
    hud_ = ProgressHud::initWithView(maskView_);
    hud_->setMode(ProgressHudMode::CustomView);
    hud_->setDelegate(std::static_pointer_cast<ProgressHudDelegate>(selfBase()));
    hud_->setRemoveFromSuperViewOnHide(true);
    maskView_->addSubview(hud_);
  }
  // Its centre 35 points below the mask's top.
  hud_->setYOffset(-(maskView_->frame().height() - 70) / 2);
  hud_->setLabelText(text);
  hud_->show(true);
}

void JXContentViewController::toastClose() {
  // Only starts the hiding; hudWasHidden() lets go of the notice afterwards. The mask stays, as
  // the bar may still be edited.
  if (hud_) hud_->hide(true);
}

void JXContentViewController::hudWasHidden(ProgressHud& hud) {
  // Compares addresses, so a late call from an earlier notice does not remove the current one.
  if (hud_.get() != &hud) return;
  hud_->removeFromSuperview();
  // Makes the next toast() build a new notice. This may release the last owner, so hud must not be
  // used after it.
  hud_.reset();
}

// ---- display and background ----

void JXContentViewController::_updateDisplayContactsReload(bool clear, bool reload) {
  // Without clear, the new sections are added behind the present ones. Browsing adds one section
  // per name group; searching adds a single section, even when it is empty.
  if (clear) displaySections_.clear();
  if (_isFavoritedContactsTab())
    displaySections_.insert(displaySections_.end(), defaultContacts_.begin(), defaultContacts_.end());
  else
    displaySections_.push_back(searchedContacts_);
  if (reload) {
    if (tableView_) tableView_->reloadData();
    refreshTableViewFooterView();
  }
}

int JXContentViewController::rowsInAllSections() {
  if (!tableView_) return 0;
  int rows = 0;
  // Both calls are virtual, so the sections and rows of a subclass are counted, not the base's
  // zero.
  const int sections = numberOfSectionsInTableView(*tableView_);
  for (int s = 0; s < sections; ++s) rows += tableViewNumberOfRowsInSection(*tableView_, s);
  return rows;
}

void JXContentViewController::refreshTableViewFooterView() {
  if (!tableView_) return;
  // No rows in any section, not only no sections: a list that keeps an empty
  // section for its results shows the background too.
  if (rowsInAllSections() == 0) setBackgroud();
  else tableView_->setBackgroundView(nullptr);
}

void JXContentViewController::setBackgroud() {
  auto background = noMatchBackgroundWithBounds(tableView_->bounds());
  // The label is found by its type among the direct subviews; with several labels the last one
  // would be kept.
  for (const auto& v : background->subviews())
    if (auto label = std::dynamic_pointer_cast<Label>(v)) promptInfoLabel_ = label;
  tableView_->setBackgroundView(background);
}

std::shared_ptr<View> JXContentViewController::noMatchBackgroundWithBounds(const Rect& bounds) {
  auto background = View::initWithFrame(bounds);
  background->setBackgroundColor(colorWithRGB(0xF5F5F5));
  auto image = ImageView::initWithImage(JXImageUtil::imageNamed(kEmptyImage));
  const Size size = image->frame().size;
  // Centred across the width at a fixed height: a 100-point picture in 320 points gets x = 110.
  // The label's position follows from this frame.
  image->setFrame({(bounds.width() - size.width) / 2, 137.5, size.width, size.height});
  background->addSubview(image);
  auto label = Label::initWithFrame({0, image->frame().maxY() + 5, bounds.width(), 20});
  label->setFont(Font::systemFontOfSize(15));
  label->setTextColor(colorWithRGB(0x6D6D6D));
  label->setTextAlignment(TextAlignment::Center);
  label->setBackgroundColor(Color::clearColor());
  label->setText(platform::Bundle::mainBundle()->localizedString(kNoMatchKey));
  background->addSubview(label);
  return background;
}

// ---- grouping ----

std::vector<JXContentViewController::Persons> JXContentViewController::_buildGroupedContactsContainer() {
  return std::vector<Persons>(kSectionCount);
}

std::vector<std::string> JXContentViewController::sectionTitlesAtoZ() {
  std::vector<std::string> titles;
  for (char c = 'A'; c <= 'Z'; ++c) titles.push_back(std::string(1, c));
  // Title 26, matching the last list of groupByNameInitial(); titles and lists must keep the same
  // order and number.
  titles.push_back("*");
  return titles;
}

void JXContentViewController::_buildTableViewSectionTitle() {
  // Built once; later calls keep the titles already there.
  if (sectionTitles_.empty()) sectionTitles_ = sectionTitlesAtoZ();
}

std::vector<JXContentViewController::Persons> JXContentViewController::groupByNameInitial(const Persons& persons) {
  auto groups = _buildGroupedContactsContainer();
  for (const auto& p : persons) {
    if (!p) continue;
    // Only 0 to 25 are taken as they come: 2 goes to the list titled "C", while -1, 26 or 40 end
    // up in list 26. Persons keep their given order within a list.
    int index = NSString_QZ_Additions::convertFirstCharacterToAZIndex(p->personName());
    // No initial (also "#" and the not-found position): the last list.
    if (index < 0 || index >= kSectionCount - 1) index = kSectionCount - 1;
    groups[static_cast<size_t>(index)].push_back(p);
  }
  return groups;
}

void JXContentViewController::_groupFavoritedContacts(const Persons& persons) {
  // An empty input keeps the groups built before.
  if (!persons.empty()) defaultContacts_ = groupByNameInitial(persons);
}

// ---- the mask ----

void JXContentViewController::_maskViewWithVisible(bool visible) {
  // Created on first use, even by a call that hides it, and reused afterwards. Without a table
  // there is no frame to cover, so nothing happens.
  if (!maskView_) {
    if (!tableView_) return;
    maskView_ = searchMaskWithFrame(tableView_->frame(), selfBase(), &JXContentViewController::_didTapOnMaskView,
                                    &JXContentViewController::_didSwipeOnMaskView);
    view()->addSubview(maskView_);
  }
  // Taken anew each time because the table's height differs between browsing and searching.
  maskView_->setFrame(tableView_->frame());
  maskView_->setHidden(!visible);
  if (visible) view()->bringSubviewToFront(maskView_);
}

// The mask is not hidden here but by searchBarTextDidEndEditing(), once the bar has given up the
// focus.
void JXContentViewController::_didTapOnMaskView() { _searchBarResignFirstResponder(); }

void JXContentViewController::_didSwipeOnMaskView() { _searchBarResignFirstResponder(); }

void JXContentViewController::_searchBarResignFirstResponder() {
  // Does nothing when the bar is not being edited, so drags, taps and the cancel button can all
  // call it freely.
  if (qzSearchBar_ && qzSearchBar_->isFirstResponder()) qzSearchBar_->resignFirstResponder();
}
