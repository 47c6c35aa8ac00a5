/*
 * Shows one item of a data source at a time, either in a web view or as a short centred text.
 * show() is the centre: it clears the previous state, asks the data source for the item at index_,
 * and picks the display from the file's readability, extension and, for PDFs, its first bytes.
 * Both subviews are made on first need and then hidden or shown again, with display_ and path_
 * recording the result. The web view reports back to this controller, which passes loading events
 * on to its own delegate.
 */
#include "platform/media/DocumentPreviewController.h"

#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/ui/Screen.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace platform::media {
namespace {

// Keys are lowercase, as mimeTypeForExtension() lowers the extension before the lookup. Types such
// as csv, xml and json are listed as text/plain, which sends them down the path in show() that
// loads them as UTF-8 text.
const std::map<std::string, std::string>& shownTypes() {
  static const std::map<std::string, std::string> types = {
      {"html", "text/html"},      {"htm", "text/html"},        {"xhtml", "application/xhtml+xml"},
      {"txt", "text/plain"},      {"text", "text/plain"},      {"csv", "text/plain"},
      {"xml", "text/plain"},      {"json", "text/plain"},      {"log", "text/plain"},
      {"png", "image/png"},       {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},       {"bmp", "image/bmp"},        {"svg", "image/svg+xml"},
      {"webp", "image/webp"},     {"pdf", "application/pdf"},
  };
  return types;
}

std::string pathOfFileURL(const std::string& url) {
  if (auto parsed = URL::URLWithString(url); parsed && parsed->scheme() == "file") return parsed->path();
  return url;
}

// "12 B", "3.4 KB", "5.6 MB", "1.2 GB".
std::string sizeText(unsigned long long bytes) {
  const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  double v = static_cast<double>(bytes);
  int u = 0;
  // 3482 bytes are divided once and give "3.4 KB", while 1023 stay "1023 B". The limit on u keeps
  // the index within units, so larger sizes simply go on counting in TB.
  while (v >= 1024 && u < 4) {
    v /= 1024;
    ++u;
  }
  char out[32];
  if (u == 0) std::snprintf(out, sizeof out, "%llu B", bytes);
  else std::snprintf(out, sizeof out, "%.1f %s", v, units[u]);
  return out;
}

}  // namespace

std::shared_ptr<DocumentPreviewController> DocumentPreviewController::init() {
  return std::make_shared<DocumentPreviewController>();
}

// An empty result means the type is not one the web view is used for; canPreviewItem() and show()
// both rely on that.
std::string DocumentPreviewController::mimeTypeForExtension(const std::string& extension) {
  auto it = shownTypes().find(text::lowercase(extension));
  return it == shownTypes().end() ? std::string() : it->second;
}

// A PDF has its "%PDF-" mark within its first 1024 bytes; anything else
// would open the page's PDF viewer on nothing ("0 of 0", blank).
bool DocumentPreviewController::startsLikeAPdf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut to what was really read, so a short file is searched only over its own bytes. A file that
  // cannot be opened leaves an empty string and the answer is false.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head.find("%PDF-") != std::string::npos;
}

// Goes by the extension alone and does not touch the file, so show() may still end in a message
// for an item accepted here.
bool DocumentPreviewController::canPreviewItem(const std::string& fileURL) {
  return !mimeTypeForExtension(path::extension(pathOfFileURL(fileURL))).empty();
}

void DocumentPreviewController::loadView() {
  auto root = ui::View::initWithFrame(ui::Screen::mainScreen().bounds());
  root->setBackgroundColor(ui::Color::whiteColor());
  setView(root);
}

void DocumentPreviewController::viewDidLayoutSubviews() {
  ui::Rect b = view()->bounds();
  if (web_) web_->setFrame(b);
  // The same frame as in showInfo(), which places a label made after the last layout; the two have
  // to change together.
  if (info_) info_->setFrame({20, b.height() / 2 - 40, b.width() - 40, 80});
}

void DocumentPreviewController::setCurrentPreviewItemIndex(int index) {
  index_ = index;
  // Without a loaded view only the index is stored, and the next show() picks it up.
  if (isViewLoaded()) show();
}

void DocumentPreviewController::reloadData() { show(); }

void DocumentPreviewController::show() {
  auto source = dataSource_.lock();
  // Without a data source the count is 0, so the range check below returns for every index.
  int count = source ? source->numberOfPreviewItemsInPreviewController(*this) : 0;
  // Reset before the early return, so an index out of range leaves nothing visible, an empty path
  // and Display::Nothing rather than traces of the previous item.
  path_.clear();
  display_ = Display::Nothing;
  if (web_) web_->setHidden(true);
  if (info_) info_->setHidden(true);
  if (index_ < 0 || index_ >= count) return;
  std::string url = source->previewControllerPreviewItemAtIndex(*this, index_);
  path_ = pathOfFileURL(url);
  // No path, a folder, a file that is gone or that this user may not read:
  // said so, where a folder's name and size or a blank page would show.
  // Links count as what they lead to.
  std::error_code ec;
  if (!FileManager::isReadableFileAtPath(path_)) {
    // The name is added only for a file that does not exist; one that exists but cannot be read
    // gets the message alone. The error_code overload keeps a failing check from throwing.
    const bool gone = !path_.empty() && !std::filesystem::exists(path_, ec);
    showInfo(std::string(kNoFileText) + (gone ? "\n" + path::lastComponent(path_) : ""));
    return;
  }
  auto attributes = FileManager::attributesOfItemAtPath(path_);
  std::string mime = mimeTypeForExtension(path::extension(path_));
  if (mime == "application/pdf" && !startsLikeAPdf(path_)) {
    showInfo(path::lastComponent(path_) + "\n" + kCannotShowText);
    return;
  }
  if (!mime.empty()) {
    makeWebView();
    web_->setHidden(false);
    std::string base = URL::fileURLWithPath(path_).absoluteString();
    if (mime == "text/plain") {
      // Loaded as data so that the encoding can be stated as UTF-8. If reading fails, an empty
      // Data stands in and the page is blank.
      auto data = Data::dataWithContentsOfFile(path_);
      web_->loadDataMIMETypeTextEncodingNameBaseURL(data.value_or(Data()), mime, "UTF-8", base);
    } else {
      web_->loadRequest({base, base, true});
    }
    display_ = Display::Web;
    return;
  }
  // Reached by readable items whose extension is not in the table: "archive.zip" with 3482 bytes
  // shows its name and, below it, "3.4 KB". A dash replaces the size when the attributes cannot be
  // had.
  showInfo(path::lastComponent(path_) + "\n" + (attributes ? sizeText(attributes->size) : "—"));
}

void DocumentPreviewController::showInfo(const std::string& text) {
  if (!info_) {
    ui::Rect b = view()->bounds();
    info_ = ui::Label::initWithFrame({20, b.height() / 2 - 40, b.width() - 40, 80});
    // Two lines, as the texts built in show() are at most a message or name, a line break and one
    // more part.
    info_->setNumberOfLines(2);
    info_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(info_);
  }
  info_->setText(text);
  info_->setHidden(false);
  display_ = Display::Info;
}

void DocumentPreviewController::makeWebView() {
  if (web_) return;
  web_ = web::WebView::initWithFrame(view()->bounds());
  // Cast in two steps: the delegate interface is a separate base, reachable only by way of the
  // derived class.
  web_->setDelegate(std::static_pointer_cast<web::WebViewDelegate>(
      std::static_pointer_cast<DocumentPreviewController>(sharedController())));
  view()->addSubview(web_);
}

// Shows text the caller already has, without asking the data source or reading the file; the path
// serves as the base URL and as path_. index_ stays as it was, so the next show() replaces this
// text with the item at that index.
void DocumentPreviewController::showPlainTextForPath(const std::string& utf8, const std::string& path) {
  if (info_) info_->setHidden(true);
  path_ = path;
  makeWebView();
  web_->setHidden(false);
  web_->loadDataMIMETypeTextEncodingNameBaseURL(Data::fromString(utf8), "text/plain", "UTF-8",
                                                URL::fileURLWithPath(path).absoluteString());
  display_ = Display::Web;
}

bool DocumentPreviewController::webViewShouldStartLoadWithRequestNavigationType(web::WebView&,
                                                                               const web::URLRequest& request,
                                                                               web::NavigationType type) {
  // Only clicked links are sent outside, and only with the option on. Returning true leaves the
  // load to the web view, which the loads begun by show() need too.
  if (!opensLinksOutside_ || type != web::NavigationType::LinkClicked) return true;
  ui::Application::sharedApplication().openURL(request.URL);
  return false;
}

void DocumentPreviewController::webViewDidStartLoad(web::WebView&) {
  if (auto d = delegate_.lock()) d->previewControllerDidStartLoad(*this);
}

void DocumentPreviewController::webViewDidFinishLoad(web::WebView&) {
  if (auto d = delegate_.lock()) d->previewControllerDidFinishLoad(*this);
}

void DocumentPreviewController::webViewDidFailLoadWithError(web::WebView&, const Error& error) {
  if (auto d = delegate_.lock()) d->previewControllerDidFailLoadWithError(*this, error);
}

void DocumentPreviewController::dismissPreview(bool animated) {
  if (auto d = delegate_.lock()) d->previewControllerWillDismiss(*this);
  std::weak_ptr<DocumentPreviewController> weak =
      std::static_pointer_cast<DocumentPreviewController>(sharedController());
  // A copy taken now, so the delegate told of the coming dismissal is also the one told of its
  // end, even if delegate_ changes meanwhile. Both captures are weak: if either object is gone by
  // then, the second call is left out.
  std::weak_ptr<PreviewDelegate> delegate = delegate_;
  dismissViewControllerAnimatedCompletion(animated, [weak, delegate] {
    auto self = weak.lock();
    if (auto d = delegate.lock(); d && self) d->previewControllerDidDismiss(*self);
  });
}

}  // namespace platform::media
