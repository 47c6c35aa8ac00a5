#pragma once
// The document preview: the data source's items (file URLs) one at a time.
// HTML, text (as text/plain), pictures, PDF and what else WebKit renders show
// in a web view; other files show their name and size.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "platform/web/WebView.h"

namespace platform::ui {
class Label;
}

namespace platform::media {

class DocumentPreviewController;

class PreviewDataSource {
 public:
  virtual ~PreviewDataSource() = default;
  virtual int numberOfPreviewItemsInPreviewController(DocumentPreviewController&) = 0;
  // A file URL.
  virtual std::string previewControllerPreviewItemAtIndex(DocumentPreviewController&, int index) = 0;
};

class PreviewDelegate {
 public:
  virtual ~PreviewDelegate() = default;
  virtual void previewControllerWillDismiss(DocumentPreviewController&) {}
  virtual void previewControllerDidDismiss(DocumentPreviewController&) {}
  // The web view's loading of the shown item.
  virtual void previewControllerDidStartLoad(DocumentPreviewController&) {}
  virtual void previewControllerDidFinishLoad(DocumentPreviewController&) {}
  virtual void previewControllerDidFailLoadWithError(DocumentPreviewController&, const Error&) {}
};

class DocumentPreviewController : public ui::ViewController, public web::WebViewDelegate {
 public:
  enum class Display { Nothing, Web, Info };

  static std::shared_ptr<DocumentPreviewController> init();
  // Whether the item shows its content (by extension, any case).
  static bool canPreviewItem(const std::string& fileURL);
  // The MIME type the web view gets for a shown extension ("" for others).
  static std::string mimeTypeForExtension(const std::string& extension);
  // Whether the file at the path begins as a PDF does (its mark within
  // the first 1024 bytes); a ".pdf" that does not is not handed to the viewer.
  static bool startsLikeAPdf(const std::string& path);

  void setDataSource(std::weak_ptr<PreviewDataSource> d) { dataSource_ = std::move(d); }
  void setDelegate(std::weak_ptr<PreviewDelegate> d) { delegate_ = std::move(d); }
  int currentPreviewItemIndex() const { return index_; }
  void setCurrentPreviewItemIndex(int index);
  void reloadData();
  // Shows text the caller has already read and decoded, as plain text (so
  // nothing in it runs), for `path`; the data source is not asked.
  void showPlainTextForPath(const std::string& utf8, const std::string& path);
  // A tapped link in a shown document goes to the system, not into the preview.
  void setOpensLinksOutside(bool on) { opensLinksOutside_ = on; }

  Display display() const { return display_; }
  // The shown item's path ("" when none).
  const std::string& currentPath() const { return path_; }
  std::shared_ptr<web::WebView> webView() const { return web_; }
  // "<name>\n<size>" for files shown as name and size; kNoFileText (and
  // the name, for a file that is gone) where the item names no file.
  std::shared_ptr<ui::Label> infoLabel() const { return info_; }
  static constexpr const char* kNoFileText = "找不到要打开的文件";
  // Under the name of a file of a shown kind whose bytes are not of that
  // kind (a ".pdf" that is no PDF), where the page would show blank.
  static constexpr const char* kCannotShowText = "暂不支持预览此类文件";

  void loadView() override;
  void viewDidLayoutSubviews() override;
  void dismissPreview(bool animated);

  bool webViewShouldStartLoadWithRequestNavigationType(web::WebView&, const web::URLRequest& request,
                                                       web::NavigationType type) override;
  void webViewDidStartLoad(web::WebView&) override;
  void webViewDidFinishLoad(web::WebView&) override;
  void webViewDidFailLoadWithError(web::WebView&, const Error& error) override;

 private:
  void show();
  void showInfo(const std::string& text);
  void makeWebView();

  std::weak_ptr<PreviewDataSource> dataSource_;
  std::weak_ptr<PreviewDelegate> delegate_;
  int index_ = 0;
  bool opensLinksOutside_ = false;
  Display display_ = Display::Nothing;
  std::string path_;
  std::shared_ptr<web::WebView> web_;
  std::shared_ptr<ui::Label> info_;
};

}  // namespace platform::media
