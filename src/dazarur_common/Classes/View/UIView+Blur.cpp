/*
 * Adds thin border views to the sides of a view and puts a blurred picture of other content
 * beneath its sublayers. A mask of sides is split by eachSide into single sides; each is built as
 * a picture or a coloured view and attached by place, whose tags let removeAllBorderInView find it
 * again. The render functions take the snapshot on the calling thread, blur it on a background
 * queue, then attach the layer and the borders on the main queue. A short list of past blurs,
 * shared by all calls and guarded by a mutex, spares repeated work.
 */
#include "dazarur_common/Classes/View/UIView+Blur.h"

#include "dazarur_common/Classes/View/QZGaussianBlur.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/StringNumbers.h"
#include "platform/device/Device.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <cmath>
#include <deque>
#include <mutex>

using namespace platform::ui;

namespace UIView_Blur {

namespace {

constexpr const char* kViewBlurTag = "UIView+Blur";

// Bit 1 stands for none and makes the mask odd, which cancels the sides beside it: 3 adds nothing,
// while 6 adds top and bottom. The limit 30 is 2 + 4 + 8 + 16, all four sides.
bool addsBorders(int position) { return position >= 2 && position <= 30 && position % 2 == 0; }

// For a cell the border goes into the content view, though its frame was worked out from the size
// of the cell itself.
void place(const ViewPtr& view, const ViewPtr& border, int side) {
  border->setTag(kBorderTagBase + side);
  auto target = selfView(view);
  target->addSubview(border);
  target->bringSubviewToFront(border);
}

void addImageBorder(const ViewPtr& view, int side) {
  Rect f = view->frame();
  double W = f.width(), H = f.height(), b = _borderWidth();
  std::shared_ptr<ImageView> border;
  switch (side) {
    case kBorderPositionTop:
      border = ImageView::initWithImage(Image::imageNamed(kHorizontalLineImageName));
      border->setFrame({0, 0, W, b});
      // Without a flexible width, the top and bottom lines keep the width the view has at this
      // call, so give the view its final width first.
      border->setAutoresizingMask(kAutoresizingFlexibleBottomMargin);
      break;
    case kBorderPositionBottom:
      platform::log::debug(kViewBlurTag, platform::format("borderHeight:%f", {H}));
      border = ImageView::initWithImage(Image::imageNamed(kHorizontalLineImageName));
      // With b = 1 and H = 44 the picture runs from 43.5 to 44.5, so half of it hangs over the
      // edge.
      border->setFrame({0, H - b / 2, W, b});
      border->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
      break;
    case kBorderPositionLeft:
      border = ImageView::initWithImage(Image::imageNamed(kVerticalLineImageName));
      border->setFrame({0, 0, b, H});
      border->setAutoresizingMask(kAutoresizingFlexibleRightMargin | kAutoresizingFlexibleHeight);
      break;
    // Only the right side is left here, since eachSide passes one side bit at a time.
    default:
      border = ImageView::initWithImage(Image::imageNamed(kRightLineImageName));
      border->setFrame({W - b / 2, 0, b, H});
      border->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleHeight);
      break;
  }
  border->setBackgroundColor(Color::clearColor());
  place(view, border, side);
}

void addColorBorder(const ViewPtr& view, int side, const Color& color) {
  Rect f = view->frame();
  // Half the border width, so a coloured line is 0.5 thick and stays inside the view: with H = 44
  // the bottom one covers 43.5 to 44.
  double W = f.width(), H = f.height(), h = _borderWidth() / 2;
  auto border = View::initWithFrame({});
  switch (side) {
    case kBorderPositionTop:
      border->setFrame({0, 0, W, h});
      border->setAutoresizingMask(kAutoresizingFlexibleBottomMargin);
      break;
    case kBorderPositionBottom:
      platform::log::debug(kViewBlurTag, platform::format("borderHeight:%f", {H}));
      border->setFrame({0, H - h, W, h});
      border->setAutoresizingMask(kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleHeight);
      break;
    case kBorderPositionLeft:
      border->setFrame({0, 0, h, H});
      border->setAutoresizingMask(kAutoresizingFlexibleRightMargin | kAutoresizingFlexibleHeight);
      break;
    default:
      border->setFrame({W - h, 0, h, H});
      border->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleHeight);
      break;
  }
  border->setBackgroundColor(color);
  place(view, border, side);
}

// Top, bottom, left, right; the left comes first for top-and-left and for
// bottom-and-left.
template <class Add>
void eachSide(int position, Add add) {
  if (!addsBorders(position)) return;
  // Each border is brought to the front as it is added, so the order decides which one covers a
  // shared corner. For 18 (top and left) the top line lies over the left one; for 22 (top, bottom
  // and left) the left line lies over both.
  bool leftFirst = position == (kBorderPositionTop | kBorderPositionLeft) ||
                   position == (kBorderPositionBottom | kBorderPositionLeft);
  if (leftFirst) add(kBorderPositionLeft);
  if (position & kBorderPositionTop) add(kBorderPositionTop);
  if (position & kBorderPositionBottom) add(kBorderPositionBottom);
  if (!leftFirst && (position & kBorderPositionLeft)) add(kBorderPositionLeft);
  if (position & kBorderPositionRight) add(kBorderPositionRight);
}

// The blur is the costly step and a screen opened again over the same
// content snapshots the same pixels, so the last few blurred backings are
// kept by the pixels they came from (pictures are immutable and shared).
struct BlurredBacking {
  int width = 0, height = 0;
  double scale = 1;
  // The whole snapshot serves as the key, so different pictures cannot be mistaken for each other
  // as they could with a hash. The price is memory: at 320 by 480 pixels one key takes 614,400
  // bytes.
  std::vector<uint32_t> pixels;
  std::shared_ptr<Image> blurred;
};
constexpr size_t kKeptBackings = 4;
// C++ builds a function-local static once, on first use, even when several background blurs arrive
// together.
std::mutex& backingsLock() {
  static std::mutex m;
  return m;
}
// Hands out a bare reference: hold backingsLock() for as long as it is in use.
std::deque<BlurredBacking>& keptBackings() {
  static std::deque<BlurredBacking> kept;
  return kept;
}

// A hit does not move its entry, so entries leave in the order they were stored, not by when they
// were last used.
std::shared_ptr<Image> keptBackingFor(const Image& snapshot) {
  std::lock_guard<std::mutex> hold(backingsLock());
  for (const auto& b : keptBackings())
    if (b.width == snapshot.pixelWidth() && b.height == snapshot.pixelHeight() && b.scale == snapshot.scale() &&
        b.pixels == snapshot.pixels())
      return b.blurred;
  return nullptr;
}

// The lock is free while the blur runs, so two threads may blur equal snapshots and store both.
// The duplicate does no harm beyond taking up a place.
void keepBacking(const Image& snapshot, const std::shared_ptr<Image>& blurred) {
  std::lock_guard<std::mutex> hold(backingsLock());
  auto& kept = keptBackings();
  kept.push_front({snapshot.pixelWidth(), snapshot.pixelHeight(), snapshot.scale(), snapshot.pixels(), blurred});
  // The newest entry is in front, so a fifth one pushes out the oldest.
  if (kept.size() > kKeptBackings) kept.pop_back();
}

// The snapshot blurred as the backing shows it: through a JPEG of it, as
// the backing always was; nothing without the filter.
std::shared_ptr<Image> blurredBacking(const std::shared_ptr<Image>& snapshot, bool filter) {
  if (!filter) return nullptr;
  if (auto kept = keptBackingFor(*snapshot)) return kept;
  auto jpeg = JPEGRepresentation(snapshot, kSnapshotJPEGQuality);
  if (!jpeg) return nullptr;
  auto blurred = QZGaussianBlur::blurredImage(Image::imageWithData(*jpeg), QZGaussianBlur::kDefaultRadius);
  // A failed blur is not stored, so the next call with the same pixels tries again.
  if (blurred) keepBacking(*snapshot, blurred);
  return blurred;
}

bool systemHasBlurFilter() {
  // Only the whole number at the start counts: "5.1" gives 5 and no blur, "6.0" gives 6 and a
  // blur.
  return platform::text::intValue(platform::device::Device::currentDevice().systemVersion()) > 5;
}

}  // namespace

// Does the same as the set form. Neither takes earlier borders away, so a second call stacks
// another border with the same tag.
void addBorderAtPosition(const ViewPtr& view, int position) { setBorderAtPostion(view, position); }

void addBorderAtPositionColor(const ViewPtr& view, int position, const Color& color) {
  setBorderAtPostionColor(view, position, color);
}

void setBorderAtPostion(const ViewPtr& view, int position) {
  if (!view) return;
  eachSide(position, [&](int side) { addImageBorder(view, side); });
}

void setBorderAtPostionColor(const ViewPtr& view, int position, const Color& color) {
  if (!view) return;
  eachSide(position, [&](int side) { addColorBorder(view, side, color); });
}

void setTopBorder(const ViewPtr& view) { setBorderAtPostion(view, kBorderPositionTop); }
void setBottomBorder(const ViewPtr& view) { setBorderAtPostion(view, kBorderPositionBottom); }
void setLeftBorder(const ViewPtr& view) { setBorderAtPostion(view, kBorderPositionLeft); }
void setRightBorder(const ViewPtr& view) { setBorderAtPostion(view, kBorderPositionRight); }
void setTopBorderWithColor(const ViewPtr& view, const Color& c) { setBorderAtPostionColor(view, kBorderPositionTop, c); }
void setBottomBorderWithColor(const ViewPtr& view, const Color& c) {
  setBorderAtPostionColor(view, kBorderPositionBottom, c);
}
void setLeftBorderWithColor(const ViewPtr& view, const Color& c) {
  setBorderAtPostionColor(view, kBorderPositionLeft, c);
}
void setRightBorderWithColor(const ViewPtr& view, const Color& c) {
  setBorderAtPostionColor(view, kBorderPositionRight, c);
}

void removeAllBorderInView(const ViewPtr& view) {
  if (!view) return;
  // The search starts at the view passed in, so for a cell it has to reach down into the content
  // view, where place put the borders.
  for (int side : {kBorderPositionTop, kBorderPositionBottom, kBorderPositionRight, kBorderPositionLeft}) {
    if (auto border = view->viewWithTag(kBorderTagBase + side)) border->removeFromSuperview();
  }
}

ViewPtr selfView(const ViewPtr& view) {
  // A null view fails the cast and is returned as null, which selfLayer checks for.
  if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view)) return cell->contentView();
  return view;
}

std::shared_ptr<Layer> selfLayer(const ViewPtr& view) {
  auto v = selfView(view);
  return v ? v->layer() : nullptr;
}

double _borderWidth() { return 1.0; }

Color _borderColor() { return Color(203 / 255.0, 203 / 255.0, 203 / 255.0, 1); }

ViewPtr borderView() {
  auto v = View::initWithFrame({});
  v->setBackgroundColor(_borderColor());
  return v;
}

void renderLayerWithView(const ViewPtr& view, const ViewPtr& content) {
  // eachSide turns down kBorderPositionNone, so this adds the backing alone.
  renderLayerWithViewWithBorder(view, content, kBorderPositionNone);
}

void renderLayerWithViewWithBorder(const ViewPtr& view, const ViewPtr& content, int position) {
  if (!view) return;
  std::shared_ptr<Image> snapshot;
  Rect backingFrame;
  // Without content the snapshot stays null: no layer is inserted and the opacity is left alone,
  // but the borders still go on.
  if (content) {
    Rect f = view->frame();
    // The view's frame is read as a rectangle of content, converted to the view's coordinates and
    // then shifted by the view's origin. With both in one superview, content at 0, 0 and the view
    // at 10, 100, the conversion gives 0, 0 and the shift 10, 100: the part of content under the
    // view.
    Rect r = view->convertRectFromView(f, content.get());
    r.origin.x += f.x();
    r.origin.y += f.y();
    // A rectangle of no whole pixel makes no context, hence no snapshot.
    if (std::floor(r.width()) >= 1 && std::floor(r.height()) >= 1) {
      ImageRenderer renderer(r.size, false, 1.0);
      // Brings the corner of r to 0, 0 of the picture; without it the top left part of content
      // would be drawn instead.
      renderer.context().translateCTM(-r.x(), -r.y());
      content->layer()->renderInContext(renderer.context());
      snapshot = renderer.image();
    }
    backingFrame = content->layer()->bounds();
  }
  bool filter = systemHasBlurFilter();
  // The blur is worked out in the background; the backing and the border
  // go on in one main-queue turn, which also lets the view go (views are
  // let go on the main thread only).
  platform::dispatch::globalQueue(platform::dispatch::Priority::Background)
      .async([view, snapshot = std::move(snapshot), backingFrame, filter, position]() mutable {
        std::shared_ptr<Image> blurred;
        // Noted before the snapshot is dropped, because the layer goes in and the opacity changes
        // even when the blur came back null; the layer then has no contents.
        const bool backed = snapshot != nullptr;
        if (snapshot) blurred = blurredBacking(snapshot, filter);
        snapshot.reset();
        platform::dispatch::mainQueue().async(
            [view = std::move(view), blurred = std::move(blurred), backed, backingFrame, position] {
              if (backed) {
                auto backing = Layer::layer();
                backing->setFrame(backingFrame);
                backing->setContents(blurred);
                // The layer has the size of content's bounds, which can exceed the snapshot, so
                // the picture is pinned to the corner at its own size instead of being stretched.
                backing->setContentsGravity(ContentMode::TopLeft);
                auto layer = selfLayer(view);
                layer->insertSublayerAtIndex(backing, 0);
                layer->setOpacity(kBackingOpacity);
              }
              addBorderAtPosition(view, position);
            });
      });
}

}  // namespace UIView_Blur
