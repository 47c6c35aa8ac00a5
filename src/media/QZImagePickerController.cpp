/*
 * Lists the non-empty albums of the photo library in a table and pushes one shared photo grid over
 * it, either by itself for the first album or when a row is tapped. viewDidLoad starts the
 * enumeration; an album that passes the filter is appended to assetsGroups_ and reloads the table,
 * and building a row is what triggers the automatic push. A failed enumeration covers the list
 * with a permission notice instead. The grid reports back through its delegate calls, which are
 * turned into picker records and passed to the outer delegate.
 */
#include "media/QZImagePickerController.h"

#include "foundation/UIDevice+Additions.h"
#include "media/QZImagePickerGroupCell.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

namespace {

constexpr const char* kImagePickerTag = "QZImagePickerController";

// Takes a grey level from 0 to 255 and scales it to a white component from 0 to 1: 237 becomes
// about 0.93.
platform::ui::Color imagePickerGrey(int level) { return platform::ui::Color::colorWithWhiteAlpha(level / 255.0, 1); }

}  // namespace

std::shared_ptr<QZImagePickerController> QZImagePickerController::init() {
  auto c = std::make_shared<QZImagePickerController>();
  c->assetsLibrary_ = platform::media::PhotoLibrary::shared();
  // This has to wait until make_shared has returned, because setShowsCancelButton takes a weak
  // pointer through self(), and that needs an object already owned by a shared_ptr. It could not
  // move into a constructor.
  c->setShowsCancelButton(true);
  c->navigationItem()->setTitle(kTitle);
  return c;
}

std::shared_ptr<QZImagePickerController> QZImagePickerController::self() {
  return std::static_pointer_cast<QZImagePickerController>(sharedController());
}

void QZImagePickerController::loadView() {
  using namespace platform::ui;
  ViewController::loadView();
  view()->setBackgroundColor(imagePickerGrey(237));
  Rect frame = view()->bounds();
  // Leaves a 2 point strip of the view above the table; both have the same grey, so it does not
  // show as a line.
  frame.origin.y += 2;
  tableView_ = TableView::initWithFrameStyle(frame, TableViewStyle::Plain);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setBackgroundColor(imagePickerGrey(237));
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
  view()->addSubview(tableView_);
}

void QZImagePickerController::viewDidLoad() {
  ViewController::viewDidLoad();
  // 0 lets no edge extend under the bars, so the content starts below the navigation bar.
  setEdgesForExtendedLayout(0);
  enumerateGroups();
}

// Asks the library for five kinds of album, one call per kind, with the same two callbacks. Albums
// are appended in the order they are reported, which decides both the row order and which album
// opens first. Meant to run once per picker: assetsGroups_ only grows, so a second run would list
// the albums twice.
void QZImagePickerController::enumerateGroups() {
  std::weak_ptr<QZImagePickerController> weak = self();
  auto report = [weak](std::shared_ptr<platform::media::AssetsGroup> group) {
    auto self = weak.lock();
    // A null group is no album and must not reach the filter calls below.
    if (!self || !group) return;
    // The filter goes on before the count is read, so the count covers just the wanted assets.
    // With filterType 1 an album of 3 videos and no photo counts 0 and is left out. Values other
    // than 0 and 1 leave the group's filter as it is.
    if (self->filterType == 1) group->setAssetsFilter(platform::media::AssetsFilter::AllPhotos);
    else if (self->filterType == 0) group->setAssetsFilter(platform::media::AssetsFilter::AllAssets);
    if (group->numberOfAssets() < 1) return;
    // An album that can be read shows that access works, so a notice left by an earlier failure
    // goes away.
    self->removeNoPermissionView();
    self->assetsGroups_.push_back(std::move(group));
    self->tableView_->reloadData();
  };
  auto failure = [weak](const platform::Error& error) {
    platform::log::error(kImagePickerTag, "Error: " + error.localizedDescription());
    // The notice touches views, so it is built on the main queue wherever the error arrives.
    // Several of the five calls may fail and land here; showNoPermissionView keeps that to one
    // cover.
    platform::dispatch::mainQueue().async([weak] {
      if (auto self = weak.lock()) self->showNoPermissionView();
    });
  };
  for (int type : {platform::media::kAssetsGroupSavedPhotos, platform::media::kAssetsGroupPhotoStream,
                   platform::media::kAssetsGroupAlbum, platform::media::kAssetsGroupEvent,
                   platform::media::kAssetsGroupFaces})
    assetsLibrary_->enumerateGroupsWithTypes(type, report, failure);
}

void QZImagePickerController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Without a table there is no selection to clear and no row to refresh. Otherwise the row tapped
  // before the grid was pushed loses its highlight when the list comes back.
  if (!tableView_) return;
  for (const auto& path : tableView_->indexPathsForSelectedRows()) tableView_->deselectRowAtIndexPathAnimated(path, true);
  tableView_->reloadData();
}

void QZImagePickerController::setShowsCancelButton(bool shows) {
  showsCancelButton_ = shows;
  if (!shows) {
    navigationItem()->setRightBarButtonItems({});
    return;
  }
  // The button sits in this controller's own navigation item, so a strong pointer in its action
  // would make the controller keep itself alive.
  std::weak_ptr<QZImagePickerController> weak = self();
  navigationItem()->setRightBarButtonItems(cancelBarButtonItems([weak] {
    if (auto self = weak.lock()) self->cancel();
  }));
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> QZImagePickerController::cancelBarButtonItems(
    std::function<void()> action) {
  using namespace platform::ui;
  auto button = Button::buttonWithType(ButtonType::Custom);
  auto arrow = Image::imageNamed(kArrowImageName);
  button->setImageForState(arrow, kControlStateNormal);
  button->setImageForState(arrow, kControlStateHighlighted);
  button->setTitleForState(std::string(kCancelTitle), kControlStateNormal);
  // Sizes the button once so that the title label has a real width to read; both insets below
  // build on measured widths.
  button->sizeToFit();
  // The arrow goes right of the title.
  const double titleWidth = button->titleLabel()->frame().width();
  const double imageWidth = arrow ? arrow->size().width : 0;
  // Equal and opposite left and right insets shift a part without resizing it. The button normally
  // puts the image first. With a title 40 wide and an arrow 10 wide, the arrow moves from 0 to 35
  // and the title from 10 to -6, so the title ends at 34 and the arrow follows 1 point later.
  button->setImageEdgeInsets({0, titleWidth - 5, 0, -(titleWidth - 5)});
  button->setTitleEdgeInsets({0, -(imageWidth + 6), 0, imageWidth + 6});
  button->sizeToFit();
  // An empty action is allowed: the tap then does nothing.
  button->addActionForControlEvents(
      nullptr, [action = std::move(action)](Control&) { if (action) action(); }, kControlEventTouchUpInside,
      "cancel");
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // A negative width pulls the button 10 points towards the screen edge where the version check
  // holds; elsewhere the space takes no room.
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0f) ? -10 : 0);
  return {space, BarButtonItem::initWithCustomView(button)};
}

// The grid, not this picker, becomes both presenter and delegate of the camera, so the caller must
// pass a live one. A device without a camera gets a log line and no screen.
void QZImagePickerController::presentCamera(const std::shared_ptr<QZAssetCollectionViewController>& grid) {
  using namespace platform::media;
  if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera)) {
    platform::log::info(kImagePickerTag, "no camera");
    return;
  }
  auto camera = ImagePickerController::init();
  camera->setSourceType(ImagePickerSourceType::Camera);
  camera->setAllowsEditing(false);
  camera->setDelegate(std::static_pointer_cast<ImagePickerControllerDelegate>(grid));
  grid->presentViewControllerAnimatedCompletion(camera, true, nullptr);
}

// ------------------------------------------------------------------ the list

int QZImagePickerController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(assetsGroups_.size());
}

std::optional<double> QZImagePickerController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> QZImagePickerController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
  using namespace platform::ui;
  // The cast gives null both when no cell waits for reuse and when the cell is of another class;
  // either way a new one is made.
  auto cell = std::dynamic_pointer_cast<QZImagePickerGroupCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = QZImagePickerGroupCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  }
  // Keeps an index outside the list from reading past the vector; such a row gets no album data.
  if (indexPath.row >= 0 && indexPath.row < static_cast<int>(assetsGroups_.size())) {
    const auto& group = assetsGroups_[static_cast<size_t>(indexPath.row)];
    cell->imageView()->setImage(group->posterImage());
    cell->titleLabel()->setText(platform::format("%@", {group->title()}));
    cell->countLabel()->setText(platform::format("(%d)", {group->numberOfAssets()}));
  }
  // Clear backgrounds let the table's grey show through the row.
  cell->titleLabel()->setBackgroundColor(Color::clearColor());
  cell->countLabel()->setBackgroundColor(Color::clearColor());
  cell->setBackgroundColor(Color::clearColor());
  cell->contentView()->setBackgroundColor(Color::clearColor());
  // Opening the first album waits until a row is built, since that proves at least one album has
  // arrived. This line runs for each cell, but the flag in the callee lets just one push through.
  showCollectionViewController();
  return cell;
}

void QZImagePickerController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                               const platform::ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(assetsGroups_.size())) return;
  const auto& group = assetsGroups_[static_cast<size_t>(indexPath.row)];
  // The same grid serves one album after another, so its title and group are replaced here before
  // it is pushed again.
  auto grid = assetCollectionViewController();
  grid->navigationItem()->setTitle(group->title());
  grid->assetsGroup = group;
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(grid, true);
}

void QZImagePickerController::showCollectionViewController() {
  // With no albums yet the flag stays set, so the push can still happen once the first one
  // arrives.
  if (!showAssetView || assetsGroups_.empty()) return;
  // Cleared first: pushing lays the list out again.
  showAssetView = false;
  auto grid = assetCollectionViewController();
  grid->assetsGroup = assetsGroups_.front();
  grid->assetsLibrary = assetsLibrary_;
  // The preselection travels with this automatic opening; a later tap on an album does not send it
  // again.
  grid->setSelectedAssetUrls(selectedAssetUrls);
  // Pushed without animation, so the picker seems to open on the grid with the album list one step
  // back.
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(grid, false);
}

std::shared_ptr<QZAssetCollectionViewController> QZImagePickerController::assetCollectionViewController() {
  // Made once and kept, so the settings below are a snapshot: a limit or filterType changed after
  // this first call does not reach the grid. A call such as setMaximumNumberOfSelection(9) has to
  // come before the grid exists.
  if (grid_) return grid_;
  grid_ = QZAssetCollectionViewController::init();
  grid_->navigationItem()->setTitle(kTitle);
  grid_->delegate = std::static_pointer_cast<QZAssetCollectionViewControllerDelegate>(self());
  grid_->filterType = filterType;
  grid_->setShowsCancelButton(true);
  grid_->setAllowsMultipleSelection(allowsMultipleSelection_);
  grid_->limitsMinimumNumberOfSelection = limitsMinimum_;
  grid_->limitsMaximumNumberOfSelection = limitsMaximum_;
  grid_->minimumNumberOfSelection = minimum_;
  grid_->maximumNumberOfSelection = maximum_;
  return grid_;
}

// ------------------------------------------------------------------ no permission

void QZImagePickerController::showNoPermissionView() {
  using namespace platform::ui;
  // viewWithTag searches the whole tree, so the superview check makes sure the hit is this view's
  // own cover. If it is there, a repeated failure adds nothing.
  if (auto existing = view()->viewWithTag(kNoPermissionViewTag); existing && existing->superview() == view()) return;
  auto cover = View::initWithFrame(view()->bounds());
  cover->setTag(kNoPermissionViewTag);
  cover->setBackgroundColor(imagePickerGrey(237));
  auto image = Image::imageNamed(kNoPermissionImageName);
  const double iw = image ? image->size().width : 0;
  // Centres a column as wide as the picture: a 280 wide picture in a 320 wide view starts at 20.
  // Rounding keeps the edge on a whole point.
  const double x = std::round((cover->bounds().width() - iw) / 2);
  // The parts are stacked by fixed offsets: title from 40 to 80, hint from 80 to 140, picture from
  // 160.
  auto title = Label::initWithFrame({x, 40, iw, 40});
  title->setFont(Font::boldSystemFontOfSize(18));
  title->setBackgroundColor(Color::clearColor());
  title->setTextAlignment(TextAlignment::Center);
  title->setText(platform::format(kNoPermissionTitleFormat, {kApplicationName}));
  cover->addSubview(title);
  auto hint = Label::initWithFrame({x, 80, iw, 60});
  hint->setFont(Font::systemFontOfSize(17));
  hint->setTextColor(imagePickerGrey(109));
  hint->setBackgroundColor(Color::clearColor());
  hint->setTextAlignment(TextAlignment::Center);
  hint->setNumberOfLines(2);
  hint->setText(platform::format(kNoPermissionHintFormat, {kApplicationName}));
  cover->addSubview(hint);
  auto picture = ImageView::initWithImage(image);
  picture->setFrame({x, 160, iw, image ? image->size().height : 0});
  cover->addSubview(picture);
  view()->addSubview(cover);

  auto back = Button::buttonWithType(ButtonType::Custom);
  back->setImageForState(Image::imageNamed(kArrowImageName), kControlStateNormal);
  // A half turn around the vertical axis mirrors the arrow, so one image serves both the cancel
  // and the back button.
  back->imageView()->layer()->setTransform(Transform3D::makeRotation(M_PI, 0, 1, 0));
  back->setTitleForState(std::string(kBackTitle), kControlStateNormal);
  back->sizeToFit();
  // Going back from here counts as a cancel, since the picker is the root and has no earlier
  // screen to return to.
  back->addTargetActionForControlEvents(self(), &QZImagePickerController::cancel, kControlEventTouchUpInside,
                                        "cancel");
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0f) ? 0 : 10);
  navigationItem()->setLeftBarButtonItems({space, BarButtonItem::initWithCustomView(back)});
  navigationItem()->setTitle("");
}

void QZImagePickerController::removeNoPermissionView() {
  // Only a loaded view can hold the cover, and asking for view() any earlier would build it just
  // for this test.
  if (!isViewLoaded()) return;
  if (auto v = view()->viewWithTag(kNoPermissionViewTag)) v->removeFromSuperview();
}

// ------------------------------------------------------------------ results

void QZImagePickerController::cancel() {
  // The delegate is told, but nothing is dismissed here. With no live delegate the call does
  // nothing.
  if (auto d = delegate_.lock()) d->imagePickerControllerDidCancel(*this);
}

std::string QZImagePickerController::assetURL(const platform::media::Asset& asset) { return asset.url(); }

platform::media::PickerInfo QZImagePickerController::mediaInfoFromAsset(const platform::media::Asset& asset) const {
  platform::media::PickerInfo info;
  info.info[platform::media::kPickerMediaType] = asset.type();
  info.info[platform::media::kPickerReferenceURL] = assetURL(asset);
  // Each record carries its picture in memory, so a pick of nine photos holds nine of them until
  // the delegate is done.
  info.originalImage = asset.fullScreenImage();
  return info;
}

void QZImagePickerController::assetCollectionViewControllerDidFinishPickingAsset(
    QZAssetCollectionViewController&, std::shared_ptr<platform::media::Asset> asset) {
  auto d = delegate_.lock();
  // Both are checked before the first delegate call, so a null asset causes no announcement
  // without a result.
  if (!d || !asset) return;
  d->imagePickerControllerWillFinishPickingMedia(*this);
  // Runs straight through on the calling thread, unlike the multiple pick below.
  if (d->respondsToDidFinishPickingMedia()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, mediaInfoFromAsset(*asset));
}

void QZImagePickerController::assetCollectionViewControllerDidFinishPickingAssets(
    QZAssetCollectionViewController&, std::vector<std::shared_ptr<platform::media::Asset>> assets) {
  // On the grid's background queue: the records are built here, the answer
  // goes to main.
  auto d = delegate_.lock();
  if (!d) return;
  // The announcement goes out on the calling queue, before the first picture is read.
  d->imagePickerControllerWillFinishPickingMedia(*this);
  if (!d->respondsToDidFinishPickingMedia()) return;
  std::vector<platform::media::PickerInfo> infos;
  infos.reserve(assets.size());
  // Each entry is dereferenced, so the list must not hold null. The order is kept, and an empty
  // list still leads to an answer, with no records.
  for (const auto& a : assets) infos.push_back(mediaInfoFromAsset(*a));
  // The picker may go away while the records wait for main. It is held weakly, and its delegate is
  // looked up again there, so the answer is then dropped and neither is kept alive for it.
  std::weak_ptr<QZImagePickerController> weak = self();
  platform::dispatch::mainQueue().async([weak, infos = std::move(infos)] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate_.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*self, infos);
  });
}

// Leaving the grid ends in the picker's own cancel, so the outer delegate sees one kind of cancel.
void QZImagePickerController::assetCollectionViewControllerDidCancel(QZAssetCollectionViewController&) { cancel(); }

std::optional<std::string> QZImagePickerController::descriptionForSelectingAllAssets(QZAssetCollectionViewController&) {
  auto d = delegate_.lock();
  // A delegate that is gone answers like one that offers no text: nullopt.
  return d ? d->descriptionForSelectingAllAssets(*this) : std::nullopt;
}

std::optional<std::string> QZImagePickerController::descriptionForDeselectingAllAssets(
    QZAssetCollectionViewController&) {
  auto d = delegate_.lock();
  return d ? d->descriptionForDeselectingAllAssets(*this) : std::nullopt;
}

std::optional<std::string> QZImagePickerController::assetCollectionViewControllerDescriptionForNumberOfPhotos(
    QZAssetCollectionViewController&, unsigned count) {
  auto d = delegate_.lock();
  return d ? d->imagePickerControllerDescriptionForNumberOfPhotos(*this, count) : std::nullopt;
}
