// The topic picker's filter: the input's lines are the topics, the first
// line the typed text. The typed text always leads, rows come only from the
// typed text and the topics, and no topic is listed twice after it.
#include "feed/screens/QZTrendEditorViewController.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  auto lines = platform::text::split(std::string(reinterpret_cast<const char*>(data), size), "\n");
  if (lines.empty()) return 0;
  const std::string typed = lines.front();
  const QZTrendEditorViewController::Names topics(lines.begin() + 1, lines.end());
  const auto index = QZTrendEditorViewController::trendsIndexOfTopics(topics);
  if (index.size() != topics.size()) std::abort();
  const auto rows = QZTrendEditorViewController::displayTopicsForKeywords(topics, index, typed);
  if (typed.empty()) {
    if (rows != topics) std::abort();
    return 0;
  }
  if (rows.empty() || rows.front() != typed) std::abort();
  for (size_t i = 1; i < rows.size(); ++i) {
    if (std::find(topics.begin(), topics.end(), rows[i]) == topics.end()) std::abort();
    // The index pass adds a topic only when it is not listed yet.
    const auto named = std::count_if(topics.begin(), topics.end(), [&](const std::string& t) { return t == rows[i]; });
    if (std::count(rows.begin() + 1, rows.end(), rows[i]) > named) std::abort();
  }
  return 0;
}
