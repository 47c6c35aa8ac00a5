/*
 * Runs a paged picture guide whose views move and fade with the scroll offset, and decides whether
 * a client version calls for it. initWithInApp places the views first and then records keyframes
 * from their frames, so a change in placement also moves the animations. The guide ends through
 * start(), reached from the button on page 5 or by scrolling past the last counted page. With a
 * delegate it reports the end there and has no sixth page; without one it stores the client
 * version and opens the timeline.
 */
#include "auth/QZAnimateGuidViewController.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZCommon.h"
#include "foundation/QZVersion.h"
#include "foundation/UIButton+QZ_Utility.h"
#include "foundation/UIDevice+Additions.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// A picture that cannot be found gets an empty frame, so the placing and shrinking code below can
// go on with a size of zero instead of testing for it.
std::shared_ptr<ImageView> guideImage(const std::string& name) {
  auto view = ImageView::initWithImage(Image::imageNamed(name));
  if (!view->image()) view->setFrame({0, 0, 0, 0});
  return view;
}

// Shrinks around the centre by the given amount on each side and stops at zero, so a small picture
// never gets a negative size. For example, 100 by 50 with 30 becomes 40 by 0, still on the same
// centre.
Rect guideInset(const Rect& r, double by) {
  const double w = std::max(0.0, r.size.width - 2 * by), h = std::max(0.0, r.size.height - 2 * by);
  return {{r.midX() - w / 2, r.midY() - h / 2}, {w, h}};
}

Rect guideCentred(const Rect& r, Point centre) {
  return {{centre.x - r.size.width / 2, centre.y - r.size.height / 2}, r.size};
}

Rect guideMoved(const Rect& r, double dx, double dy) { return {{r.origin.x + dx, r.origin.y + dy}, r.size}; }

}  // namespace

// The order counts. isInApp_ has to be set before placeViews and configureAnimation, which both
// read it through shouldAdjustLayout(), and the views need their frames before the keyframes are
// taken from them. The width of six pages is for a guide without a delegate; setDelegate() reduces
// it.
std::shared_ptr<QZAnimateGuidViewController> QZAnimateGuidViewController::initWithInApp(bool inApp) {
  auto guide = std::shared_ptr<QZAnimateGuidViewController>(new QZAnimateGuidViewController);
  auto root = guide->view();
  root->setBackgroundColor(Color::whiteColor());
  const Size size = root->bounds().size;
  auto scroll = guide->scrollView();
  scroll->setContentSize({6 * size.width, size.height});
  scroll->setPagingEnabled(true);
  scroll->setShowsHorizontalScrollIndicator(false);
  guide->isInApp_ = inApp;
  guide->placeViews();
  guide->configureAnimation();
  return guide;
}

// Decides from the two versions alone, without reading or storing anything. With no version guided
// so far, it is enough that the current one ends in 0. Otherwise the comparison has to succeed and
// give -1, the current version has to end in 0, and its release status has to be
// kReleaseStatusRelease.
bool QZAnimateGuidViewController::isGuideDue(const std::optional<std::string>& lastGuided, const std::string& current) {
  const bool releaseNumber = QZCommon::lastBitOfVersion(current) == 0;
  if (!lastGuided || lastGuided->empty()) return releaseNumber;
  int order = 0;
  // A failed comparison counts as not due, so an unreadable stored version does not bring the
  // guide up.
  if (!QZVersion::quickCompareVersionAVersionBResults(lastGuided, current, &order) || order != -1) return false;
  if (!releaseNumber) return false;
  auto version = QZVersion::initWithVersionString(current);
  return version && version->releaseStatus == QZVersion::kReleaseStatusRelease;
}

bool QZAnimateGuidViewController::guideIsDue() {
  auto stored = QZSession::globalSession()->getPropertyForKeyFromMemoryCache(std::string(kLastShowGuideVersionKey), true);
  std::optional<std::string> last;
  // A stored value that is not a string is treated like a missing one.
  if (stored && stored->is_string()) last = stored->get<std::string>();
  return isGuideDue(last, QZCommon::clientVersion());
}

// Not a mere question: a true answer also records the current version as guided, before the guide
// has been seen. Ask once and keep the result; guideIsDue() gives the answer without the record.
bool QZAnimateGuidViewController::shouldShowGuideView() {
  if (!guideIsDue()) return false;
  QZSession::globalSession()->savePropertyForKeyStoreToMemoryCache(platform::Value(QZCommon::clientVersion()),
                                                                  std::string(kLastShowGuideVersionKey), true);
  return true;
}

// Repeats the names that placeViews() loads, with the same choice by screen height for pages 1 and
// 6, so a picture added or renamed there has to be changed here too. "page5_btn" has no extension
// because it goes to the button helper as a base name.
std::vector<std::string> QZAnimateGuidViewController::pictureNames(bool tall) {
  return {tall ? "page1_bg.png" : "page1_bg1.png", "page1_application.png", "page1_dynamic.png",
          "page1_colleague.png", "page1_work.png", "page2_bg.png", "page2_label.png", "page2_duoren.png",
          "page2_xieweibo.png", "page2_saoyisao.png", "page2_yaoqing.png", "page3_bg.png", "page3_message.png",
          "page3_colleague.png", "page3_label.png", "page4_bg.png", "page4_label.png", "page4_application.png",
          "page5_bg.png", "page5_box.png", "page5_application.png", "page5_dynamic.png", "page5_colleague.png",
          "page5_work.png", "page5_btn", tall ? "page6_h.png" : "page6_s.png", "dot_gray.png", "dot_black.png"};
}

// Keeps only a weak reference, so the delegate has to be owned elsewhere. A live delegate also
// turns the guide into one without the closing page: the content shrinks to kPages pages and the
// sixth picture goes. Setting an empty delegate later does not bring them back.
void QZAnimateGuidViewController::setDelegate(std::weak_ptr<QZAnimateGuidViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  if (!delegate_.lock()) return;
  const Size size = view()->bounds().size;
  scrollView()->setContentSize({kPages * size.width, size.height});
  if (auto sixth = scrollView()->viewWithTag(kSixthPageTag)) sixth->removeFromSuperview();
}

bool QZAnimateGuidViewController::isHighScreenHeight() const { return UIDevice_Additions::isRunningOveriPhone5(); }

// True only for a guide opened inside the app on a screen that is not tall. "Adjusted" and "tall"
// therefore exclude each other, which leaves three layouts and not four.
bool QZAnimateGuidViewController::shouldAdjustLayout() const { return isInApp_ && !isHighScreenHeight(); }

// Pages count from 1 here, while the scroll offsets count from 0. At a width of 320, page 3 has
// its centre at 2 * 320 + 160 = 800. The cast is needed because view() is not a const method.
double QZAnimateGuidViewController::pageCentre(int page) const {
  const double w = const_cast<QZAnimateGuidViewController*>(this)->view()->bounds().width();
  return (page - 1) * w + w / 2;
}

// Gives each view the place from which its animation starts, which for many is outside the visible
// page; configureAnimation() supplies the places where they come to rest. Views added later lie
// over earlier ones, so backgrounds and the box go in before the pictures on them.
void QZAnimateGuidViewController::placeViews() {
  auto scroll = scrollView();
  const double W = view()->bounds().width(), H = view()->bounds().height();
  const bool tall = isHighScreenHeight(), adjusted = shouldAdjustLayout();
  const double Y1 = adjustOffsetY1(), Y2 = adjustOffsetY2(), Y4 = adjustOffsetY4();

  auto add = [&](const std::shared_ptr<View>& v) { scroll->addSubview(v); };
  auto at = [](const ImageViewPtr& v, Point origin) {
    Rect f = v->frame();
    f.origin = origin;
    v->setFrame(f);
  };
  auto centreAt = [](const ImageViewPtr& v, Point c) { v->setFrame(guideCentred(v->frame(), c)); };
  // Centred on a page's left edge with the top edge at the bottom of the screen.
  auto belowEdge = [H](const ImageViewPtr& v, double edgeX) {
    Rect f = v->frame();
    f.origin = {edgeX - f.size.width / 2, H};
    v->setFrame(f);
  };

  // Page 1.
  auto page1Background = guideImage(tall ? "page1_bg.png" : "page1_bg1.png");
  page1Background->setFrame({0, Y1, W, page1Background->frame().height()});
  add(page1Background);
  page1_applicationImageView = guideImage("page1_application.png");
  at(page1_applicationImageView, {31, 180 + Y1});
  page1_dynamicImageView = guideImage("page1_dynamic.png");
  at(page1_dynamicImageView, {42, 287 + Y1});
  page1_colleagueImageView = guideImage("page1_colleague.png");
  at(page1_colleagueImageView, {237, 190 + Y1});
  page1_workImageView = guideImage("page1_work.png");
  at(page1_workImageView, {246, 246 + Y1});
  // The background is in the list too, so it flies out and fades together with the four pictures.
  page1Views_ = {page1Background, page1_applicationImageView, page1_dynamicImageView, page1_colleagueImageView,
                 page1_workImageView};
  for (auto& v : page1Views_) add(v);

  // Page 2.
  auto page2Background = guideImage("page2_bg.png");
  centreAt(page2Background, {pageCentre(2), 150.0 - (adjusted ? 40 : 0)});
  add(page2Background);
  auto page2Title = guideImage("page2_label.png");
  centreAt(page2Title, {pageCentre(2), 65 + Y2});
  add(page2Title);
  page2_duorenImageView = guideImage("page2_duoren.png");
  page2_xieweiboImageView = guideImage("page2_xieweibo.png");
  page2_saoyisaoImageView = guideImage("page2_saoyisao.png");
  page2_yaoqingImageView = guideImage("page2_yaoqing.png");
  page2Icons_ = {page2_duorenImageView, page2_xieweiboImageView, page2_saoyisaoImageView, page2_yaoqingImageView};
  for (auto& icon : page2Icons_) {
    Rect f = icon->frame();
    // Parks the icon just above the top edge, its lower side at y = 0, already centred across page
    // 2. The animation later changes only its height on the screen and its size.
    f.origin = {pageCentre(2) - f.size.width / 2, -f.size.height};
    icon->setFrame(f);
    add(icon);
  }

  // Page 3.
  page3_bgImageView = guideImage("page3_bg.png");
  // 2 * W is the left edge of page 3. While page 2 is in view that is the right edge of the
  // screen, so the picture waits at the lower right corner.
  belowEdge(page3_bgImageView, 2 * W);
  add(page3_bgImageView);
  page3_messageImageView = guideImage("page3_message.png");
  belowEdge(page3_messageImageView, 2 * W);
  page3_messageImageView->setAlpha(0);
  add(page3_messageImageView);
  page3_colleagueImageView = guideImage("page3_colleague.png");
  belowEdge(page3_colleagueImageView, 2 * W);
  page3_colleagueImageView->setAlpha(0);
  add(page3_colleagueImageView);
  auto page3Title = guideImage("page3_label.png");
  centreAt(page3Title, {pageCentre(3), 65.0 - (adjusted ? 40 : 0)});
  add(page3Title);

  // Page 4.
  auto page4Background = guideImage("page4_bg.png");
  centreAt(page4Background, {pageCentre(4), H / 2 - (adjusted ? 80 : 50)});
  add(page4Background);
  auto page4Title = guideImage("page4_label.png");
  centreAt(page4Title, {pageCentre(4), 65 + Y4});
  add(page4Title);
  page4_applicationImageView = guideImage("page4_application.png");
  // Only the starting place: the keyframes move the picture down from the middle of the page as
  // page 4 comes in.
  centreAt(page4_applicationImageView, {pageCentre(4), H / 2});
  page4_applicationImageView->setAlpha(0);
  add(page4_applicationImageView);

  // Page 5.
  auto page5Title = guideImage("page5_bg.png");
  centreAt(page5Title, {pageCentre(5), 65});
  add(page5Title);
  page5_boxImageView = guideImage("page5_box.png");
  page5_applicationImageView = guideImage("page5_application.png");
  page5_dynamicImageView = guideImage("page5_dynamic.png");
  page5_colleagueImageView = guideImage("page5_colleague.png");
  page5_workImageView = guideImage("page5_work.png");
  for (auto& v : {page5_boxImageView, page5_applicationImageView, page5_dynamicImageView, page5_colleagueImageView,
                  page5_workImageView}) {
    // The same waiting place as on page 3, one screen corner further on: 4 * W is the left edge of
    // page 5.
    belowEdge(v, 4 * W);
    v->setAlpha(0);
    add(v);
  }
  startBtn = Button::buttonWithType(ButtonType::Custom);
  UIButton_QZ_Utility::addImageWithNameForStateIsBackground(*startBtn, "page5_btn", kControlStateNormal, true);
  UIButton_QZ_Utility::addImageWithNameForStateIsBackground(*startBtn, "page5_btn", kControlStateHighlighted, true);
  // The three layouts give H - 94 on a short screen, H - 124 on a short one inside the app and H -
  // 114 on a tall one. At 480 high that is 386 or 356, at 568 it is 454. The left edge is half of
  // 111 before the centre.
  const double buttonTop = H - (adjusted ? 124 : 94) - (tall ? 20 : 0);
  startBtn->setFrame({pageCentre(5) - 55.5, buttonTop, 111, 22});
  startBtn->setAlpha(0);
  // Needs the guide to be owned by a shared_ptr already, which holds because initWithInApp creates
  // one before it calls placeViews(); the constructor could not do this.
  startBtn->addTargetActionForControlEvents(std::static_pointer_cast<QZAnimateGuidViewController>(sharedController()),
                                            &QZAnimateGuidViewController::start, kControlEventTouchUpInside, "start:");
  add(startBtn);

  // Page 6: the picture that ends the first-start guide, and a spinner.
  auto sixth = guideImage(tall ? "page6_h.png" : "page6_s.png");
  sixth->setFrame({5 * W, 0, W, H});
  // The tag is how setDelegate() finds this picture again to remove it.
  sixth->setTag(kSixthPageTag);
  add(sixth);
  auto spinner = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  spinner->setFrame({pageCentre(6) - 15, H / 2 - 15, 30, 30});
  spinner->startAnimating();
  add(spinner);

  // The page control lies over the pages.
  pageControl = PageControl::init();
  pageControl->setPageIndicatorImage(Image::imageNamed("dot_gray.png"));
  pageControl->setCurrentPageIndicatorImage(Image::imageNamed("dot_black.png"));
  pageControl->setIndicatorMargin(6);
  pageControl->setNumberOfPages(kPages);
  pageControl->setCurrentPage(0);
  const Size controlSize = pageControl->sizeForNumberOfPages(kPages);
  // The lower edge of the dots: H - 20 on a short screen, H - 75 inside the app, H - 70 on a tall
  // one. At a height of 480 that is 460 or 405.
  const double bottom = H - (adjusted ? 75 : 20) - (tall ? 50 : 0);
  pageControl->setFrame({(W - controlSize.width) / 2, bottom - controlSize.height, controlSize.width, controlSize.height});
  // The dots only follow the pages (no action turns a page from them), and
  // the control's band reaches over the lower part of the last page's
  // button: touches go through it to the pages.
  pageControl->setUserInteractionEnabled(false);
  // Goes into the root view and not into the scroll view, so the dots stay in place while the
  // pages move under them.
  view()->addSubview(pageControl);
}

// Keyframes are set at scroll offsets, not at times: 0 is page 1 at rest, W page 2, 4 * W page 5.
// An animation between two multiples of W therefore runs forwards or backwards with the finger.
// The frames set by placeViews() are read here and must not be changed in between.
void QZAnimateGuidViewController::configureAnimation() {
  auto& animator = this->animator();
  const double W = view()->bounds().width(), H = view()->bounds().height();
  const bool adjusted = shouldAdjustLayout();
  const double Y3 = adjustOffsetY3(), Y5 = adjustOffsetY5();
  auto animate = [&](const std::shared_ptr<View>& v) {
    auto a = ScrollKeyframeAnimation::animationWithView(v);
    animator.addAnimation(a);
    return a;
  };
  auto fade = [](const std::shared_ptr<ScrollKeyframeAnimation>& a, double from, double to) {
    a->addAlphaKeyframe(from, 0);
    a->addAlphaKeyframe(to, 1);
  };

  for (auto& v : page1Views_) {
    auto a = animate(v);
    a->addFrameKeyframe(0, v->frame());
    // The views run ahead of the scroll. They move 960 to the right while the page goes W to the
    // left, so on a screen 320 wide they end 640 points right of where they stood.
    a->addFrameKeyframe(W, guideMoved(v->frame(), 960, 0));
    a->addAlphaKeyframe(0, 1);
    a->addAlphaKeyframe(W, 0);
    // Two more keyframes at 0 keep the page 1 views invisible on the pages over which they have
    // been moved.
    a->addAlphaKeyframe(2 * W, 0);
    a->addAlphaKeyframe(3 * W, 0);
  }
  for (size_t i = 0; i < page2Icons_.size(); ++i) {
    auto& icon = page2Icons_[i];
    auto a = animate(icon);
    const Rect placed = icon->frame();
    a->addFrameKeyframe(0, guideInset(placed, 20));
    // The lower edge of each icon at rest, in even steps: 230, 305, 380 and 455, or 180, 245, 310
    // and 375 in the adjusted layout. The height is taken off to get the top, so icons of
    // different heights still line up by their lower edges.
    const double bottom = adjusted ? 180 + 65.0 * i : 230 + 75.0 * i;
    a->addFrameKeyframe(W, {{placed.origin.x, bottom - placed.size.height}, placed.size});
    fade(a, 0, W);
  }
  {
    auto a = animate(page3_bgImageView);
    // Begins at full size from the corner, while the message and colleague pictures also grow on
    // the way: their first frame is 60 points narrower and lower.
    a->addFrameKeyframe(W, page3_bgImageView->frame());
    a->addFrameKeyframe(2 * W, guideCentred(page3_bgImageView->frame(), {pageCentre(3), H / 2 + 50 + Y3}));
    fade(a, W, 2 * W);
  }
  {
    auto a = animate(page3_messageImageView);
    a->addFrameKeyframe(W, guideInset(page3_messageImageView->frame(), 30));
    a->addFrameKeyframe(2 * W, guideCentred(page3_messageImageView->frame(), {pageCentre(3) - 70, H / 2 - 95 + Y3}));
    fade(a, W, 2 * W);
  }
  {
    auto a = animate(page3_colleagueImageView);
    a->addFrameKeyframe(W, guideInset(page3_colleagueImageView->frame(), 30));
    a->addFrameKeyframe(2 * W, guideCentred(page3_colleagueImageView->frame(), {pageCentre(3) + 70, H / 2 - 70 + Y3}));
    fade(a, W, 2 * W);
  }
  {
    auto a = animate(page4_applicationImageView);
    a->addFrameKeyframe(2 * W, guideInset(page4_applicationImageView->frame(), 20));
    // The picture grows by 20 points on each side and sinks by 125, or 90 when adjusted. On a
    // screen 480 high the adjusted centre goes from 240 to 330.
    a->addFrameKeyframe(3 * W, guideMoved(page4_applicationImageView->frame(), 0, adjusted ? 90 : 125));
    fade(a, 2 * W, 3 * W);
  }
  const double page5 = 4 * W;
  // Shared pattern for the four pictures of page 5: shrunk in the corner while page 4 is in view,
  // at the given end frame and fully visible once page 5 is.
  auto page5Frame = [&](const ImageViewPtr& v, double shrink, Rect end) {
    auto a = animate(v);
    a->addFrameKeyframe(3 * W, guideInset(v->frame(), shrink));
    a->addFrameKeyframe(4 * W, end);
    fade(a, 3 * W, 4 * W);
  };
  // Keeps the picture's own size and replaces only its origin. At a width of 320 page 5 starts at
  // 1280, so the work picture ends at x = 1350, and the dynamic one is centred on 1440 + 70 =
  // 1510.
  auto sized = [](const ImageViewPtr& v, Point origin) { return Rect{origin, v->frame().size}; };
  page5Frame(page5_workImageView, 20, sized(page5_workImageView, {page5 + 70, 179 + Y5}));
  page5Frame(page5_dynamicImageView, 20,
             sized(page5_dynamicImageView,
                   {pageCentre(5) + 70 - page5_dynamicImageView->frame().width() / 2, 156 + Y5}));
  page5Frame(page5_colleagueImageView, 20, sized(page5_colleagueImageView, {page5 + 179, 238 + Y5}));
  page5Frame(page5_applicationImageView, 10, sized(page5_applicationImageView, {page5 + 105, 258 + Y5}));
  {
    // Handled apart from the other four because it does not grow: it travels at full size to the
    // middle of the page.
    auto a = animate(page5_boxImageView);
    a->addFrameKeyframe(3 * W, page5_boxImageView->frame());
    a->addFrameKeyframe(4 * W, guideCentred(page5_boxImageView->frame(), {pageCentre(5), H / 2 + Y5}));
    fade(a, 3 * W, 4 * W);
  }
  fade(animate(startBtn), 3 * W, 4 * W);
  {
    auto a = animate(pageControl);
    // Full on page 5 and gone on page 6, so the dots do not lie over the closing picture.
    a->addAlphaKeyframe(4 * W, 1);
    a->addAlphaKeyframe(5 * W, 0);
  }
}

// Two roundings of one offset. ceil() counts a page as soon as a part of it shows, floor() with
// 0.5 takes the nearest. At a width of 320, an offset of 970 gives page 4 by the first and dot 3
// by the second. A width of zero is turned away first, as it would be the divisor.
void QZAnimateGuidViewController::scrollViewDidEndDecelerating(ScrollView& scroll) {
  const double width = scroll.bounds().width();
  if (width <= 0) return;
  const double offset = scroll.contentOffset().x;
  const int page = static_cast<int>(std::ceil(offset / width));
  // The page number counts from 0, so kPages - 1 is the last page with a dot; anything beyond it
  // ends the guide.
  if (page > kPages - 1) start();
  pageControl->setCurrentPage(static_cast<int>(std::floor(offset / width + 0.5)));
}

// The common end for the button and for scrolling on. A delegate takes over completely, so in that
// case neither the stored version nor the timeline is touched.
void QZAnimateGuidViewController::start() {
  if (auto d = delegate()) {
    d->animateGuidViewScrollToLast(*this, true);
    return;
  }
  startQZDudiz();
}

void QZAnimateGuidViewController::startQZDudiz() {
  ++endings_;
  // Stored before the screen changes. This key is not the one shouldShowGuideView() writes, so the
  // two records are kept apart.
  QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->storeObjectForKey(
      platform::Value(QZCommon::clientVersion()), QZCommon::kPreviousClientVersionKey);
  DIVadovOduZedorida::getAppDelegate()->showTimelineViewController();
}

void QZAnimateGuidViewController::viewWillAppear(bool animated) {
  AnimatedScrollViewController::viewWillAppear(animated);
  // Reads the delegate at the moment of appearing, so it has to be set before the guide is shown.
  // Only the guide without one hides the status bar.
  if (!delegate()) Application::sharedApplication().setStatusBarHiddenAnimated(true, false);
}

void QZAnimateGuidViewController::viewDidDisappear(bool animated) {
  AnimatedScrollViewController::viewDidDisappear(animated);
  // Done with or without a delegate: showing a bar that was never hidden changes nothing, and the
  // next screen gets it back in both cases.
  Application::sharedApplication().setStatusBarHiddenAnimated(false, false);
}
