/*
 * Shows the data model's two company lists as two table sections and remembers one chosen row,
 * which is in section 0 whenever it is set. The model has to be in place before the view loads,
 * because viewDidLoad picks the first company from it. A tap stores the new index path and reloads
 * the table, and the cells derive their check marks from that path. done() turns the path back
 * into a company and passes it to the delegate. countIn is the shared guard against a missing
 * model or list.
 */
#include "auth/QZCompanyChoseViewController.h"

#include "auth/QZCrookTitleSelectCell.h"
#include "auth/QZSignInStepLook.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;

std::shared_ptr<QZCompanyChoseViewController> QZCompanyChoseViewController::init() {
  // Uses new because the constructor is protected and make_shared could not reach it.
  auto c = std::shared_ptr<QZCompanyChoseViewController>(new QZCompanyChoseViewController);
  c->setTitle(kTitle);
  DIVadovOduZedorida::setExtendedLayout(c);
  return c;
}

std::shared_ptr<QZCompanyChoseViewController> QZCompanyChoseViewController::self() {
  // Casts the base class's shared handle instead of wrapping this in a new shared_ptr, which would
  // create a second owner count and delete the object twice.
  return std::static_pointer_cast<QZCompanyChoseViewController>(sharedController());
}

// Section 0 is the list that can be entered; any other value means the waiting list. A null model
// or list counts as empty, so callers can compare sizes without null checks of their own.
size_t QZCompanyChoseViewController::countIn(int section) const {
  if (!dataModel_) return 0;
  const auto& list = section == 0 ? dataModel_->companys() : dataModel_->authstrCompanys();
  return list ? list->size() : 0;
}

void QZCompanyChoseViewController::loadView() {
  auto screen = platform::ui::Screen::mainScreen().bounds();
  // The height is fixed at 64 points less than the screen, so a 568-point screen gives a 504-point
  // view. viewDidLoad places everything from these bounds.
  setView(platform::ui::View::initWithFrame({0, 0, screen.size.width, screen.size.height - 64}));
}

void QZCompanyChoseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const auto bounds = view()->bounds();
  auto barImage = platform::ui::Image::imageNamed("phone_contact_tool_bar_bg_v3");
  // Falls back to 44 when the image can't be loaded, so the bar and its button still get a usable
  // height.
  const double barHeight = barImage ? barImage->size().height : 44;
  tableView_ = platform::ui::TableView::initWithFrameStyle(bounds, platform::ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(qz_step_look::grey(237));
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  // The table fills the whole view and the bar lies over its lower end. The bottom inset lets the
  // last row scroll clear of the bar.
  tableView_->setContentInset({0, 0, barHeight, 0});
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self()));
  view()->addSubview(tableView_);
  bottomView_ = platform::ui::View::initWithFrame({0, bounds.size.height - barHeight, bounds.size.width, barHeight});
  bottomView_->setBackgroundColor(Color::whiteColor());
  if (barImage) {
    // The caps keep the image's edges unstretched. The casts cut off fractions: a height of 44
    // gives 19.8, so a cap of 19.
    auto bg = platform::ui::ImageView::initWithImage(barImage->stretchableImageWithLeftCapWidthTopCapHeight(
        static_cast<int>(barImage->size().width * 0.45), static_cast<int>(barHeight * 0.45)));
    bg->setFrame(bottomView_->bounds());
    bottomView_->addSubview(bg);
  }
  // Centres the button in the bar: with a width of 320 and a bar height of 44 it starts at x 125,
  // y 7.
  doneButton_ = platform::ui::Button::initWithFrame({(bounds.size.width - 70) / 2, (barHeight - 30) / 2, 70, 30});
  doneButton_->setBackgroundColor(qz_step_look::blue());
  doneButton_->setTitleForState(kDoneTitle, platform::ui::kControlStateNormal);
  doneButton_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  doneButton_->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(15));
  doneButton_->layer()->setCornerRadius(5);
  doneButton_->addTargetActionForControlEvents(self(), &QZCompanyChoseViewController::done,
                                               platform::ui::kControlEventTouchUpInside, "done");
  bottomView_->addSubview(doneButton_);
  view()->addSubview(bottomView_);
  // Done before reloadData so that the first drawing already shows the mark. With no company to
  // enter, the choice stays empty and done() asks for one.
  if (countIn(0) > 0) selectedIndexPath_ = platform::ui::IndexPath{0, 0};
  tableView_->reloadData();
}

int QZCompanyChoseViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
  return static_cast<int>(countIn(section));
}

std::optional<double> QZCompanyChoseViewController::tableViewHeightForHeaderInSection(platform::ui::TableView&, int) {
  // Both sections follow the same test, whether anyone is waiting, so the headers appear or vanish
  // together. Section 0 keeps its header even if it has no rows itself.
  return hasWaitingList() ? kHeaderHeight : 0.0;
}

std::shared_ptr<platform::ui::View> QZCompanyChoseViewController::tableViewViewForHeaderInSection(platform::ui::TableView&,
                                                                                              int section) {
  if (!hasWaitingList()) return nullptr;
  auto label = platform::ui::Label::initWithFrame({0, 0, view()->bounds().size.width, kHeaderHeight});
  label->setText(section == 0 ? kEnterHeader : kWaitingHeader);
  label->setFont(platform::ui::Font::systemFontOfSize(13));
  label->setTextColor(qz_step_look::grey(109));
  label->setBackgroundColor(qz_step_look::grey(237));
  return label;
}

std::shared_ptr<platform::ui::TableViewCell> QZCompanyChoseViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<QZCrookTitleSelectCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = QZCrookTitleSelectCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
  // The lists are not tested for null because countIn reports 0 rows for a missing one, so the
  // table has no row to ask for.
  const auto& list = indexPath.section == 0 ? dataModel_->companys() : dataModel_->authstrCompanys();
  const auto& company = list->at(static_cast<size_t>(indexPath.row));
  cell->setTitle(company->companyName());
  cell->companyIdLabel()->setText(company->companyId());
  // Cells are reused across both sections, so the mark's visibility and state are set every time.
  // Otherwise a row once used for a waiting company would keep its mark hidden.
  cell->hideCrookView(indexPath.section != 0);
  cell->setIsSelected(indexPath.section == 0 && selectedIndexPath_ && *selectedIndexPath_ == indexPath);
  return cell;
}

void QZCompanyChoseViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                   const platform::ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPathAnimated(indexPath, false);
  if (indexPath.section != 0) return;
  // Tapping the chosen row again changes nothing, so a choice can be moved but not removed.
  if (selectedIndexPath_ && *selectedIndexPath_ == indexPath) return;
  selectedIndexPath_ = indexPath;
  // Reloads every visible row, because the old row has to lose its mark as well as the new one
  // gaining it.
  table.reloadData();
}

void QZCompanyChoseViewController::done() {
  // The row is checked again because setDataModel can swap in a shorter list after the choice.
  // With two companies, row 2 gives 2 <= 2 and leads to the alert, not to an out-of-range at().
  if (!selectedIndexPath_ || countIn(0) <= static_cast<size_t>(selectedIndexPath_->row)) {
    qz_step_look::plainAlert(kChooseCompany);
    return;
  }
  auto company = dataModel_->companys()->at(static_cast<size_t>(selectedIndexPath_->row));
  // If the delegate is gone nothing happens and the screen stays open, since this class never
  // closes itself.
  if (auto d = delegate()) d->companyDidSelectCompany(*this, company);
}
