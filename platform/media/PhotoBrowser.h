#pragma once
// A full-screen browser of photos: one zooming page per photo in a paging
// scroll view, with controls (title "i / n", arrows, action and selection
// buttons) that a single tap shows or hides. Photos come from the delegate;
// pictures behind URLs are fetched by the loader the caller installs, so the
// browser needs no network of its own. Subclasses may override tilePages,
// updateNavigation and performLayout.
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::media {

// Posted on the main thread when a page's picture arrived (object: the browser).
extern const char* const kPhotoBrowserPhotoLoadedNotification;

// One photo: an image at hand, or a URL with a placeholder and a thumbnail URL.
struct Photo {
  std::shared_ptr<ui::Image> image;
  std::string url;
  std::string originUrl;
  std::string thumbnailUrl;
  std::shared_ptr<ui::Image> placeholder;
  bool isGif = false;

  static Photo photoWithImage(std::shared_ptr<ui::Image> image);
  static Photo photoWithUrl(const std::string& url, std::shared_ptr<ui::Image> placeholder = nullptr,
                            const std::string& thumbnailUrl = "");
};

class PhotoBrowser;

class PhotoBrowserDelegate {
 public:
  virtual ~PhotoBrowserDelegate() = default;
  virtual unsigned numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
  virtual std::optional<Photo> photoBrowserPhotoAtIndex(PhotoBrowser& browser, unsigned index) = 0;
  virtual void photoBrowserDidDisplayPhotoAtIndex(PhotoBrowser&, unsigned) {}
  virtual void photoBrowserActionButtonPressedForPhotoAtIndex(PhotoBrowser&, unsigned) {}
  virtual bool photoBrowserIsPhotoSelectedAtIndex(PhotoBrowser&, unsigned) { return false; }
  virtual void photoBrowserPhotoAtIndexSelectedChanged(PhotoBrowser&, unsigned, bool) {}
};

// Fetches a photo's picture and calls back on the main thread (nullptr: none).
using PhotoLoader = std::function<void(const Photo&, std::function<void(std::shared_ptr<ui::Image>)>)>;

// One page: a zooming scroll view around the picture; a double tap zooms in
// to twice the fitting scale, or back.
class PhotoZoomingPage : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  static std::shared_ptr<PhotoZoomingPage> initWithFrame(const ui::Rect& frame);
  PhotoZoomingPage();

  unsigned index() const { return index_; }
  void setIndex(unsigned i) { index_ = i; }
  const std::shared_ptr<ui::ImageView>& photoImageView() const { return imageView_; }
  void displayImage(std::shared_ptr<ui::Image> image, bool zoomToFill);
  void toggleZoomAtPoint(ui::Point p);
  bool hasImage() const { return imageView_->image() != nullptr; }

  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return imageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  unsigned index_ = 0;
  double fitScale_ = 1;
};

class PhotoBrowser : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  static std::shared_ptr<PhotoBrowser> initWithDelegate(std::weak_ptr<PhotoBrowserDelegate> delegate);
  // A browser over a fixed list of photos.
  static std::shared_ptr<PhotoBrowser> initWithPhotos(std::vector<Photo> photos);
  PhotoBrowser();
  ~PhotoBrowser() override;

  std::shared_ptr<PhotoBrowserDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PhotoBrowserDelegate> d) { delegate_ = std::move(d); }
  void setPhotoLoader(PhotoLoader loader) { loader_ = std::move(loader); }
  // The loader of browsers given none of their own (the application's image
  // loader, installed at start); an empty one removes it. Main thread only.
  static void setDefaultPhotoLoader(PhotoLoader loader);

  // Switches.
  bool displayActionButton = true;
  bool displayNavArrows = false;
  bool displaySelectionButtons = false;
  bool alwaysShowControls = false;
  bool zoomPhotosToFill = true;
  bool enableGrid = true;
  bool startOnGrid = false;
  bool enableSwipeToDismiss = true;

  unsigned numberOfPhotos();
  std::optional<Photo> photoAtIndex(unsigned index);
  unsigned currentIndex() const { return currentIndex_; }
  // Clamped to the photos there are.
  void setCurrentPhotoIndex(unsigned index);
  void showNextPhotoAnimated(bool animated);
  void showPreviousPhotoAnimated(bool animated);
  // Reads the count and the photos again.
  void reloadData();

  bool areControlsHidden() const { return controlsHidden_; }
  void setControlsHiddenAnimated(bool hidden, bool animated);
  bool isPhotoSelectedAtIndex(unsigned index);
  void setPhotoSelectedAtIndex(unsigned index, bool selected);
  bool isShowingGrid() const { return gridView_ != nullptr; }
  void showGrid(bool animated);
  void hideGrid();

  // The pages shown now (the current one and its neighbours).
  std::vector<std::shared_ptr<PhotoZoomingPage>> visiblePages() const { return pages_; }
  std::shared_ptr<PhotoZoomingPage> pageDisplayedAtIndex(unsigned index) const;
  const std::shared_ptr<ui::ScrollView>& pagingScrollView() const { return pagingScrollView_; }
  const std::shared_ptr<ui::Button>& previousButton() const { return previousButton_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<ui::Button>& actionButton() const { return actionButton_; }
  const std::shared_ptr<ui::Button>& selectionButton() const { return selectionButton_; }
  const std::shared_ptr<ui::View>& toolbar() const { return toolbar_; }
  // The browser's own top bar (title and 完成), shown while it is presented
  // outside a navigation controller, whose bar would give the way back.
  const std::shared_ptr<ui::View>& topBar() const { return topBar_; }
  const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

  // A tap on the current page: one toggles the controls 0.2 s later, a
  // second within that time zooms instead.
  void handleTapAtPoint(ui::Point p);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 protected:
  virtual void tilePages();
  virtual void updateNavigation();
  virtual void performLayout();

 private:
  void configurePage(PhotoZoomingPage& page, unsigned index);
  void loadPicture(PhotoZoomingPage& page, unsigned index, const Photo& photo);
  void doneButtonPressed();
  void actionButtonPressed();
  void showPreviousPhotoAnimatedTap();
  void showNextPhotoAnimatedTap();
  void selectionButtonPressed();
  void pageTapped(ui::GestureRecognizer& g);
  void swipePanned(ui::GestureRecognizer& g);
  ui::Rect frameForPageAtIndex(unsigned index) const;

  std::weak_ptr<PhotoBrowserDelegate> delegate_;
  std::optional<std::vector<Photo>> fixedPhotos_;
  std::vector<std::optional<Photo>> photos_;
  std::optional<unsigned> count_;
  std::set<unsigned> selected_;
  PhotoLoader loader_;
  unsigned currentIndex_ = 0;
  bool controlsHidden_ = false, tapPending_ = false, layingOut_ = false;
  std::shared_ptr<ui::ScrollView> pagingScrollView_;
  std::vector<std::shared_ptr<PhotoZoomingPage>> pages_;
  std::shared_ptr<ui::View> toolbar_, gridView_, topBar_;
  std::shared_ptr<ui::Label> topTitle_;
  std::shared_ptr<ui::Button> previousButton_, nextButton_, actionButton_, selectionButton_, doneButton_;
};

}  // namespace platform::media
