/*
 * Builds a sideways-paged intro in code and leads from it to sign-in or to the main screens. The
 * controller is both data source and delegate of its tile view: it supplies a cell for a column,
 * and scroll reports make it move the page control. Cells are reused, so a request sets the offset
 * and action buttons again and, for a valid column, the picture. A cell's buttons reach the
 * controller through a weak link, and startQZDudiz ends the intro. The list of picture names,
 * filled at creation, fixes the page count, so it must be complete before viewDidLoad.
 */
#include "auth/QZAppTutorialsViewController.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZCommon.h"
#include "foundation/UIButton+QZ_Utility.h"
#include "foundation/UIDevice+Additions.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXBaseLogic.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

using namespace platform::ui;

namespace {

// Halving the size puts the stretching strip in the middle, so the corners keep their shape: a 21
// by 33 picture gets caps of 10 and 16. A picture that can't be loaded gives null before its size
// is read.
std::shared_ptr<Image> tutorialStretched(const char* name) {
  auto image = Image::imageNamed(name);
  if (!image) return nullptr;
  const Size s = image->size();
  return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
}

// titleKey is looked up in the main bundle's strings, so callers pass a key such as SIGN_UP, not
// the text to show. The target is left to the caller.
std::shared_ptr<Button> tutorialButton(const std::string& titleKey, const Rect& frame) {
  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setFrame(frame);
  button->setTitleForState(platform::Bundle::mainBundle()->localizedString(titleKey), kControlStateNormal);
  button->titleLabel()->setFont(Font::systemFontOfSize(16));
  button->setBackgroundImageForState(tutorialStretched("app_intro_btn_v3.png"), kControlStateNormal);
  button->setBackgroundImageForState(tutorialStretched("app_intro_btn_hl_v3.png"), kControlStateHighlighted);
  return button;
}

}  // namespace

// --- the tile cell -------------------------------------------------------------

std::shared_ptr<QZAppTutorialTileViewCell> QZAppTutorialTileViewCell::initWithIdentifierTutorialsViewController(
    const std::string& identifier, const std::shared_ptr<QZAppTutorialsViewController>& controller) {
  auto cell = make<QZAppTutorialTileViewCell>(identifier);
  cell->controller_ = controller;
  cell->imageView_ = ImageView::init();
  // The picture is added before rebuildActions can add any button, so the buttons lie above it.
  cell->contentView()->addSubview(cell->imageView_);
  return cell;
}

// Only marks the layout as stale; layoutSubviews reads the new offset when it next places the
// picture.
void QZAppTutorialTileViewCell::setOffsetTopEdge(double offset) {
  offsetTopEdge_ = offset;
  setNeedsLayout();
}

// The image view's frame comes from the picture's size, so a change of picture needs a new layout
// pass.
void QZAppTutorialTileViewCell::updateWithImage(std::shared_ptr<Image> image) {
  imageView_->setImage(std::move(image));
  setNeedsLayout();
}

// Keeps the picture at its own size, centred across and hung from offsetTopEdge_. In a 320-wide
// cell a 300-wide picture starts at x = 10 and a 340-wide one at -10, overhanging equally on both
// sides. With no picture the frame has zero size.
void QZAppTutorialTileViewCell::layoutSubviews() {
  QZTileViewCell::layoutSubviews();
  const Size size = imageView_->image() ? imageView_->image()->size() : Size{};
  imageView_->setFrame({(bounds().width() - size.width) / 2, offsetTopEdge_, size.width, size.height});
}

// Acts only on a change, so asking again for the same state keeps the existing buttons instead of
// building new ones.
void QZAppTutorialTileViewCell::setShowActions(bool show) {
  if (show == showActions_) return;
  showActions_ = show;
  rebuildActions();
}

// A reused cell may come from the last column, so its buttons are taken off here rather than
// carried over to another picture.
void QZAppTutorialTileViewCell::prepareForReuse() {
  QZTileViewCell::prepareForReuse();
  setShowActions(false);
}

// Removes and drops the old buttons before deciding what to build, so repeated calls can't stack
// buttons, and with actions off both pointers are null.
void QZAppTutorialTileViewCell::rebuildActions() {
  if (sharingOptionBtn_) sharingOptionBtn_->removeFromSuperview();
  if (startBtn_) startBtn_->removeFromSuperview();
  sharingOptionBtn_.reset();
  startBtn_.reset();
  if (!showActions_) return;
  auto controller = appTutorialsViewController();
  auto self = selfAs<QZAppTutorialTileViewCell>();
  const double width = bounds().width();
  // The start button's top is 335 with or without the option above it: the option's bottom edge at
  // 290 + 30 plus the gap of 15 gives 335 too. Moving the option moves the start button only in
  // the first case.
  double startTop = 335;
  if (controller && controller->needDisplayDudizSharing()) {
    sharingOptionBtn_ = Button::buttonWithType(ButtonType::Custom);
    sharingOptionBtn_->setFrame({(width - 160) / 2, 290, 160, 30});
    sharingOptionBtn_->setTitleForState(std::string(kShareTitle), kControlStateNormal);
    sharingOptionBtn_->titleLabel()->setFont(Font::systemFontOfSize(15));
    sharingOptionBtn_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    sharingOptionBtn_->setTitleColorForState(Color(56 / 255.0, 68 / 255.0, 99 / 255.0), kControlStateNormal);
    sharingOptionBtn_->setImageForState(Image::imageNamed("checkbox_unchecked.png"), kControlStateNormal);
    sharingOptionBtn_->setImageForState(Image::imageNamed("checkbox_checked.png"), kControlStateSelected);
    // The option and the flag start in agreement: shown selected, sharing on.
    sharingOptionBtn_->setSelected(true);
    controller->setOpenSharing(true);
    sharingOptionBtn_->addTargetActionForControlEvents(self, &QZAppTutorialTileViewCell::changeSharingOption,
                                                       kControlEventTouchUpInside, "changeSharingOption:");
    contentView()->addSubview(sharingOptionBtn_);
    startTop = sharingOptionBtn_->frame().maxY() + 15;
  }
  startBtn_ = Button::buttonWithType(ButtonType::Custom);
  UIButton_QZ_Utility::addImageWithNameForStateIsBackground(*startBtn_, "start_dudiz_btn_bg.png", kControlStateNormal, false);
  UIButton_QZ_Utility::addImageWithNameForStateIsBackground(*startBtn_, "start_dudiz_btn_highlighted_bg.png",
                                                            kControlStateHighlighted, false);
  // Sizing follows the setting of the images so that the button can measure itself with them, and
  // centring needs the resulting width: 200 wide in a 320-wide cell gives x = 60.
  startBtn_->sizeToFit();
  const Size size = startBtn_->frame().size;
  startBtn_->setFrame({(width - size.width) / 2, startTop, size.width, size.height});
  startBtn_->addTargetActionForControlEvents(self, &QZAppTutorialTileViewCell::start, kControlEventTouchUpInside,
                                             "start:");
  contentView()->addSubview(startBtn_);
}

// Does nothing once the controller is gone, as the weak link then yields null.
void QZAppTutorialTileViewCell::start() {
  if (auto controller = appTutorialsViewController()) controller->startQZDudiz();
}

// Flips the box first and then copies its new state, so the controller's flag follows what is
// shown.
void QZAppTutorialTileViewCell::changeSharingOption() {
  if (!sharingOptionBtn_) return;
  sharingOptionBtn_->setSelected(!sharingOptionBtn_->isSelected());
  if (auto controller = appTutorialsViewController()) controller->setOpenSharing(sharingOptionBtn_->isSelected());
}

// --- the intro ---------------------------------------------------------------------

std::shared_ptr<QZAppTutorialsViewController> QZAppTutorialsViewController::initWithHasStageAnimation(bool hasStageAnimation) {
  // Plain new is needed here because the constructor is protected and std::make_shared couldn't
  // reach it.
  auto intro = std::shared_ptr<QZAppTutorialsViewController>(new QZAppTutorialsViewController);
  intro->hasStageAnimation_ = hasStageAnimation;
  if (hasStageAnimation) intro->setEdgesForExtendedLayout(kRectEdgeAll);
  const bool tall = UIDevice_Additions::isRunningOveriPhone5();
  // List order is page order: tutorials_05 opens the intro and tutorials_04, being last, gets the
  // start button. The first name becomes tutorials_05-568h.png on a tall screen and
  // tutorials_05.png otherwise.
  for (const char* stem : {"tutorials_05", "tutorials_01", "tutorials_02", "tutorials_03", "tutorials_04"})
    intro->tutorialImageNames_.push_back(std::string(stem) + (tall ? "-568h.png" : ".png"));
  return intro;
}

// The cast is unchecked, and the object must already be owned by a shared_ptr, as it is once
// initWithHasStageAnimation has made it; the constructor would be too early for this call.
std::shared_ptr<QZAppTutorialsViewController> QZAppTutorialsViewController::self() {
  return std::static_pointer_cast<QZAppTutorialsViewController>(sharedController());
}

void QZAppTutorialsViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  contentView_ = View::initWithFrame(view()->bounds());
  contentView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view()->addSubview(contentView_);
  const Size content = contentView_->bounds().size;
  // A column is exactly as wide as the view, with no padding, which lets scrollViewDidScroll find
  // the page by dividing the offset by the width.
  tileView_ = QZTileView::initWithFrameStyleCellWidthPaddingWidth(contentView_->bounds(), QZTileView::kStyleFullPage,
                                                                  content.width, 0);
  tileView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self()));
  tileView_->setDataSource(std::static_pointer_cast<QZTileViewDataSource>(self()));
  contentView_->addSubview(tileView_);

  pageControl_ = PageControl::init();
  pageControl_->setIndicatorMargin(6);
  pageControl_->setPageIndicatorImage(Image::imageNamed("app_intro_page_control_normal_v3.png"));
  pageControl_->setCurrentPageIndicatorImage(Image::imageNamed("app_intro_page_control_selected_v3.png"));
  pageControl_->setNumberOfPages(static_cast<int>(tutorialImageNames_.size()));
  pageControl_->setCurrentPage(0);
  const Size controlSize = pageControl_->sizeForNumberOfPages(static_cast<int>(tutorialImageNames_.size()));
  // Measured up from the bottom edge: in a 480-high view the control's top is at 380 with the
  // stage animation and at 360 without it.
  const double top = content.height - offsetTopEdge() - 100 - (hasStageAnimation_ ? 0 : 20);
  pageControl_->setFrame({(content.width - controlSize.width) / 2, top, controlSize.width, controlSize.height});
  contentView_->addSubview(pageControl_);

  auto separator = ImageView::initWithFrame({0, content.height - 67, content.width, 1});
  separator->setImage(tutorialStretched("app_intro_seperator_v3.png"));
  contentView_->addSubview(separator);

  // The x positions are fixed and balance at a width of 320: the buttons span 67 to 152 and 168 to
  // 253, leaving 67 at either side and 16 between them.
  signUpButton_ = tutorialButton("SIGN_UP", {67, content.height - 47, 85, 25});
  signUpButton_->addTargetActionForControlEvents(self(), &QZAppTutorialsViewController::_signUp,
                                                 kControlEventTouchUpInside, "_signUp:");
  contentView_->addSubview(signUpButton_);
  signInButton_ = tutorialButton("SIGN_IN", {168, content.height - 47, 85, 25});
  signInButton_->addTargetActionForControlEvents(self(), &QZAppTutorialsViewController::_signIn,
                                                 kControlEventTouchUpInside, "_signIn:");
  contentView_->addSubview(signInButton_);
  // Comes last, when the data source is set and pageControl_ exists, because scrollViewDidScroll
  // relies on the latter.
  tileView_->resetStageContentSize();
}

void QZAppTutorialsViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) {
    // The bar's state has to be read before the bar is hidden; read afterwards it would be
    // "hidden", and viewWillDisappear would leave the next screen without its bar.
    barWasHidden_ = nav->isNavigationBarHidden();
    nav->setNavigationBarHiddenAnimated(true, animated);
  }
}

// Puts the bar back as it was found, so it stays hidden if it was hidden before the intro
// appeared.
void QZAppTutorialsViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(barWasHidden_, animated);
}

// Five names give columns 0 to 4, so tileViewCellForColumn shows the actions at column 4, where
// column + 1 equals the count.
unsigned QZAppTutorialsViewController::numberOfColumnsAtTileView(QZTileView&) {
  return static_cast<unsigned>(tutorialImageNames_.size());
}

std::shared_ptr<QZTileViewCell> QZAppTutorialsViewController::tileViewCellForColumn(QZTileView& tileView, int column) {
  // An empty reuse queue or a cell of another type both leave null after the cast, and a new cell
  // is made.
  auto cell = std::dynamic_pointer_cast<QZAppTutorialTileViewCell>(tileView.dequeueReuseableCellWithIndentifier(kCellIdentifier));
  if (!cell) cell = QZAppTutorialTileViewCell::initWithIdentifierTutorialsViewController(kCellIdentifier, self());
  cell->setOffsetTopEdge(offsetTopEdge());
  if (column >= 0 && column < static_cast<int>(tutorialImageNames_.size()))
    cell->updateWithImage(Image::imageNamed(tutorialImageNames_[column]));
  // The last picture carries the way on to the main screens.
  cell->setShowActions(column + 1 == static_cast<int>(tutorialImageNames_.size()));
  return cell;
}

// Rounds down: at a width of 320, offset 319 is page 0 and 320 is page 1. Going forward the mark
// changes when the next picture has fully arrived, going back as soon as the current one starts to
// leave. The width check keeps the division from running on an unsized view.
void QZAppTutorialsViewController::scrollViewDidScroll(ScrollView& scrollView) {
  const double width = scrollView.bounds().width();
  if (width <= 0) return;
  const int page = static_cast<int>(std::floor(scrollView.contentOffset().x / width));
  if (page != pageControl_->currentPage()) pageControl_->setCurrentPage(page);
}

// There is no sign-up in the module.
void QZAppTutorialsViewController::_signUp() {}

// Opens the login screen only if JX() yields an object. Unlike startQZDudiz, it stores no version.
void QZAppTutorialsViewController::_signIn() {
  if (auto jx = DIVadovOduZedorida::getAppDelegate()->JX()) jx->openStarLoginViewController();
}

void QZAppTutorialsViewController::startQZDudiz() {
  const std::string version = QZCommon::clientVersion();
  if (openSharing_) {
    auto query = QZQuery::query();
    query->setParameterStringValue("version", version);
    // No completion block is passed, so the outcome isn't seen here: the version is stored and the
    // main screens are shown without waiting for it.
    QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
        nullptr, std::string(kShareUpdatesAction), query, nullptr, nullptr);
  }
  QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->storeObjectForKey(platform::Value(version),
                                                                                   QZCommon::kPreviousClientVersionKey);
  DIVadovOduZedorida::getAppDelegate()->showTimelineViewController();
}
