/*
 * Shows a searchable list of persons with check marks, where the selection itself lives in
 * selectedPersonsView_ and not in this controller. A tap changes that view and the mark of the
 * row; rows ask the view for their state whenever they are filled, so the two agree after
 * scrolling or a reload. Searching works on searchResults_, a separate list, and leaves
 * collectionDatas_ as it is. While the user types, a mask found by its tag lies over the table.
 */
#include "web/QZChooseContentCollectionViewController.h"

#include "contacts/JXContactPersonMultipleChoiceCell.h"
#include "contacts/JXContentViewController.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/QZEventAnalysis.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

std::shared_ptr<QZChooseContentCollectionViewController> QZChooseContentCollectionViewController::init() {
  auto c = std::shared_ptr<QZChooseContentCollectionViewController>(new QZChooseContentCollectionViewController);
  c->searchResults_.reserve(10);
  return c;
}

// Relies on shared_from_this, so it needs an object already owned by a shared pointer, as init
// provides; it cannot be used from the constructor.
std::shared_ptr<QZChooseContentCollectionViewController> QZChooseContentCollectionViewController::self() {
  return std::static_pointer_cast<QZChooseContentCollectionViewController>(shared_from_this());
}

void QZChooseContentCollectionViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto me = self();
  DIVadovOduZedorida::setExtendedLayout(me);
  const Rect b = view()->bounds();
  searchBar_ = QZSearchBar::initWithFrame({0, 0, b.width(), kSearchBarHeight});
  searchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(me));
  searchBar_->setShowsCancelButton(false);
  searchBar_->setAutocorrectionType(TextAutocorrectionType::No);
  view()->addSubview(searchBar_);

  // The table is shortened by the height of the selection strip, so that its last rows are not
  // hidden behind it. The height is read once here, so a strip set before loading is the one that
  // counts.
  const double strip = selectedPersonsView_ ? selectedPersonsView_->frame().height() : 0;
  tableView_ = TableView::initWithFrameStyle({0, kSearchBarHeight, b.width(), b.height() - kSearchBarHeight - strip},
                                             TableViewStyle::Plain);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(UIColor_QZAddition::colorWithRGB(0xEDEDED));
  tableView_->setAutoresizingMask(kAutoresizingFlexibleHeight | kAutoresizingFlexibleBottomMargin);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  view()->addSubview(tableView_);
}

// Each appearance registers this controller with the strip, and viewDidDisappear takes it off
// again. The two must stay paired, as the strip is hidden and shown here rather than created.
void QZChooseContentCollectionViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!selectedPersonsView_) return;
  selectedPersonsView_->setHidden(false);
  selectedPersonsView_->addDataSource(std::static_pointer_cast<JXSelectPersonsViewDataSource>(self()));
}

void QZChooseContentCollectionViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Hidden as soon as the screen starts to leave, while the registration lasts until it is gone.
  if (selectedPersonsView_) selectedPersonsView_->setHidden(true);
}

void QZChooseContentCollectionViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  if (selectedPersonsView_)
    selectedPersonsView_->removeDataSource(std::static_pointer_cast<JXSelectPersonsViewDataSource>(self()));
}

// ---- rows ----

std::shared_ptr<TableViewCell> QZChooseContentCollectionViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(
      table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // Either nothing was reusable or the cell was of another class. The line is added only to new
  // cells; adding it on every call would pile up lines in reused ones.
  if (!cell) {
    cell = JXContactPersonMultipleChoiceCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    if (auto own = cell->separateLineImageView()) own->setHidden(true);
    auto line = ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
    line->setFrame({0, 0, Screen::mainScreen().bounds().width(), 1});
    cell->contentView()->addSubview(line);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  }
  const auto& persons = shownPersons();
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row < persons.size() && persons[row]) {
    cell->setPerson(persons[row]);
    // The mark is always set, also to unchecked, because a reused cell still carries the state of
    // its former row.
    cell->setChecked(selectedPersonsView_ && selectedPersonsView_->containsPerson(*persons[row]));
  }
  return cell;
}

void QZChooseContentCollectionViewController::tableViewDidSelectRowAtIndexPath(TableView& table,
                                                                                const IndexPath& indexPath) {
  table.deselectRowAtIndexPathAnimated(indexPath, true);
  toggleSelectionAtIndex(static_cast<size_t>(indexPath.row));
}

void QZChooseContentCollectionViewController::toggleSelectionAtIndex(size_t index) {
  const auto& persons = shownPersons();
  if (index >= persons.size() || !persons[index] || !selectedPersonsView_) return;
  // A shared pointer of its own keeps the person alive through the calls below, even if one of
  // them leads to the list being replaced.
  auto person = persons[index];
  const bool checking = !selectedPersonsView_->containsPerson(*person);
  // In single choice a second person is refused rather than swapped in: with A selected, a tap on
  // B does nothing, and A has to be tapped off first.
  if (checking && !selectedPersonsView_->isMult() && !selectedPersonsView_->persons().empty()) return;
  markPerson(person, checking);
  if (!checking) {
    selectedPersonsView_->deletePerson(person);
    return;
  }
  selectedPersonsView_->addPerson(person);
  // Reached only when a person was added; removals return above and are not counted.
  if (needAnalyticsEvent_) QZEventAnalysis::eventAttributes(kAddUserEvent, platform::Value{{"type", "已有会话"}});
}

// Changes only the look of a row, never the selection, which is why both the tap and the strip's
// callbacks can use it without setting each other off.
void QZChooseContentCollectionViewController::markPerson(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                         bool checked) {
  if (!tableView_ || !person) return;
  const auto& persons = shownPersons();
  for (size_t i = 0; i < persons.size(); ++i) {
    // Compared by id, since the person passed in may be a different object from the one in the
    // list. The search ends at the first match.
    if (!persons[i] || persons[i]->personId() != person->personId()) continue;
    auto cell = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(
        tableView_->cellForRowAtIndexPath({0, static_cast<int>(i)}));
    // A row without a cell at the moment needs nothing here: it takes its mark from the strip when
    // it is next filled.
    if (cell) cell->setCheckedAnimated(checked, true);
    return;
  }
}

void QZChooseContentCollectionViewController::selectPersonViewDidAddPerson(
    const std::shared_ptr<PersonSimpleDataModel>& person) {
  markPerson(person, true);
}

void QZChooseContentCollectionViewController::selectPersonsViewDidDeletePerson(
    const std::shared_ptr<PersonSimpleDataModel>& person) {
  markPerson(person, false);
}

// ---- search ----

QZChooseContentCollectionViewController::Persons QZChooseContentCollectionViewController::searchMembers(
    const Persons& members, const std::string& key) {
  Persons found;
  // An empty key finds nobody, so clearing the text during a search empties the results until
  // editing ends.
  if (key.empty()) return found;
  for (const auto& p : members) {
    if (!p) continue;
    const PersonSimpleDataModel& person = *p;
    // A person matches when the name, the phone or the pinyin contains the key anywhere, with case
    // counted: "li" finds the pinyin "zhangli", "Li" does not. The break keeps someone matching in
    // two fields from being listed twice.
    for (const std::string* field : {&person.personName(), &person.defaultPhone(), &person.fullPinyin()})
      if (!field->empty() && field->find(key) != std::string::npos) {
        found.push_back(p);
        break;
      }
  }
  return found;
}

void QZChooseContentCollectionViewController::searchWithKey(const std::string& key) {
  searchResults_ = searchMembers(collectionDatas_, key);
  if (tableView_) tableView_->reloadData();
}

void QZChooseContentCollectionViewController::searchBarTextDidBeginEditing(QZSearchBar&) {
  searching_ = true;
  // Until the first key is typed, the results are the whole list, so the table does not go blank
  // when the search bar is tapped.
  searchResults_ = collectionDatas_;
  if (tableView_) tableView_->reloadData();
  showMask(true);
}

void QZChooseContentCollectionViewController::searchBarTextDidChange(QZSearchBar&, const std::string& text) {
  searchWithKey(text);
}

void QZChooseContentCollectionViewController::searchBarSearchButtonClicked(QZSearchBar& bar) {
  resignSearchBar();
  // Run once more with the bar's final text, after the keyboard has been dismissed; hiding the
  // mask then uncovers the results.
  searchWithKey(bar.text());
  showMask(false);
}

void QZChooseContentCollectionViewController::searchBarTextDidEndEditing(QZSearchBar& bar) {
  resignSearchBar();
  showMask(false);
  // With text left in the bar the results stay on screen after editing. Only an empty bar leaves
  // search mode and drops them.
  if (!bar.text().empty()) return;
  searching_ = false;
  searchResults_.clear();
  if (tableView_) tableView_->reloadData();
}

std::shared_ptr<View> QZChooseContentCollectionViewController::maskView() {
  // Asked before view() is used, so looking for the mask does not depend on a loaded view.
  return isViewLoaded() ? view()->viewWithTag(kMaskTag) : nullptr;
}

void QZChooseContentCollectionViewController::showMask(bool visible) {
  if (!tableView_) return;
  auto mask = view()->viewWithTag(kMaskTag);
  if (!mask) {
    // Hiding a mask that was never made is a no-op; it is created on the first request to show it.
    if (!visible) return;
    auto me = self();
    mask = JXContentViewController::searchMaskWithFrame(tableView_->frame(), me,
                                                        &QZChooseContentCollectionViewController::didTapOnMask,
                                                        &QZChooseContentCollectionViewController::didTapOnMask);
    // The tag is how later calls find this mask; without it each showing would add another one.
    mask->setTag(kMaskTag);
    view()->addSubview(mask);
  }
  mask->setHidden(!visible);
  if (visible) view()->bringSubviewToFront(mask);
}

void QZChooseContentCollectionViewController::resignSearchBar() {
  // searchBarTextDidEndEditing comes through here too, when the bar may already have given up
  // focus; the checks make a repeated call harmless.
  if (searchBar_ && searchBar_->isFirstResponder() && searchBar_->canResignFirstResponder())
    searchBar_->resignFirstResponder();
}
