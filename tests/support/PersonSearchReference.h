#pragma once
// The person search done the plain way, to hold the engine against: every
// person tried one by one, every start word and every split of the typed
// letters into word prefixes, and the name and phone rows scanned whole.
// Header only: the suites and the benches that use it link the system.
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/T9Utils.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace person_search_reference {

struct Hit {
  int userId = 0;
  int weight = 0;
  bool operator==(const Hit&) const = default;
  bool operator<(const Hit& o) const { return userId != o.userId ? userId < o.userId : weight < o.weight; }
};

inline std::vector<uint8_t> indicesOf(const std::string& text) {
  std::u16string units = platform::text::toUtf16(text);
  std::vector<uint8_t> out;
  for (char16_t c : units) out.push_back(static_cast<uint8_t>(T9Utils::getIndex(c)));
  return out;
}

// The best weight of one person's words on the typed letters; -1 for none.
inline int bestPinyinWeight(const std::vector<std::vector<uint8_t>>& words, const std::vector<uint8_t>& typed) {
  const int count = static_cast<int>(words.size());
  int best = -1;
  // pieces: words matched so far; value: the counters of bits 8-15.
  auto walk = [&](auto&& self, int word, size_t at, int pieces, int value, int first) -> void {
    if (at == typed.size()) {
      if (pieces < 2) return;
      int weight = 15 * pieces / count + value + (15 - first >= 0 ? (15 - first) * 16 : 0);
      best = std::max(best, weight);
      return;
    }
    if (word >= count) return;
    const auto& w = words[static_cast<size_t>(word)];
    for (size_t len = 1; len <= w.size() && at + len <= typed.size(); ++len) {
      if (w[len - 1] != typed[at + len - 1]) break;
      int add = len == w.size() ? 0x1100 : 0x100;
      self(self, word + 1, at + len, pieces + 1, (value + add) & 0xFF00, first);
    }
  };
  for (int start = 0; start < count; ++start) walk(walk, start, 0, 0, 0, start);
  return best;
}

inline std::vector<Hit> pinyin(const std::vector<std::shared_ptr<T9SearchPerson>>& persons, const std::string& input) {
  std::vector<Hit> hits;
  const std::vector<uint8_t> typed = indicesOf(input);
  std::unordered_set<int> seen;
  std::vector<std::vector<uint8_t>> words;
  for (const auto& p : persons) {
    if (!p || p->fullPinyins().empty() || !seen.insert(p->userId()).second) continue;
    words.clear();
    for (size_t i = 0; i < p->fullPinyins().size() && i < 99; ++i) words.push_back(indicesOf(p->fullPinyins()[i]));
    int w = bestPinyinWeight(words, typed);
    if (w >= 0) hits.push_back({p->userId(), w});
  }
  std::sort(hits.begin(), hits.end());
  return hits;
}

inline std::string asciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Name hits as the store's LIKE query and its weighing give them.
inline std::vector<Hit> names(const std::vector<JXDataBaseDao::SearchableNamePhone>& rows, const std::string& input) {
  std::vector<Hit> hits;
  const std::string typed = platform::text::replace(input, " ", "");
  for (const auto& row : rows) {
    if (!row.name || asciiLower(*row.name).find(asciiLower(typed)) == std::string::npos) continue;
    if (auto h = T9SearchResult::nameHitFor(row.id, *row.name, typed)) hits.push_back({h->userId(), h->weight()});
  }
  std::sort(hits.begin(), hits.end());
  return hits;
}

// Name hits in the order the search shows them: heavier first, equal
// weights in the order of the rows; with the matched range.
struct RankedHit {
  int userId = 0;
  int weight = 0;
  std::vector<int> range;
  bool operator==(const RankedHit&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const RankedHit& h) {
    out << "{id " << h.userId << ", weight " << h.weight << ", range";
    for (int r : h.range) out << " " << r;
    return out << "}";
  }
};

inline std::vector<RankedHit> namesRanked(const std::vector<JXDataBaseDao::SearchableNamePhone>& rows,
                                          const std::string& input) {
  std::vector<RankedHit> hits;
  const std::string typed = platform::text::replace(input, " ", "");
  for (const auto& row : rows) {
    if (!row.name || asciiLower(*row.name).find(asciiLower(typed)) == std::string::npos) continue;
    if (auto h = T9SearchResult::nameHitFor(row.id, *row.name, typed)) hits.push_back({h->userId(), h->weight(), h->matchLength()});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RankedHit& a, const RankedHit& b) { return a.weight > b.weight; });
  return hits;
}

inline std::vector<RankedHit> ranked(const std::vector<std::shared_ptr<T9SearchResult>>& results) {
  std::vector<RankedHit> hits;
  for (const auto& r : results) hits.push_back({r->userId(), r->weight(), r->matchLength()});
  return hits;
}

inline std::vector<Hit> phones(const std::vector<JXDataBaseDao::SearchableNamePhone>& rows, const std::string& digits) {
  std::vector<Hit> hits;
  for (const auto& row : rows) {
    if (!row.phone || asciiLower(*row.phone).find(asciiLower(digits)) == std::string::npos) continue;
    if (auto h = T9SearchResult::phoneHitFor(row.id, *row.phone, digits)) hits.push_back({h->userId(), h->weight()});
  }
  std::sort(hits.begin(), hits.end());
  return hits;
}

inline std::vector<Hit> of(const std::vector<std::shared_ptr<T9SearchResult>>& results) {
  std::vector<Hit> hits;
  for (const auto& r : results) hits.push_back({r->userId(), r->weight()});
  std::sort(hits.begin(), hits.end());
  return hits;
}

}  // namespace person_search_reference
