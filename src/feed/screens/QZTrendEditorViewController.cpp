/*
 * Runs a topic picker on three lists: the topics received, an index of initials matched to them by
 * position, and the rows on display. The first appearance requests the default topics; a usable
 * answer fills the first two lists, and each change of the typed text rebuilds the third and
 * reloads the table. A tapped row and a topic chosen on the pushed search screen both end in
 * didSelectTopicWithText, which tells the delegate and then pops the picker.
 */
#include "feed/screens/QZTrendEditorViewController.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "feed/screens/QZTrendCell.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZCommon.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using namespace platform::ui;

namespace {
std::string trendLocalized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
constexpr unsigned kTrendMatch = platform::text::kCaseInsensitive | platform::text::kDiacriticInsensitive;
}  // namespace

std::shared_ptr<QZTrendEditorViewController> QZTrendEditorViewController::initWithNibNameBundle() {
  auto c = std::make_shared<QZTrendEditorViewController>();
  c->setTitle(trendLocalized(kTitleKey));
  return c;
}

// A table view still held elsewhere must not go on calling a destroyed controller, so both links
// back are cut here.
QZTrendEditorViewController::~QZTrendEditorViewController() {
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setTableDelegate(nullptr);
  }
}

std::shared_ptr<QZTrendEditorViewController> QZTrendEditorViewController::self() {
  return std::static_pointer_cast<QZTrendEditorViewController>(sharedController());
}

// ---- filtering ----

QZTrendEditorViewController::Names QZTrendEditorViewController::trendsIndexOfTopics(const Names& topics) {
  Names index;
  index.reserve(topics.size());
  // One entry is added per topic, even for duplicates and names without initials, so index[i]
  // belongs to topics[i]. The filter relies on that pairing.
  for (const auto& name : topics) {
    std::string initials = NSString_QZ_Additions::convertChineseToAZSequence(name);
    index.push_back(initials.empty() ? name : initials);
  }
  return index;
}

QZTrendEditorViewController::Names QZTrendEditorViewController::displayTopicsForKeywords(const Names& topics,
                                                                                         const Names& index,
                                                                                         const std::string& k) {
  if (k.empty()) return topics;
  // With topics 北京, 背景 and Beer and the index BJ, BJ and Beer, typing "bj" finds no name but two
  // index entries. Both lead to 北京, the first topic under BJ, so the rows are "bj" and 北京.
  Names rows{k};
  for (const auto& name : topics)
    if (platform::text::contains(name, k, kTrendMatch)) rows.push_back(name);
  // Callers may pass lists of different lengths, so only positions present in both are looked at.
  const size_t n = std::min(topics.size(), index.size());
  for (size_t i = 0; i < n; ++i) {
    if (!platform::text::contains(index[i], k, kTrendMatch)) continue;
    // The search cannot fail, because index[i] itself lies in the searched range; first is
    // therefore at most i and valid for topics as well.
    const size_t first = static_cast<size_t>(std::find(index.begin(), index.begin() + n, index[i]) - index.begin());
    const std::string& topic = topics[first];
    if (std::find(rows.begin(), rows.end(), topic) == rows.end()) rows.push_back(topic);
  }
  return rows;
}

void QZTrendEditorViewController::generateTrendsIndex() { topicsIndex_ = trendsIndexOfTopics(topics_); }

void QZTrendEditorViewController::updateDisplayTopicsWithKeywords(const std::string& k) {
  // The footer offers the server search for typed text, so it goes away when the text is empty.
  toggleTableFooterVisible(!k.empty());
  displayTopics_ = displayTopicsForKeywords(topics_, topicsIndex_, k);
  if (tableView_) tableView_->reloadData();
}

// ---- the default list ----

void QZTrendEditorViewController::listDefaultTrends() {
  // The indicator goes up before the request is sent and comes down at the end of
  // didReceiveDefaultTrends, whatever the outcome.
  activityViewWithVisibleInfo(true, trendLocalized(kLoadingKey));
  auto me = self();
  // The completion keeps the picker until the answer is handled.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kDefaultAction), nullptr, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->didReceiveDefaultTrends(results, response); });
}

void QZTrendEditorViewController::didReceiveDefaultTrends(const std::any& results,
                                                          const std::shared_ptr<QZResponseWrapper>& response) {
  // There are three outcomes: a valid answer is listed, a cancelled request passes in silence, and
  // anything else, a missing response included, shows an error message.
  if (response && response->isValidResponse()) {
    handleResponseTopics(results);
  } else if (!response || !response->isCancelled()) {
    const std::string message = QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage();
    // The message goes into the window rather than the picker's view. If the view is in no window
    // by then, no message is shown.
    if (auto window = view()->window()) QZErrorDisplayView::showErrorMessageInView(message, window);
  }
  activityViewWithVisibleInfo(false, std::nullopt);
}

void QZTrendEditorViewController::handleResponseTopics(const std::any& results) {
  // The pointer form of any_cast gives null for another type instead of throwing, so an answer of
  // the wrong shape or an empty one leaves the present topics alone.
  const auto* list = std::any_cast<QZCompositeParser::List<QZTopic>>(&results);
  if (!list || !*list || (*list)->empty()) return;
  Names names;
  for (const auto& t : **list)
    if (t && t->name && !t->name->empty()) names.push_back(*t->name);
  // A list of nothing but nameless topics is treated like an empty one.
  if (names.empty()) return;
  topics_ = std::move(names);
  // The index has to be rebuilt before filtering, or the new topics would be paired with old
  // initials. The filter uses the text now in the bar, since the user may have typed while the
  // request was under way.
  generateTrendsIndex();
  updateDisplayTopicsWithKeywords(inputText());
}

// ---- picking ----

void QZTrendEditorViewController::didSelectTopicWithText(const std::string& text) {
  auto d = delegate();
  // Without a delegate the tap does nothing at all and the picker stays open. The local pointer
  // also keeps the delegate alive through the call.
  if (!d) return;
  // The name comes in bare and gets its signs here, so "music" is handed over as "#music#".
  d->trendEditorViewControllerDidPickTopicText(*this, platform::format(kTopicFormat, {text}));
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZTrendEditorViewController::searchTrends() {
  auto search = QZSearchViewControllerNew::initWithSearchMaskType(4);
  // The picker makes itself the delegate so that a topic chosen there returns through
  // searchViewControllerNewDidSelectTopicText.
  search->setDelegate(std::static_pointer_cast<QZSearchViewControllerNewDelegate>(self()));
  if (const std::string text = inputText(); !text.empty()) search->setKeywords(text);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(search, true);
}

void QZTrendEditorViewController::searchViewControllerNewDidSelectTopicText(QZSearchViewControllerNew&,
                                                                            const std::string& topic) {
  // The search screen lies on top of the picker and has to go first, since the pop in
  // didSelectTopicWithText removes whatever is on top. Leaving out the animation here keeps two
  // animated pops from overlapping.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
  didSelectTopicWithText(topic);
}

void QZTrendEditorViewController::cancel() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Gives an empty string before loadView has made the search bar, so callers need no check of their
// own.
std::string QZTrendEditorViewController::inputText() const { return searchBar_ ? searchBar_->text() : std::string(); }

// ---- the screen ----

void QZTrendEditorViewController::loadView() {
  setView(View::initWithFrame(Screen::mainScreen().applicationFrame()));
  DIVadovOduZedorida::setExtendedLayout(self());
  auto root = view();
  // The bar item belongs to this controller, so a strong pointer in its action would form a cycle
  // and keep the picker from being freed.
  std::weak_ptr<QZTrendEditorViewController> weak = self();
  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
    if (auto s = weak.lock()) s->cancel();
  }));
  tableView_ = TableView::initWithFrameStyle(root->bounds(), TableViewStyle::Plain);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  auto me = self();
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  // Editing on, rows picked by a tap all the same (no row is editable).
  tableView_->setAllowsSelectionDuringEditing(true);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setEditingAnimated(true, false);
  tableView_->setBackgroundColor(Color(248 / 255.0, 248 / 255.0, 249 / 255.0, 1));
  root->addSubview(tableView_);

  // The view can be loaded again, so the text is taken from the old bar before a new one replaces
  // it.
  const std::string typed = searchBar_ ? searchBar_->text() : std::string();
  searchBar_ = QZSearchBar::initWithFrame({0, 0, root->bounds().width(), 50});
  searchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(me));
  searchBar_->setPlaceHolder(trendLocalized(kPlaceholderKey));
  searchBar_->setAutocorrectionType(TextAutocorrectionType::No);
  searchBar_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleBottomMargin);
  searchBar_->setShowsCancelButton(false);
  // The typed text survives a reload of the view.
  if (!topics_.empty() && displayTopics_.size() > topics_.size()) searchBar_->setText(displayTopics_.front());
  else if (!typed.empty()) searchBar_->setText(typed);
  tableView_->setTableHeaderView(searchBar_);
  // Comes after the table is made, because the footer takes its width from the table and is
  // attached to it.
  setupTableFooterView();
}

void QZTrendEditorViewController::setupTableFooterView() {
  footerView_ = View::initWithFrame({0, 0, tableView_->bounds().width(), 54});
  footerView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  auto button = Button::buttonWithType(ButtonType::Custom);
  // Centres the button: in a 320 wide footer x is 40, and 11 above plus 32 of height leaves 11 of
  // the 54 below.
  button->setFrame({(footerView_->bounds().width() - 240) / 2, 11, 240, 32});
  button->titleLabel()->setFont(Font::systemFontOfSize(15));
  button->setShowsTouchWhenHighlighted(true);
  button->setTitleColorForState(Color::blackColor(), kControlStateNormal);
  button->setTitleColorForState(Color(56 / 255.0, 84 / 255.0, 135 / 255.0, 1), kControlStateHighlighted);
  button->setTitleForState(trendLocalized(kSearchOnNetworkKey), kControlStateNormal);
  button->addTargetActionForControlEvents(self(), &QZTrendEditorViewController::searchTrends,
                                          kControlEventTouchUpInside, "searchTrends");
  button->setEnabled(false);
  footerView_->addSubview(button);
  // The footer owns the button as its subview, so a weak pointer is enough here.
  searchButton_ = button;
  tableView_->setTableFooterView(footerView_);
  toggleTableFooterVisible(false);
}

// Both pointers are checked, so filtering also works before the view is loaded. The button is
// disabled along with hiding the footer.
void QZTrendEditorViewController::toggleTableFooterVisible(bool visible) {
  if (footerView_) footerView_->setHidden(!visible);
  if (auto button = searchButton_.lock()) button->setEnabled(visible);
}

void QZTrendEditorViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The view appears again after the search screen is closed. The flag limits the automatic
  // request to the first appearance, and a failed request does not reset it.
  if (initialized_) return;
  initialized_ = true;
  listDefaultTrends();
}

void QZTrendEditorViewController::activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info) {
  // Made on first use, when the view's bounds are there to centre it. It starts at alpha 0, so a
  // hide call that comes first shows nothing.
  if (!activityView_) {
    activityView_ = QZActivityIndicatorView::initWithFrame({0, 0, 120, 80});
    activityView_->setCenter(view()->bounds().center());
    activityView_->setAlpha(0);
    view()->addSubview(activityView_);
  }
  if (visible) activityView_->showInfo(true, info);
  else activityView_->hide(true);
}

// ---- table ----

int QZTrendEditorViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  return static_cast<int>(displayTopics_.size());
}

std::shared_ptr<TableViewCell> QZTrendEditorViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                          const IndexPath& path) {
  // The cast gives null both when there is no cell to reuse and when the cell is of another class;
  // either way a new one is made.
  auto cell = std::dynamic_pointer_cast<QZTrendCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) {
    cell = QZTrendCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellId);
    // Cutting in the middle keeps the # sign visible at both ends of a long topic.
    cell->textLabel()->setLineBreakMode(LineBreakMode::TruncateMiddle);
  }
  const auto row = static_cast<size_t>(path.row);
  // A row past the end gives "##" instead of reading outside the list. A negative row becomes a
  // huge number in the cast above and fails the same test.
  cell->textLabel()->setText(platform::format(kTopicFormat, {row < displayTopics_.size() ? displayTopics_[row] : ""}));
  return cell;
}

void QZTrendEditorViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const auto row = static_cast<size_t>(path.row);
  // With text typed, row 0 is that text itself, so tapping it picks a topic that need not be among
  // the known ones.
  if (row < displayTopics_.size()) didSelectTopicWithText(displayTopics_[row]);
}

void QZTrendEditorViewController::scrollViewDidScroll(ScrollView&) {
  // Scrolling the rows puts the keyboard away.
  if (searchBar_ && searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
}

// ---- search bar ----

void QZTrendEditorViewController::searchBarTextDidChange(QZSearchBar&, const std::string& text) {
  // Both forms of this callback end in the same rebuild, so it does not matter which one the bar
  // calls, and getting both merely repeats the work.
  updateDisplayTopicsWithKeywords(text);
}

void QZTrendEditorViewController::searchBarTextDidChange(QZSearchBar& bar) { updateDisplayTopicsWithKeywords(bar.text()); }

void QZTrendEditorViewController::searchBarSearchButtonClicked(QZSearchBar&) { searchTrends(); }

// Only the keyboard goes; the typed text and the filtered rows stay.
void QZTrendEditorViewController::searchBarCancelButtonClicked(QZSearchBar& bar) { bar.resignFirstResponder(); }
