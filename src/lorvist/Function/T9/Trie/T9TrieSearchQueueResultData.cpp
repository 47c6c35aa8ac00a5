/*
 * Builds the one-line text of a search entry piece by piece; an empty match list leaves no
 * brackets behind.
 */
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueResultData.h"

std::string T9TrieSearchQueueResultData::description() const {
  std::string out = std::to_string(personId);
  if (!match.empty()) {
    out += " (";
    for (size_t i = 0; i < match.size(); ++i) out += (i ? "," : "") + std::to_string(match[i]);
    out += ")";
  }
  return out + " " + std::to_string(weight);
}
