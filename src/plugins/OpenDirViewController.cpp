/*
 * Shows one file below a top bar with a back button and picks the display by the file's suffix.
 * Path and suffix must be set through setValueValue2 before the view appears; viewDidLoad builds
 * the bar and copies the suffix lists, then viewDidAppear creates a web view, a preview or an
 * alert. Those three members also record that the choice is made. Later orientation changes hide
 * or show the bar and resize the preview.
 */
#include "plugins/OpenDirViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Url.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"

#include <algorithm>

using platform::ui::Color;

namespace {

// The match is exact. The lists hold all-lower and all-upper spellings, so "mp3" and "MP3" are
// found but "Mp3" is not.
bool openDirViewControllerListed(const std::vector<std::string>& list, const std::string& ext) {
  return std::find(list.begin(), list.end(), ext) != list.end();
}

// "MIMETypeList" of the resources under the extension, as "%@" prints it.
std::string mimeTypeFromList(const std::string& ext) {
  // A missing resource, an unreadable list and an unknown extension all end in the text "(null)",
  // not in an empty string.
  auto path = platform::Bundle::mainBundle()->pathForResource("MIMETypeList", "plist");
  if (!path) return "(null)";
  auto plist = platform::PropertyList::readFile(*path);
  const platform::Value* v = plist ? platform::find(*plist, ext) : nullptr;
  return v ? platform::textOf(*v) : "(null)";
}

}  // namespace

// These suffixes go to the web view. OpenDirPlugin also accepts a new file name only if its suffix
// is here or in documentList, so an entry added to either list widens both uses.
const std::vector<std::string>& OpenDirViewController::mediaList() {
  static const std::vector<std::string> list = {
      "ra",     "RA",     "bmp",    "BMP",    "gif",    "GIF",    "wav",    "WAV",    "wma",
      "WMA",    "mp3",    "MP3",    "wmv",    "WMV",    "avi",    "AVI",    "mpeg",   "MPEG",
      "mpeg-1", "MPEG-1", "mpeg-2", "MPEG-2", "mpeg-3", "MPEG-3", "mpeg-4", "MPEG-4", "rm",
      "RM",     "mov",    "MOV",    "rmvb",   "RMVB",   "swf",    "SWF"};
  return list;
}

// These go to the preview, among them the video suffixes mp4, 3gp and mpg. viewDidAppear asks
// mediaList first, so a suffix put in both lists would open in the web view when the file is
// readable.
const std::vector<std::string>& OpenDirViewController::documentList() {
  static const std::vector<std::string> list = {
      "txt", "TXT", "doc", "DOC", "docx", "DOCX", "xls", "XLS", "xlsx", "XLSX", "ppt", "PPT", "pptx", "PPTX",
      "rtf", "RTF", "pdf", "PDF", "xml", "XML", "png", "PNG", "jpg", "JPG", "jpeg", "JPEG", "tga", "TGA",
      "svg", "SVG", "tiff", "TIFF", "mp4", "MP4", "3gp", "3GP", "mpg", "MPG", "csv", "CSV"};
  return list;
}

// The observer is registered under this raw pointer and must not outlive it.
OpenDirViewController::~OpenDirViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

bool OpenDirViewController::modern() const { return platform::device::Device::currentDevice().systemVersionFloat() >= 7; }

// Matches the back button's frame in viewDidLoad: top 20 plus height 46 makes 66 from system
// version 7 on, top 0 plus 46 makes 46 before it.
double OpenDirViewController::barHeight() const { return modern() ? 66 : 46; }

// Only stores the values. Once viewDidAppear has chosen a display, a new path or suffix does not
// choose again.
void OpenDirViewController::setValueValue2(const std::string& value, const std::string& value2) {
  filePath = value;
  suffixName = value2;
}

void OpenDirViewController::viewDidLoad() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  auto root = view();
  // The bar's frame is set only here, so it gets twice the width: a view 320 wide has a bar of
  // 640, which still spans it when turned to 568.
  v = platform::ui::View::initWithFrame({0, 0, root->bounds().width() * 2, barHeight()});
  v->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(84 / 255.0, 195 / 255.0, 241 / 255.0, 1));
  back_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  back_->setFrame({10, modern() ? 20.0 : 0.0, 50, 46});
  back_->setTitleForState(kBackTitle, platform::ui::kControlStateNormal);
  back_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  auto self = std::static_pointer_cast<OpenDirViewController>(sharedController());
  back_->addTargetActionForControlEvents(self, &OpenDirViewController::click, platform::ui::kControlEventTouchUpInside,
                                         "click:");
  v->addSubview(back_);
  root->addSubview(v);
  // A strong pointer in the handler would keep the viewer alive through the notification centre,
  // and the destructor that removes the observer would never run.
  std::weak_ptr<OpenDirViewController> weak = self;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kOrientationDidChangeNotification, {}, [weak](const platform::Notification& n) {
        auto me = weak.lock();
        const platform::Value* o = platform::find(n.userInfo, "orientation");
        if (me && o && o->is_number_integer()) me->onDeviceOrientationChange(o->get<int>());
      });
  array = mediaList();
  array2 = documentList();
}

void OpenDirViewController::viewDidAppear(bool) {
  // The view can appear more than once; whichever of the three exists shows that the content is
  // already set up.
  if (wv || previewController || alert_) return;
  auto root = view();
  double bar = barHeight();
  platform::ui::Rect below{0, bar, root->bounds().width(), root->bounds().height() - bar};
  const bool media = openDirViewControllerListed(array, suffixName);
  // Read only what this user may open: a link to a device or a pipe would
  // never end the read. Anything else goes to the preview, which says the
  // file cannot be found.
  if (media && platform::FileManager::isReadableFileAtPath(filePath)) {
    // Below the bar, so the back button stays reachable.
    wv = platform::web::WebView::initWithFrame(below);
    // A read that fails despite the check above gives empty data, so the web view still loads,
    // with nothing in it.
    auto data = platform::Data::dataWithContentsOfFile(filePath).value_or(platform::Data());
    wv->loadDataMIMETypeTextEncodingNameBaseURL(data, mimeTypeFromList(suffixName), "",
                                                platform::URL::fileURLWithPath(filePath).absoluteString());
    root->addSubview(wv);
  } else if (media || openDirViewControllerListed(array2, suffixName)) {
    // Reached by listed documents and by media files that cannot be read.
    previewController = platform::media::DocumentPreviewController::init();
    auto self = std::static_pointer_cast<OpenDirViewController>(sharedController());
    // The data source is set before reloadData, since the preview gets its item from this object.
    previewController->setDataSource(std::static_pointer_cast<platform::media::PreviewDataSource>(self));
    previewController->setDelegate(std::static_pointer_cast<platform::media::PreviewDelegate>(self));
    addChildViewController(previewController);
    previewController->view()->setFrame(below);
    previewController->setCurrentPreviewItemIndex(0);
    root->addSubview(previewController->view());
    previewController->reloadData();
    if (auto nav = previewController->navigationController()) nav->setNavigationBarHidden(true);
  } else {
    auto self = std::static_pointer_cast<OpenDirViewController>(sharedController());
    alert_ = platform::ui::AlertView::initWithTitleMessage(
        kUnsupportedTitle, "", std::static_pointer_cast<platform::ui::AlertViewDelegate>(self), kUnsupportedButton, {});
    alert_->show();
  }
}

// The index is ignored because the item count is fixed at 1.
std::string OpenDirViewController::previewControllerPreviewItemAtIndex(platform::media::DocumentPreviewController&,
                                                                       int) {
  // No path names no file (a file URL of "" would name the working folder).
  return filePath.empty() ? std::string() : platform::URL::fileURLWithPath(filePath).absoluteString();
}

void OpenDirViewController::click() { dismissViewControllerAnimatedCompletion(true, nullptr); }

void OpenDirViewController::onDeviceOrientationChange(int orientation) {
  bool landscape = orientation == 3 || orientation == 4;
  bool portrait = orientation == 1 || orientation == 2;
  // Other values return early, so the last layout stays.
  if (!landscape && !portrait) return;
  auto root = view();
  double w = root->bounds().width(), h = root->bounds().height();
  if (previewController) {
    if (landscape) {
      // Before version 8 the bounds keep their portrait measures in landscape, so the sides are
      // swapped: 320 × 568 gives a frame of 568 × 320. From 8 on the bounds turn with the device
      // and are used as they are.
      bool old = platform::device::Device::currentDevice().systemVersionFloat() < 8;
      previewController->view()->setFrame({0, 0, old ? h : w, old ? w : h});
    } else {
      // Back below the bar: with a height of 568 and a bar of 66 the preview gets 502.
      previewController->view()->setFrame({0, barHeight(), w, h - barHeight()});
    }
  }
  // The back button sits inside the bar and is hidden with it. While only the alert exists, the
  // bar is left alone.
  if (previewController || wv) v->setHidden(landscape);
}
