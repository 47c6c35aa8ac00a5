/*
 * Shows one photo group as a grid of thumbnails and gathers the user's picks for the delegate.
 * Appearing opens a group, which loads its sorted assets and lays out the grid; a tap changes the
 * selection and lays it out again. The selection is kept apart from the open group's assets, and
 * both are matched by URL. Done and cancel only report to the delegate, except that cancel also
 * dismisses a presented picker.
 */
#include "platform/media/AlbumPickerController.h"

#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <set>

namespace platform::media {
namespace {

constexpr double kBarHeight = 64;
constexpr int kColumns = 4;

}  // namespace

std::shared_ptr<AlbumPickerController> AlbumPickerController::init() {
  return std::make_shared<AlbumPickerController>();
}

std::vector<AssetsGroup> AlbumPickerController::groups() const {
  return PhotoLibrary::shared()->groupsWithTypes(kAssetsGroupAll);
}

std::vector<std::shared_ptr<Asset>> AlbumPickerController::assetsOfGroup(const AssetsGroup& group) const {
  AssetsGroup filtered = group;
  // The filter is set on a copy, as the caller's group is const.
  filtered.setAssetsFilter(filter_);
  auto out = filtered.assets();
  // By file name, as this picker always listed them.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->fileName() < b->fileName(); });
  return out;
}

void AlbumPickerController::loadView() {
  ui::Rect bounds = ui::Screen::mainScreen().bounds();
  auto root = ui::View::initWithFrame(bounds);
  root->setBackgroundColor(ui::Color::whiteColor());
  title_ = ui::Label::initWithFrame({70, 20, bounds.width() - 140, 44});
  title_->setTextAlignment(ui::TextAlignment::Center);
  root->addSubview(title_);
  // The controller owns the buttons, so their actions hold it weakly; a strong pointer would form
  // a cycle and keep both alive.
  std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(sharedController());
  cancel_ = ui::Button::buttonWithType(ui::ButtonType::System);
  cancel_->setFrame({8, 20, 60, 44});
  cancel_->setTitleForState("取消", ui::kControlStateNormal);
  cancel_->addActionForControlEvents(nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->tapCancel();
  }, ui::kControlEventTouchUpInside, "cancel:");
  cancel_->setHidden(!showsCancel_);
  root->addSubview(cancel_);
  done_ = ui::Button::buttonWithType(ui::ButtonType::System);
  done_->setFrame({bounds.width() - 68, 20, 60, 44});
  done_->setTitleForState("完成", ui::kControlStateNormal);
  done_->addActionForControlEvents(nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->tapDone();
  }, ui::kControlEventTouchUpInside, "done:");
  root->addSubview(done_);
  grid_ = ui::ScrollView::initWithFrame({0, kBarHeight, bounds.width(), bounds.height() - kBarHeight});
  root->addSubview(grid_);
  setView(root);
}

void AlbumPickerController::viewWillAppear(bool) {
  if (cancel_) cancel_->setHidden(!showsCancel_);
  // A group already open stays open when the picker appears again. Otherwise the first group the
  // delegate accepts is opened, or the first of all; with no groups the grid stays empty.
  if (current_) return;
  auto all = groups();
  auto d = delegate_.lock();
  for (const auto& g : all) {
    if (d && d->isDefaultAssetsGroup(*this, g)) {
      openGroup(g);
      return;
    }
  }
  if (!all.empty()) openGroup(all.front());
}

void AlbumPickerController::openGroup(const AssetsGroup& group) {
  // Can run before the view is loaded, since the title and grid are checked for null. The
  // selection is not cleared, so picks carry over from one group to the next.
  current_ = group;
  assets_ = assetsOfGroup(group);
  if (title_) title_->setText(group.title());
  layoutGrid();
}

void AlbumPickerController::layoutGrid() {
  if (!grid_) return;
  for (const auto& v : grid_->subviews()) v->removeFromSuperview();
  double side = grid_->bounds().width() / kColumns;
  for (size_t i = 0; i < assets_.size(); ++i) {
    // Cells fill row by row: with a width of 320 the side is 80, so item 5 sits in column 1, row
    // 1, at (80, 80). The 2 points taken off its size leave the gap.
    auto cell = ui::ImageView::initWithFrame(
        {static_cast<double>(i % kColumns) * side, static_cast<double>(i / kColumns) * side, side - 2, side - 2});
    cell->setImage(assets_[i]->thumbnail());
    cell->setAlpha(isPicked(*assets_[i]) ? 0.6 : 1);
    // A tap picks or unpicks the item; the grid is laid out again after the
    // recogniser is done with the cell.
    cell->setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::init();
    std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(sharedController());
    tap->addAction(cell, [weak, i](ui::GestureRecognizer&) {
      dispatch::mainQueue().async([weak, i] {
        if (auto self = weak.lock()) self->tapItemAtIndex(i);
      });
    }, "tapItem:");
    cell->addGestureRecognizer(tap);
    grid_->addSubview(cell);
  }
  // Rounds the rows up: 9 assets give (9 + 3) / 4 = 3 rows, so the last, partly filled row can
  // still be scrolled to.
  grid_->setContentSize({grid_->bounds().width(), static_cast<double>((assets_.size() + kColumns - 1) / kColumns) * side});
}

bool AlbumPickerController::isPicked(const Asset& asset) const {
  // Compared by URL because opening a group loads its assets anew, and the same item may then be
  // another object.
  return std::any_of(selected_.begin(), selected_.end(), [&](const auto& a) { return a->url() == asset.url(); });
}

bool AlbumPickerController::tapItemAtIndex(size_t index) {
  if (index >= assets_.size()) return false;
  auto asset = assets_[index];
  auto it = std::find_if(selected_.begin(), selected_.end(), [&](const auto& a) { return a->url() == asset->url(); });
  // Unpicking needs no permission; only a new pick faces the limit and then the delegate. A
  // refusal returns false and leaves the grid as it was.
  if (it != selected_.end()) {
    selected_.erase(it);
  } else {
    // A maximum of 0 means no limit. With a maximum of 3, a fourth pick is refused before the
    // delegate is asked.
    if (maximum_ > 0 && selected_.size() >= maximum_) return false;
    if (auto d = delegate_.lock(); d && !d->shouldSelectAsset(*this, *asset)) return false;
    selected_.push_back(asset);
  }
  layoutGrid();
  return true;
}

void AlbumPickerController::tapDone() {
  // Too few picks make the tap do nothing. Otherwise the delegate gets them in the order picked,
  // and closing the picker is left to it.
  if (selected_.size() < minimum_) return;
  if (auto d = delegate_.lock()) d->didFinishPickingAssets(*this, selected_);
}

void AlbumPickerController::tapCancel() {
  auto d = delegate_.lock();
  std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(sharedController());
  // Holds the delegate strongly so it lasts through the dismissal, but the picker weakly. When
  // presented, the delegate hears after the dismissal; otherwise at once.
  auto tell = [weak, d] {
    if (auto self = weak.lock(); self && d) d->didCancel(*self);
  };
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true, tell);
  else tell();
}

}  // namespace platform::media
