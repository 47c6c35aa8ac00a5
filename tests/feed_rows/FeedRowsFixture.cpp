/*
 * Builds status, picture and attachment JSON with fixed, predictable values and turns it into
 * model objects through the status parser. The builders return plain values, so a test can add
 * pictures or attachments to a status before parsing it. Two further helpers give the expected
 * text height and compare frames.
 */
#include "FeedRowsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"
#include "platform/core/Format.h"

#include <cfloat>
#include <cmath>

namespace feed_rows {

Value statusJson(const std::string& id, const std::string& text) {
  return {{"id", id},
          {"text", text},
          {"source", "dazarur"},
          {"created_at", "Wed Dec 16 10:30:00 +0800 2026"},
          {"user", {{"id", "p02"}, {"name", "张伟"}, {"screen_name", "张伟"}}}};
}

Value picturesJson(int count, int gifs) {
  // Starts as an array so that a count of 0 gives an empty list and not null.
  Value list = Value::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"thumbnail_pic", platform::format("http://127.0.0.1:1/t%d.jpg", {i})},
                    {"bmiddle_pic", platform::format("http://127.0.0.1:1/m%d.jpg", {i})},
                    {"original_pic", platform::format("http://127.0.0.1:1/o%d.jpg", {i})},
                    {"contentType", i < gifs ? "image/gif" : "image/jpeg"}});
  return list;
}

Value attachmentsJson(const std::vector<std::string>& names, long long size) {
  Value list = Value::array();
  // Numbers the ids by position, so two names get f0 and f1 even if the names are equal.
  int n = 0;
  for (const auto& name : names)
    list.push_back({{"fileId", platform::format("f%d", {n++})}, {"fileName", name}, {"url", "/filesvr/x"},
                    {"fileSize", size}});
  return list;
}

std::shared_ptr<QZStatus> parseStatus(const Value& json) {
  return QZBaseParser::parserWithClass<QZStatusParser>()->parseAsStatusType(json, 0);
}

std::shared_ptr<QZGroupStatus> parseGroupStatus(const Value& json) {
  return QZBaseParser::parserWithClass<QZStatusParser>()->parseAsGroupStatus(json);
}

double limitedTextHeight(const std::string& text, double width, double fontSize) {
  // The call wants somewhere to report cut-off text; the answer isn't used. The height is left
  // unbounded, so the limit of 6 lines is what caps the result.
  bool more = false;
  return QZStatusExpressionLabel::
      sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
          text, {width, FLT_MAX}, 2, 0, platform::ui::Color(), platform::ui::Font::systemFontOfSize(fontSize), 6,
          &more)
      .height;
}

::testing::AssertionResult sameRect(const Rect& a, const Rect& e) {
  // The difference must be below 0.001, so 10.0005 matches 10 but 10.002 doesn't.
  auto near = [](double x, double y) { return std::fabs(x - y) < 1e-3; };
  if (near(a.x(), e.x()) && near(a.y(), e.y()) && near(a.width(), e.width()) && near(a.height(), e.height()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << ", " << a.height()
                                       << ") is not (" << e.x() << ", " << e.y() << ", " << e.width() << ", "
                                       << e.height() << ")";
}

}  // namespace feed_rows
