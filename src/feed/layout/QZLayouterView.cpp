/*
 * Binds views to layouter nodes and passes their taps on to the app's view controller context.
 * setLayouter stores the node and calls updateContent, where each subclass fills its content from
 * the node and the base version moves the view to the node's frame. Where a child is sized from
 * bounds() after that base call, the order matters, since the new size is known from then on.
 * Links in a text pass a scheme check before a page is opened for them.
 */
#include "feed/layout/QZLayouterView.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "web/QZWebViewController.h"

#include <cctype>

using namespace platform::ui;

namespace {
constexpr const char* kFeedLinkTag = "feed.link";
constexpr unsigned kLayouterViewFlexibleSize = kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight;

std::shared_ptr<QZDefaultViewControllerContext> layouterViewRouter() {
  return QZDefaultViewControllerContext::defaultViewControllerContext();
}
}  // namespace

std::shared_ptr<QZLayouterView> QZLayouterView::init() { return make<QZLayouterView>(); }

void QZLayouterView::setLayouter(const std::shared_ptr<QZLayouter>& layouter) {
  if (layouter != layouter_) layouter_ = layouter;
  updateContent();
}

void QZLayouterView::updateContent() {
  // Without a layouter the view shrinks to a zero frame, so an unbound view takes no room.
  setFrame(layouter_ ? layouter_->frame() : Rect{});
  setNeedsLayout();
}

// ---- links ----

bool QZFeedLinkOpening::isOpenableWebAddress(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which bytes of non-ASCII text can have.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

void QZFeedLinkOpening::openUrlFromView(const std::string& url, const std::shared_ptr<View>& sender) {
  if (!isOpenableWebAddress(url)) {
    // A colleague's text must not reach the module's own schemes (they
    // carry sign-in hand-overs); the query is left out of the log.
    platform::log::info(kFeedLinkTag, "link not opened: " + url.substr(0, url.find_first_of("?#")));
    return;
  }
  auto router = layouterViewRouter();
  // With a navigation controller around the sender the page is pushed inside the app. Without one
  // the address goes to the system.
  if (auto navigation = router->navgationViewController(sender)) {
    navigation->pushViewControllerAnimated(QZWebViewController::initWithUrlString(url), true);
    return;
  }
  Application::sharedApplication().openURL(url);
}

// ---- text ----

std::shared_ptr<QZCoreTextLayouter> QZCoreTextLayouterView::textLayouter() const {
  return std::dynamic_pointer_cast<QZCoreTextLayouter>(layouter());
}

void QZCoreTextLayouterView::updateContent() {
  auto node = textLayouter();
  if (!node) return;
  // The label comes from outside through setTextView. One that is set after the binding stays
  // unfilled until the next updateContent.
  if (textView_) {
    textView_->setText(node->text);
    textView_->setFrame(bounds());
    textView_->setDelegate(selfAs<QZCoreTextLayouterView>());
  }
  QZLayouterView::updateContent();
}

void QZCoreTextLayouterView::expressionLabelDidClickUserWithName(QZExpressionLabel&, const std::string& name) {
  layouterViewRouter()->showUserProfileViewControllerByNameSender(name, sharedView());
}

void QZCoreTextLayouterView::expressionLabelDidClickUrl(QZExpressionLabel&, const std::string& url) {
  QZFeedLinkOpening::openUrlFromView(url, sharedView());
}

// ---- pictures ----

void QZThumbnailsLayouterView::updateContent() {
  auto node = layouter();
  if (!node) return;
  // The grid is made on the first fill because it needs the node's status. Later fills reuse it
  // and change just its frame.
  if (!thumbnailView_) {
    thumbnailView_ = QZThumbnailView3::thumbnailViewWithStatus(node->data());
    thumbnailView_->setAutoresizingMask(kLayouterViewFlexibleSize);
    addSubview(thumbnailView_);
    thumbnailView_->setDelegate(selfAs<QZThumbnailsLayouterView>());
  }
  // This has to run before bounds() is read below, or the grid would get the size the view had
  // before.
  QZLayouterView::updateContent();
  // The grid starts with a zero frame and follows the view's size.
  thumbnailView_->setFrame(bounds());
}

void QZThumbnailsLayouterView::loadThumbailsImage() {
  // A request that comes before the first fill finds no grid and is dropped, so loading has to be
  // asked for after setLayouter.
  if (layouter() && thumbnailView_) thumbnailView_->setLoadThumbnail(true);
}

void QZThumbnailsLayouterView::didTapOnThumbnailViewUserInfo(QZThumbnailView3&,
                                                             const std::optional<QZThumbnailTapInfo>& info) {
  auto node = std::dynamic_pointer_cast<QZThumbnailsLayouter>(layouter());
  if (!node) return;
  const int index = info ? info->index : 0;
  const auto& source = node->imageSource();
  auto router = layouterViewRouter();
  // A source with an "attachments" property may hold videos, so it goes to the viewer that handles
  // both kinds. The plain image viewer gets the tapped image views instead of a sender, or an
  // empty list without tap info.
  if (source && !source->propertyForKey("attachments").is_null()) {
    router->showImagesOrVideosStartIndexSender(source, index, sharedView());
    return;
  }
  router->showImagesStartIndexSrcImageViews(source, index, info ? info->imageViews : std::vector<std::shared_ptr<View>>{});
}

// ---- documents ----

void QZDocumentListLayouterView::setupView() {
  // Unlike the grid, the list needs no status and is built with the view, before a layouter
  // exists. It gets its documents and real size in updateContent.
  docListView_ = QZDocumentIndicatorView::initWithFrame(frame());
  docListView_->setDelegate(selfAs<QZDocumentListLayouterView>());
  addSubview(docListView_);
  docListView_->setAutoresizingMask(kLayouterViewFlexibleSize);
}

void QZDocumentListLayouterView::updateContent() {
  auto node = std::dynamic_pointer_cast<QZDocumentListLayouter>(layouter());
  if (!node) return;
  docListView_->setDocuments(node->docs());
  QZLayouterView::updateContent();
  docListView_->setFrame(bounds());
}

void QZDocumentListLayouterView::documentIndicatorViewDidClickedAtAttachment(
    QZDocumentIndicatorView&, const std::shared_ptr<QZAttachment>& attachment) {
  // A tap without a layouter still goes through, with a null status.
  auto node = layouter();
  layouterViewRouter()->showProgressModalViewControllerInStatusSender(attachment, node ? node->data() : nullptr,
                                                                      sharedView());
}

void QZDocumentListLayouterView::didClickMoreInDocumentIndicatorView(QZDocumentIndicatorView&) {
  auto node = layouter();
  layouterViewRouter()->showAttachmentViewControllerSender(node ? node->data() : nullptr, sharedView());
}

// ---- location ----

void QZLocationLayouterView::updateContent() {
  // Without a layouter the base call is skipped, so the view keeps its frame instead of shrinking
  // to zero.
  if (layouter()) QZLayouterView::updateContent();
}

void QZLocationLayouterView::locationViewTapped(const std::shared_ptr<View>& view) {
  layouterViewRouter()->showMapViewControllerSender(layouter(), view);
}
