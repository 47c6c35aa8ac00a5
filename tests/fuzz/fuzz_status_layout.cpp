// Statuses as a timeline answer may hold them: each read as the feed reads
// it, measured into its tree at a width the input picks, its row built and
// laid out. Any shape, any types: never a crash, every frame a number.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "feed/layout/QZStatusCell.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/layout/QZStatusLayouter.h"
#include "platform/ui/View.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Turns one JSON input into at most 12 statuses and takes each through parsing, measuring, cell
// building and layout, aborting when a height or a checked frame is NaN or infinite. The input's
// length, not its content, picks the table width, the parser call and the merge flag, so a saved
// input replays the same way. The parsed statuses then go together into a dataset, which is also
// asked about positions past its end.
bool finiteRect(const platform::ui::Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

void checkTree(const std::shared_ptr<QZLayouter>& node, int depth) {
  // The depth limit ends the walk even if a node were its own descendant; nodes below it go
  // unchecked, and a missing tree passes.
  if (!node || depth > 16) return;
  if (!finiteRect(node->frame())) std::abort();
  for (const auto& child : node->subLayouters()) checkTree(child, depth + 1);
}

void checkViews(const std::shared_ptr<platform::ui::View>& view, int depth) {
  if (!view || depth > 32) return;
  if (!finiteRect(view->frame())) std::abort();
  for (const auto& sub : view->subviews()) checkViews(sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  std::vector<platform::Value> items;
  if (value->is_array()) {
    for (const platform::Value& item : *value) items.push_back(item);
  } else if (value->is_object() && value->contains("statuses") && (*value)["statuses"].is_array()) {
    for (const platform::Value& item : (*value)["statuses"]) items.push_back(item);
  } else {
    items.push_back(*value);
  }
  if (items.size() > 12) items.resize(12);

  static const double kWidths[] = {320, 0, 1, 2000};
  const double tableWidth = kWidths[size % 4];
  auto parser = QZBaseParser::parserWithClass<QZStatusParser>();
  auto dataset = QZStatusDataset::init();
  auto cache = QZStatusCell::makeRowCache();
  std::vector<std::shared_ptr<QZStatus>> statuses;
  for (const auto& item : items) {
    std::shared_ptr<QZStatus> status;
    // Dividing by 4 first keeps this choice independent of the width: size 7 gives width 2000 (7 %
    // 4 = 3) and the group parser (7 / 4 = 1), and sizes 0 to 11 cover all twelve pairs.
    switch ((size / 4) % 3) {
      case 0: status = parser->parseAsStatusType(item, 0); break;
      case 1: status = parser->parseAsGroupStatus(item); break;
      default: status = parser->parseAsStatusType(item, 2); break;
    }
    if (!status) continue;
    statuses.push_back(status);
    const double height = QZStatusCell::heightForStatusTableWidth(status, tableWidth);
    if (!std::isfinite(height)) std::abort();
    checkTree(QZStatusLayouter::storedLayouter(*status), 0);
    auto cell = QZStatusCell::cellForStatusCache(status, *cache, tableWidth);
    if (!cell) continue;
    cell->setFrame({0, 0, tableWidth, height});
    cell->layoutIfNeeded();
    checkViews(cell, 0);
  }
  // Same ids may come twice: the list keeps one of each.
  dataset->mergeStatusesAtHeadLimit(statuses, size % 2 == 0, 20);
  // Runs two positions past the last entry: with 3 statuses, i goes from 0 to 4.
  for (unsigned i = 0; i <= dataset->count() + 1; ++i) {
    auto s = dataset->statusAtIndex(i);
    if (s && dataset->indexOfStatus(s) > dataset->count()) std::abort();
  }
  dataset->removeStatusAtIndex(dataset->count() + 3);
  dataset->insertStatusAtIndex(statuses.empty() ? nullptr : statuses.front(), dataset->count() + 3);
  return 0;
}
