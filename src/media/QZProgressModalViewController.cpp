/*
 * Takes one download record from fetching to display. Two layers share the screen, the document
 * preview and a progress panel above it, and the record's state decides which is visible.
 * viewDidAppear starts the work through reviewDownload(), the manager's reports return through
 * downloadStateDidChange(), and a finished record goes to openfile(), which picks a file, an error
 * page or decoded text for the preview. The preview then calls back for its item and reports the
 * start and end of loading, which lock and unlock the bar buttons. A record already on the device
 * skips the manager and is opened from viewDidLoad.
 */
#include "media/QZProgressModalViewController.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "dazarur_common/Classes/Views/QZProgressView.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/QZDownloadManager.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Encoding.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <sstream>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

std::string progressModalText(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
// Takes a level from 0 to 255 and scales it to 0 to 1, so 238 becomes about 0.93.
Color progressModalGrey(double level) { return Color::colorWithWhiteAlpha(level / 255.0, 1); }

std::shared_ptr<Label> progressModalLabel(const Rect& frame, double size, double grey) {
  auto label = Label::initWithFrame(frame);
  label->setFont(Font::systemFontOfSize(size));
  label->setTextColor(progressModalGrey(grey));
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// Lowercased so that "Report.PDF" gives "pdf" and matches the list; a record without a path gives
// an empty string.
std::string progressModalExtension(const std::optional<std::string>& path) {
  return path ? platform::text::lowercase(platform::path::extension(*path)) : std::string();
}

}  // namespace

std::shared_ptr<QZProgressModalViewController> QZProgressModalViewController::initWithDownload(
    std::shared_ptr<QZDownload> download) {
  auto c = std::shared_ptr<QZProgressModalViewController>(new QZProgressModalViewController);
  // A null record is replaced by an empty one, because the other methods read download_ without
  // checking it.
  c->download_ = download ? std::move(download) : QZDownload::init();
  c->setTitle(c->download_->name.value_or(kTitle));
  c->setHidesBottomBarWhenPushed(true);
  return c;
}

std::shared_ptr<QZProgressModalViewController> QZProgressModalViewController::initWithDownLoadedDownload(
    std::shared_ptr<QZDownload> download) {
  auto c = initWithDownload(std::move(download));
  // Has to be set before the view loads: viewDidLoad reads it to open the file at once, and
  // viewDidAppear reads it to leave the manager alone.
  c->isDownLoaded_ = true;
  return c;
}

QZProgressModalViewController::~QZProgressModalViewController() {
  // preview_ is still null if the view never loaded. Otherwise its delegate is cleared, so a
  // preview that outlives this screen has no delegate to report to.
  if (preview_) preview_->setDelegate({});
}

// --- Views ---

void QZProgressModalViewController::viewDidLoad() {
  // The order matters: setWeibView makes the preview and setDownloadingUI puts the panel over it,
  // and showPreview needs both to exist.
  setBackgroud();
  setWeibView();
  setDownloadingUI();
  if (isDownLoaded_) {
    showPreview();
    openfile(download_);
  }
}

void QZProgressModalViewController::setBackgroud() {
  view()->setBounds(platform::ui::Screen::mainScreen().bounds());
  view()->setBackgroundColor(progressModalGrey(238));
}

void QZProgressModalViewController::setWeibView() {
  const Rect screen = platform::ui::Screen::mainScreen().bounds();
  preview_ = platform::media::DocumentPreviewController::init();
  auto self = std::static_pointer_cast<QZProgressModalViewController>(shared_from_this());
  preview_->setDataSource(std::static_pointer_cast<platform::media::PreviewDataSource>(self));
  preview_->setDelegate(std::static_pointer_cast<platform::media::PreviewDelegate>(self));
  addChildViewController(preview_);
  preview_->view()->setFrame({0, 0, screen.width(), view()->bounds().height() - 64});
  preview_->view()->setBackgroundColor(Color::clearColor());
  view()->addSubview(preview_->view());

  loadingView_ = platform::ui::View::initWithFrame({100, 180, 100, 30});
  // Stays hidden until the preview reports the start of a load.
  loadingView_->setHidden(true);
  auto spinner = platform::ui::ActivityIndicatorView::initWithActivityIndicatorStyle(
      platform::ui::ActivityIndicatorViewStyle::Gray);
  // Centring at half its own width puts the spinner flush with the left edge. The label starts 8
  // points after it and takes what is left of 100: a spinner 20 wide gives x = 28 and a label 72
  // wide.
  spinner->setCenter({spinner->bounds().width() / 2, 15});
  spinner->startAnimating();
  loadingView_->addSubview(spinner);
  const double x = spinner->frame().maxX() + 8;
  auto label = progressModalLabel({x, 5, 100 - x, 20}, 14, 128);
  label->setText(progressModalText("LOADING..."));
  loadingView_->addSubview(label);
  // Placed inside the preview's view, so hiding the preview during a download hides this as well.
  preview_->view()->addSubview(loadingView_);
}

void QZProgressModalViewController::setDownloadingUI() {
  backView_ = platform::ui::View::initWithFrame(view()->bounds());
  backView_->setBackgroundColor(progressModalGrey(238));
  // Only startDownloading() reveals the panel; until then the empty preview is what shows.
  backView_->setHidden(true);
  const double w = backView_->bounds().width();
  auto frameImage = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed("document_file_bg"));
  frameImage->setCenter({(w - 30) / 2 + 10, 148});
  backView_->addSubview(frameImage);
  fileTypeIconImageView_ = platform::ui::ImageView::initWithImage(
      UIImage_QZ_Utility::imageByFileEntensionIsBig(download_->name.value_or(""), true));
  fileTypeIconImageView_->setCenter(frameImage->center());
  backView_->addSubview(fileTypeIconImageView_);
  // From here each row takes its position from the bottom edge of the one above, so a row that is
  // moved or resized shifts those below it, and the creation order cannot change freely.
  fileNameLabel_ = progressModalLabel({15, frameImage->frame().maxY() + 10, w - 30, 22}, 14, 62);
  fileNameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  fileNameLabel_->setLineBreakMode(platform::ui::LineBreakMode::TruncateMiddle);
  fileNameLabel_->setText(download_->name.value_or(""));
  backView_->addSubview(fileNameLabel_);
  progressView_ = QZProgressView::initWithFrame({15, fileNameLabel_->frame().maxY() + 10, w - 30, 9});
  backView_->addSubview(progressView_);
  percentLabel_ = progressModalLabel({20, progressView_->frame().maxY() + 10, 45, 20}, 13, 109);
  backView_->addSubview(percentLabel_);
  // Placed from the right: a panel 320 wide gives x = 175 and a right edge at 305, 15 points short
  // of the side. It shares the percent label's y so both read as one row.
  currentVolumeLabel_ = progressModalLabel({w - 15 - 130, percentLabel_->frame().origin.y, 130, 20}, 13, 109);
  backView_->addSubview(currentVolumeLabel_);
  view()->addSubview(backView_);
}

void QZProgressModalViewController::setNavBarItem() {
  auto self = std::static_pointer_cast<QZProgressModalViewController>(shared_from_this());
  // Runs on each appearance, but the buttons are made once. Only the bar items around them are
  // rebuilt, so the buttons keep their enabled state.
  if (!backBtn_) {
    auto image = JXImageUtil::imageNamed("navigationItem_back");
    // If the picture cannot be loaded, the button falls back to 44 by 44 and can still be tapped.
    backBtn_ = platform::ui::Button::initWithFrame({0, 0, image ? image->size().width : 44, image ? image->size().height : 44});
    backBtn_->setImageForState(image, platform::ui::kControlStateNormal);
    backBtn_->setImageForState(JXImageUtil::imageNamed("navigationItem_back_hl"), platform::ui::kControlStateHighlighted);
    backBtn_->addTargetActionForControlEvents(self, &QZProgressModalViewController::back,
                                              platform::ui::kControlEventTouchUpInside, "back");
    auto link = JXImageUtil::imageNamed("document_link.png");
    openAsBtn_ = platform::ui::Button::initWithFrame({0, 0, link ? link->size().width : 44, link ? link->size().height : 44});
    openAsBtn_->setImageForState(link, platform::ui::kControlStateNormal);
    openAsBtn_->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
    // The closure holds the screen weakly, so a stored action does not by itself keep the screen
    // alive.
    openAsBtn_->addActionForControlEvents(
        self, [weak = std::weak_ptr<QZProgressModalViewController>(self)](platform::ui::Control&) {
          if (auto s = weak.lock()) (void)s->reviewWithAnotherApp();
        },
        platform::ui::kControlEventTouchUpInside, "reviewWithAnotherApp");
    // There is nothing to hand to another application until the file is here; reviewDownload()
    // enables the button once the record has succeeded.
    if (!download_->isSuccess() && !isDownLoaded_) openAsBtn_->setEnabled(false);
  }
  auto left = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  // A fixed space of negative width pulls the next item towards the edge of the bar, here by 15
  // points.
  left->setWidth(-15);
  navigationItem()->setLeftBarButtonItems({left, platform::ui::BarButtonItem::initWithCustomView(backBtn_)});
  auto right = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  right->setWidth(-10);
  auto holder = platform::ui::View::initWithFrame(openAsBtn_->bounds());
  holder->addSubview(openAsBtn_);
  navigationItem()->setRightBarButtonItems({right, platform::ui::BarButtonItem::initWithCustomView(holder)});
}

void QZProgressModalViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Comes before reviewDownload(), which switches openAsBtn_ on or off and would find no button
  // otherwise.
  setNavBarItem();
  for (const auto& g : view()->gestureRecognizers())
    if (std::dynamic_pointer_cast<platform::ui::PanGestureRecognizer>(g)) g->setEnabled(false);
  // This runs on each appearance, so returning to a record that has succeeded opens its file
  // again.
  if (!isDownLoaded_) reviewDownload(download_);
}

void QZProgressModalViewController::showPreview() {
  preview_->view()->setHidden(false);
  backView_->setHidden(true);
}

void QZProgressModalViewController::setButtonsEnabled(bool enabled) {
  // The buttons may not exist yet: a record already on the device is opened in viewDidLoad, while
  // the buttons are made in viewDidAppear.
  if (backBtn_) backBtn_->setEnabled(enabled);
  if (openAsBtn_) openAsBtn_->setEnabled(enabled);
}

// --- Fetching ---

void QZProgressModalViewController::reviewDownload(const std::shared_ptr<QZDownload>& download) {
  if (!download) return;
  // Reached in two ways: straight from viewDidAppear when the record had succeeded before, or from
  // downloadStateDidChange when the transfer ends.
  if (download->isSuccess()) {
    setTitle(download->name.value_or(""));
    showPreview();
    if (openAsBtn_) openAsBtn_->setEnabled(true);
    openfile(download);
    return;
  }
  if (openAsBtn_) openAsBtn_->setEnabled(false);
  auto manager = QZDownloadManager::sharedDownloadManager();
  manager->addDownload(download);
  // The screen keeps only a weak reference to its listener holder. The local pointer carries it as
  // far as addListener; after that it lives only while something else holds it, and a new one is
  // made here if it has gone.
  auto holder = mockDownloadListener_.lock();
  if (!holder) {
    holder = QZMockDownloadListener::initWithDownloadListener(
        std::static_pointer_cast<QZDownloadListener>(std::static_pointer_cast<QZProgressModalViewController>(shared_from_this())));
    mockDownloadListener_ = holder;
  }
  manager->addListener(holder);
}

void QZProgressModalViewController::downloadStateDidChange(const std::shared_ptr<QZDownload>& download) {
  // Compared by pointer, so a report about another record object is ignored even if it describes
  // the same document.
  if (download != download_) return;
  switch (download->downloadState) {
    case QZDownloadStateSucceeded:
      reviewDownload(download);
      break;
    case QZDownloadStateDownloading:
      startDownloading();
      break;
    case QZDownloadStateFailed: {
      // The banner goes on the window because dismissSelf() takes this view away right after; the
      // view itself is used only when it is in no window.
      auto target = view()->window() ? std::static_pointer_cast<platform::ui::View>(view()->window()) : view();
      QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(target, progressModalText(kDownloadErrorKey), 0);
      dismissSelf();
      break;
    }
    case QZDownloadStateCancelled:
      dismissSelf();
      break;
    default:
      break;
  }
}

void QZProgressModalViewController::startDownloading() {
  // Cleared first, so a transfer that starts again does not open with the bar where the last one
  // left it.
  if (progressView_) progressView_->setProgress(0);
  preview_->view()->setHidden(true);
  backView_->setHidden(false);
}

void QZProgressModalViewController::downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  updateDisplayWithProgressMonitor(monitor);
}

// Reports are ignored while the total length is unknown, since no percentage can be formed from
// them; the labels and the bar then keep what they last showed.
void QZProgressModalViewController::updateDisplayWithProgressMonitor(const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  // The monitor is the running transfer's; it is ours only while we download.
  if (!monitor || monitor->isUnknownResponseLength() || !download_->isDownloading()) return;
  percentLabel_->setText(monitor->finishedPercentAsString());
  currentVolumeLabel_->setText(monitor->finishedByteToMaxByteAsString());
  progressView_->setProgress(monitor->finishedPercent());
}

// --- Showing ---

bool QZProgressModalViewController::downloadCanOpened(const std::shared_ptr<QZDownload>& download) {
  if (!download) return false;
  const std::string ext = progressModalExtension(download->path);
  if (ext.empty()) return false;
  // The list is split at its dots and whole entries are compared, so "doc" and "docx" each match
  // their own entry, while "oc" matches nothing although it occurs in the string.
  std::stringstream list(kPreviewableExtensions);
  for (std::string item; std::getline(list, item, '.');)
    if (item == ext) return true;
  return false;
}

std::optional<std::string> QZProgressModalViewController::decodeText(const std::string& bytes) {
  using platform::text::Encoding;
  // UTF-8 comes first because its strict byte patterns rarely fit GB text, while a GB decoder can
  // accept UTF-8 bytes as wrong characters: six bytes that spell two Chinese characters may pass
  // for three double-byte ones.
  for (Encoding e : {Encoding::UTF8, Encoding::GB18030, Encoding::GBK, Encoding::GB2312})
    if (auto text = platform::text::decode(bytes, e)) return text;
  return std::nullopt;
}

void QZProgressModalViewController::openfile(const std::shared_ptr<QZDownload>& download) {
  if (!download || !download->path || download->path->empty()) return;
  const std::string path = *download->path;
  if (!downloadCanOpened(download)) {
    // An unsupported type shows the bundled error page instead. If that page is not found, the
    // path is empty and the preview is told there are no items.
    shownPath_ = platform::Bundle::mainBundle()->pathForResource("error", "html").value_or("");
    preview_->reloadData();
    return;
  }
  if (progressModalExtension(download->path) != "txt") {
    // Set before reloadData(), because the preview learns its item count and address from this
    // field through the data source methods.
    shownPath_ = path;
    preview_->reloadData();
    return;
  }
  // Read and decoded off the main thread: a text attachment may be large.
  // It is shown as plain text, so nothing in it runs.
  std::weak_ptr<QZProgressModalViewController> weak =
      std::static_pointer_cast<QZProgressModalViewController>(shared_from_this());
  // The block takes a weak reference and its own copy of the path, since the screen may close
  // while the file is read. Fields and views are touched only in the inner block, on the main
  // queue.
  platform::dispatch::globalQueue().async([weak, path] {
    auto data = platform::Data::dataWithContentsOfFile(path);
    // A file that cannot be read is treated as empty text.
    const std::string bytes = data ? std::string(data->view()) : std::string();
    std::optional<std::string> text = decodeText(bytes);
    // The lossy reading makes sure text holds a value, which the dereference below depends on.
    if (!text) text = platform::text::decodeLossy(bytes);
    platform::dispatch::mainQueue().async([weak, path, text = std::move(*text)] {
      auto self = weak.lock();
      if (!self) return;
      self->shownPath_ = path;
      self->shownText_ = text;
      self->preview_->showPlainTextForPath(text, path);
    });
  });
}

int QZProgressModalViewController::numberOfPreviewItemsInPreviewController(platform::media::DocumentPreviewController&) {
  return shownPath_.empty() ? 0 : 1;
}

std::string QZProgressModalViewController::previewControllerPreviewItemAtIndex(platform::media::DocumentPreviewController&,
                                                                                int) {
  return platform::URL::fileURLWithPath(shownPath_).absoluteString();
}

void QZProgressModalViewController::previewControllerDidStartLoad(platform::media::DocumentPreviewController&) {
  // The limit is 10 x 1024 x 1024 bytes and the message is given the same 10, so the two must
  // change together. A file of exactly 10485760 bytes gets no notice. Unsupported types are left
  // out because what loads for them is the error page, whatever the record's size.
  if (downloadCanOpened(download_) && download_->maxByte > kSizeNoticeBytes)
    QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(
        view(), platform::format(progressModalText(kSizeNoticeKey), {10}), 0);
  // Both buttons stay off until the load finishes or fails, so each of those callbacks has to turn
  // them on again.
  setButtonsEnabled(false);
  loadingView_->setHidden(false);
}

void QZProgressModalViewController::previewControllerDidFinishLoad(platform::media::DocumentPreviewController&) {
  setButtonsEnabled(true);
  loadingView_->setHidden(true);
}

void QZProgressModalViewController::previewControllerDidFailLoadWithError(platform::media::DocumentPreviewController&,
                                                                          const platform::Error&) {
  setButtonsEnabled(true);
  loadingView_->setHidden(true);
  // Another application is offered first; the alert appears only when that menu could not be
  // presented.
  if (reviewWithAnotherApp()) return;
  auto alert = platform::ui::AlertView::initWithTitleMessage(progressModalText(kErrorTitleKey),
                                                             progressModalText(kUnsupportedKey), {},
                                                             progressModalText("OKAY"), {});
  alert->show();
}

// --- Open in ---

void QZProgressModalViewController::setupDocumentControllerWithURL(const std::string& url) {
  // The controller is reused while the address stays the same and replaced when it changes.
  if (!docInteractionController_ || docInteractionController_->URL() != url)
    docInteractionController_ = platform::device::DocumentInteraction::interactionControllerWithURL(url);
}

bool QZProgressModalViewController::reviewWithAnotherApp() {
  // False means that no menu was shown: the file is not here, the record has no path, or the
  // presentation itself was refused. The failed-load callback relies on this to decide on its
  // alert.
  if (!download_->isSuccess() && !isDownLoaded_) return false;
  if (!download_->path) return false;
  setupDocumentControllerWithURL(platform::URL::fileURLWithPath(*download_->path).absoluteString());
  return docInteractionController_->presentOpenInMenuAnimated(true);
}

// --- Leaving ---

void QZProgressModalViewController::back() {
  if (!download_->isDownloading()) return dismissSelf();
  // There is no cancel button, so YES is the first other button, which is what the click handler
  // tests for. The alert is kept in a member so that the handler can recognise it.
  cancelAlert_ = platform::ui::AlertView::initWithTitleMessage(
      "", progressModalText(kCancelWarningKey),
      std::static_pointer_cast<platform::ui::AlertViewDelegate>(
          std::static_pointer_cast<QZProgressModalViewController>(shared_from_this())),
      std::nullopt, {progressModalText("YES"), progressModalText("NO")});
  cancelAlert_->show();
}

void QZProgressModalViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // Clicks from any other alert are ignored. The state is tested again below because the transfer
  // may have ended while the question was on screen, and then there is nothing left to cancel.
  if (&alert != cancelAlert_.get()) return;
  cancelAlert_.reset();
  // The cancelled state that follows closes the screen.
  if (index == alert.firstOtherButtonIndex() && download_->isDownloading())
    QZDownloadManager::sharedDownloadManager()->cancleDownload(download_);
}

void QZProgressModalViewController::dismissSelf() {
  // The listener comes off before the screen is popped, so the manager stops reporting to a page
  // that is leaving. A screen that never asked the manager for anything has no holder to remove.
  if (auto holder = mockDownloadListener_.lock()) QZDownloadManager::sharedDownloadManager()->removeListener(holder);
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
