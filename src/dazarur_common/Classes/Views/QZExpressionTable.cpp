/*
 * Fills two parallel lists and a map from one entry array, then answers lookups from those copies.
 * The lists keep duplicates and order, so list positions match grid positions, while the map holds
 * one image per code.
 */
#include "dazarur_common/Classes/Views/QZExpressionTable.h"

QZExpressionTable::QZExpressionTable(const Entry* entries, size_t count) {
  codes_.reserve(count);
  images_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Both strings are copied, so the array need not outlive the constructor, but neither pointer
    // may be null.
    codes_.emplace_back(entries[i].code);
    images_.emplace_back(entries[i].image);
    map_[entries[i].code] = entries[i].image;
  }
}

std::optional<std::string> QZExpressionTable::imageForCode(const std::string& code) const {
  auto it = map_.find(code);
  if (it == map_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> QZExpressionTable::codeForImage(const std::string& image) const {
  // The map iterates in code order, so when several codes share an image the alphabetically first
  // one is returned, not the first in the grid.
  for (const auto& [code, file] : map_)
    if (file == image) return code;
  return std::nullopt;
}

std::optional<size_t> QZExpressionTable::indexOfCode(const std::string& code) const {
  // For a repeated code this gives its first position.
  for (size_t i = 0; i < codes_.size(); ++i)
    if (codes_[i] == code) return i;
  return std::nullopt;
}
