#pragma once
// The order of the search's hits: heavier first, equal weights as found.
// A key that many persons share finds tens of thousands of hits, and their
// weights are few and small (a share of 10,000 and a bonus): they are
// counted into place, one pass, instead of compared.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace t9_weight_order {

// Weights from 0 up to this are counted; any other falls back to a sort.
constexpr int kCountedWeights = 1 << 16;

template <class T, class WeightOf>
void sortHeavierFirst(std::vector<T>& items, WeightOf weightOf) {
  if (items.size() < 2) return;
  bool sorted = true, counted = true;
  for (size_t i = 0; i < items.size(); ++i) {
    const int w = weightOf(items[i]);
    if (w < 0 || w >= kCountedWeights) counted = false;
    if (i > 0 && weightOf(items[i - 1]) < w) sorted = false;
  }
  if (sorted) return;
  if (!counted) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return weightOf(a) > weightOf(b); });
    return;
  }
  int heaviest = 0;
  for (const T& item : items) heaviest = std::max(heaviest, weightOf(item));
  // starts[w]: where the first item of weight w goes (heaviest at 0).
  std::vector<uint32_t> starts(static_cast<size_t>(heaviest) + 2, 0);
  for (const T& item : items) ++starts[static_cast<size_t>(heaviest - weightOf(item)) + 1];
  for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  std::vector<T> out(items.size());
  for (T& item : items) out[starts[static_cast<size_t>(heaviest - weightOf(item))]++] = std::move(item);
  items = std::move(out);
}

}  // namespace t9_weight_order
