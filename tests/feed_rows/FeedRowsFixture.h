#pragma once
// Statuses for the feed row tests, read from JSON as the server writes
// them, through the shipped parser.
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "platform/core/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "support/PlatformTest.h"

#include <memory>
#include <string>

namespace feed_rows {

using platform::Value;
using platform::ui::Rect;

// A status as the server writes it, with an author and an id.
Value statusJson(const std::string& id, const std::string& text);
// `count` pictures; the first `gifs` are GIFs.
Value picturesJson(int count, int gifs = 0);
Value attachmentsJson(const std::vector<std::string>& names, long long size = 2048);
std::shared_ptr<QZStatus> parseStatus(const Value& json);
std::shared_ptr<QZGroupStatus> parseGroupStatus(const Value& json);
// The text node height the tree measures for that text at that width.
double limitedTextHeight(const std::string& text, double width, double fontSize);

// Frames compared with a tolerance of a thousandth of a point.
::testing::AssertionResult sameRect(const Rect& actual, const Rect& expected);

// The first view of type V in the tree under `root`, `root` included.
template <class V>
std::shared_ptr<V> firstSubviewOf(const std::shared_ptr<platform::ui::View>& root) {
  if (auto v = std::dynamic_pointer_cast<V>(root)) return v;
  for (const auto& sub : root->subviews())
    if (auto v = firstSubviewOf<V>(sub)) return v;
  return nullptr;
}

}  // namespace feed_rows
