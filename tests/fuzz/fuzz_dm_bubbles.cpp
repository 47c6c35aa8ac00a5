// Direct messages as a thread's answer may hold them: each read as the
// conversation reads it, measured at intervals the input picks, its row
// built and laid out (pictures without addresses, places that are no
// number). Any shape, any types: never a crash, every frame a number.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "feed/dm/ChatBubbleCell.h"
#include "feed/dm/ChatBubbleView.h"
#include "feed/dm/QZThumbnailView2.h"
#include "platform/ui/View.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// std::isfinite is false for NaN and for both infinities, so one bad coordinate or side fails the
// whole frame; negative and zero sizes pass.
bool finiteFrame(const platform::ui::Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Checks a view before its subviews. The root is depth 0, so levels 0 to 32 are checked and deeper
// ones are skipped without a failure, which bounds the recursion.
void checkViews(const std::shared_ptr<platform::ui::View>& view, int depth) {
  if (!view || depth > 32) return;
  if (!finiteFrame(view->frame())) std::abort();
  for (const auto& sub : view->subviews()) checkViews(sub, depth + 1);
}

}  // namespace

// Takes an array, an object's "messages" array, or else the whole value as a single message, so an
// object whose "messages" is not an array still gets read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  std::vector<platform::Value> items;
  if (value->is_array()) {
    for (const platform::Value& item : *value) items.push_back(item);
  } else if (value->is_object() && value->contains("messages") && (*value)["messages"].is_array()) {
    for (const platform::Value& item : (*value)["messages"]) items.push_back(item);
  } else {
    items.push_back(*value);
  }
  // Each message builds and lays out a whole cell, so the cap keeps a long list from slowing the
  // run.
  if (items.size() > 12) items.resize(12);

  static const int kIntervals[] = {-1, 0, 300, 301, -2, 2147483647};
  static const double kWidths[] = {320, 0, 1, 2000};
  auto parser = QZBaseParser::parserWithClass<QZDMMessageParser>();
  size_t n = 0;
  for (const auto& item : items) {
    auto message = parser->parseAsDMMessage(item);
    if (!message) continue;
    // The input's size plus n picks the variants, so a saved input repeats exactly. With size 10
    // and n 0, longitude becomes NaN (10 % 5 is 0), latitude stays (10 % 7 is 3), the interval is
    // entry 4, -2, and the width is entry 5 % 4 = 1, which is 0.
    if ((size + n) % 5 == 0) message->longitude = std::nanf("");
    if ((size + n) % 7 == 0) message->latitude = INFINITY;
    const int interval = kIntervals[(size + n) % 6];
    const double height = ChatBubbleCell::directMessageHeightInCellInterval(*message, interval);
    if (!std::isfinite(height) || height < 0) std::abort();
    // The kept height answers the second time.
    if (ChatBubbleCell::directMessageHeightInCellInterval(*message, -1) != height && !message->hasLocationInfo())
      std::abort();
    auto cell = ChatBubbleCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "dm");
    cell->setFrame({0, 0, kWidths[(size / 2 + n) % 4], height});
    cell->setMessage(message);
    cell->layoutIfNeeded();
    cell->detailsView()->layoutIfNeeded();
    checkViews(cell, 0);
    if (message->compositeImageSource) {
      auto block = QZThumbnailView2::thumbnailViewWithStatus(nullptr);
      const auto room = QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(
          message->compositeImageSource.get(), true);
      // The computed room becomes the block's own frame, so the walk below also catches a size
      // that is not finite.
      block->setFrame({0, 0, room.width, room.height});
      block->setImageDataSource(message->compositeImageSource);
      block->layoutIfNeeded();
      checkViews(block, 0);
    }
    // Counts only messages that parsed; items skipped above do not shift the choices.
    ++n;
  }
  return 0;
}
