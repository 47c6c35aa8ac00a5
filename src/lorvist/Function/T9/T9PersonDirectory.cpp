/*
 * Answers name and phone searches from rows held in memory. The build step posts each row under
 * the characters of its name and the three-byte runs of its phone. A query takes the shortest
 * posting that fits the typed text as its candidates, then tests each one against the real text,
 * because a posting proves that a piece occurs but not that the pieces stand in order. A single
 * character without case skips that test where its place was recorded. Name hits are sorted by
 * weight, while phone hits keep row order.
 */
#include "lorvist/Function/T9/T9PersonDirectory.h"

#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/T9WeightOrder.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

// The store's LIKE ignores the case of ASCII letters only.
std::string t9DirectoryAsciiLower(const std::string& s) {
  // Bytes of multi-byte characters lie outside A to Z and pass unchanged, and the length stays the
  // same, so places counted in the lowered text hold in the original.
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Packs three bytes into one key: "138" gives 0x313338. The casts through unsigned char keep a
// byte of 0x80 or more from spreading its sign over the other two. The caller must make sure that
// at + 2 is inside the text.
uint32_t t9DirectoryTrigram(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2]));
}

// Looking at the last entry is enough to avoid duplicates because rows are posted in ascending
// order: the phone "1111" yields "111" twice but its row is listed once.
template <class Key>
void t9DirectoryPost(std::unordered_map<Key, std::vector<uint32_t>>& postings, Key key, uint32_t row) {
  auto& list = postings[key];
  if (list.empty() || list.back() != row) list.push_back(row);
}

}  // namespace

// Postings and heads refer to rows by their index in rows_, so the three must stay in step and
// rows_ must not be reordered after this.
std::shared_ptr<T9PersonDirectory> T9PersonDirectory::initWithRowsWriteCount(
    std::vector<JXDataBaseDao::SearchableNamePhone> rows, unsigned long long writeCount) {
  auto d = std::make_shared<T9PersonDirectory>();
  d->rows_ = std::move(rows);
  d->writeCount_ = writeCount;
  d->heads_.resize(d->rows_.size());
  std::vector<std::pair<char32_t, uint16_t>> firsts;
  for (uint32_t r = 0; r < d->rows_.size(); ++r) {
    const auto& row = d->rows_[r];
    d->heads_[r].id = row.id;
    // A name that is not valid UTF-8 is still posted, so it can be a candidate, but its length
    // stays -1 and its places kNotPlaced, which sends it to the slower path in noCaseHitOfRow.
    const bool valid = row.name && platform::text::isValidUtf8(*row.name);
    if (valid) d->heads_[r].nameLength16 = static_cast<int32_t>(platform::text::length16(*row.name));
    if (row.name) {
      // Each character once, at its first place.
      firsts.clear();
      size_t at16 = 0;
      for (char32_t cp : platform::text::codePoints(t9DirectoryAsciiLower(*row.name))) {
        firsts.emplace_back(cp, valid && at16 < kNotPlaced ? static_cast<uint16_t>(at16) : kNotPlaced);
        // Characters above U+FFFF take two UTF-16 units, so whatever follows one is placed one
        // unit further on.
        at16 += cp > 0xFFFF ? 2 : 1;
      }
      // Stability matters: equal characters stay in name order, so unique keeps the first place.
      // "anna" becomes a0 a3 n1 n2 and then a0 n1.
      std::stable_sort(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      firsts.erase(std::unique(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   firsts.end());
      for (const auto& [cp, first] : firsts) {
        // The two lists grow together; entry i of one belongs to entry i of the other.
        Posting& posting = d->nameCharacters_[cp];
        posting.rows.push_back(r);
        posting.firstAt16.push_back(first);
      }
    }
    if (row.phone) {
      std::string lowered = t9DirectoryAsciiLower(*row.phone);
      // Written as i + 3 <= size because size - 3 would wrap around for a phone shorter than three
      // bytes. Such a phone gets no posting and cannot hold a longer typed text anyway.
      for (size_t i = 0; i + 3 <= lowered.size(); ++i) t9DirectoryPost(d->phoneTrigrams_, t9DirectoryTrigram(lowered, i), r);
    }
  }
  return d;
}

// A name holding the text holds each of its characters, so any one posting covers all matches and
// the shortest is the cheapest to check. `none` is set when some character is in no name; an empty
// text gives nullptr with `none` false, meaning every row.
const std::vector<uint32_t>* T9PersonDirectory::nameCandidates(const std::string& lowered, bool& none) const {
  none = false;
  const std::vector<uint32_t>* best = nullptr;
  for (char32_t cp : platform::text::codePoints(lowered)) {
    auto it = nameCharacters_.find(cp);
    if (it == nameCharacters_.end()) {
      none = true;
      return nullptr;
    }
    if (!best || it->second.rows.size() < best->size()) best = &it->second.rows;
  }
  return best;
}

// Works like nameCandidates with three-byte runs: "1380" looks up "138" and "380". One or two
// typed bytes have no run, so the caller scans every row.
const std::vector<uint32_t>* T9PersonDirectory::phoneCandidates(const std::string& lowered, bool& none) const {
  none = false;
  const std::vector<uint32_t>* best = nullptr;
  for (size_t i = 0; i + 3 <= lowered.size(); ++i) {
    auto it = phoneTrigrams_.find(t9DirectoryTrigram(lowered, i));
    if (it == phoneTrigrams_.end()) {
      none = true;
      return nullptr;
    }
    if (!best || it->second.size() < best->size()) best = &it->second;
  }
  return best;
}

std::vector<std::shared_ptr<T9SearchResult>> T9PersonDirectory::queryUsersWithName(
    const std::optional<std::string>& name) const {
  if (!name) return {};
  const std::string typed = platform::text::replace(*name, " ", "");
  const std::string lowered = t9DirectoryAsciiLower(typed);
  // Without letters the typed text is its own lower case, and a name holds
  // it exactly where its lower case does.
  const bool noCase = T9SearchResult::hasNoCase(typed);
  const size_t typedLength16 = platform::text::length16(typed);
  // One character: its posting says where each name holds it.
  if (noCase) {
    const std::u32string typedCharacters = platform::text::codePoints(typed);
    // The postings are keyed by lowered characters, and a character without case is its own lower
    // case, so it can be looked up directly.
    if (typedCharacters.size() == 1) {
      auto it = nameCharacters_.find(typedCharacters[0]);
      return it == nameCharacters_.end() ? std::vector<std::shared_ptr<T9SearchResult>>{}
                                         : characterHits(it->second, typed, typedLength16);
    }
  }
  bool none = false;
  const std::vector<uint32_t>* candidates = nameCandidates(lowered, none);
  if (none) return {};
  std::vector<T9SearchResult> hits;
  hits.reserve(candidates ? candidates->size() : 0);
  auto consider = [&](uint32_t r) {
    if (noCase) {
      if (auto hit = noCaseHitOfRow(r, typed, typedLength16)) hits.push_back(std::move(*hit));
      return;
    }
    const JXDataBaseDao::SearchableNamePhone& row = rows_[r];
    // A row must pass two tests: this one ignores the case of ASCII letters only, and nameHitValue
    // must then find a range to show. A name with "é" is dropped here when "É" was typed.
    if (!row.name || t9DirectoryAsciiLower(*row.name).find(lowered) == std::string::npos) return;
    if (auto hit = T9SearchResult::nameHitValue(row.id, *row.name, typed)) hits.push_back(std::move(*hit));
  };
  if (candidates)
    for (uint32_t r : *candidates) consider(r);
  else
    for (uint32_t r = 0; r < rows_.size(); ++r) consider(r);
  t9_weight_order::sortHeavierFirst(hits, [](const T9SearchResult& h) { return h.weight(); });
  return T9SearchResult::shareAll(std::move(hits));
}

// `typed` must have no case, since the name is searched byte by byte. With a known name length the
// hit is weighed from it; otherwise nameHitValue works everything out from the text.
std::optional<T9SearchResult> T9PersonDirectory::noCaseHitOfRow(uint32_t r, const std::string& typed,
                                                               size_t typedLength16) const {
  const JXDataBaseDao::SearchableNamePhone& row = rows_[r];
  if (!row.name) return std::nullopt;
  const size_t at = row.name->find(typed);
  if (at == std::string::npos) return std::nullopt;
  if (heads_[r].nameLength16 >= 0)
    return T9SearchResult::nameHitFoundAt(row.id, *row.name, at, typedLength16, static_cast<size_t>(heads_[r].nameLength16));
  return T9SearchResult::nameHitValue(row.id, *row.name, typed);
}

std::vector<std::shared_ptr<T9SearchResult>> T9PersonDirectory::characterHits(const Posting& posting, const std::string& typed,
                                                                            size_t typedLength16) const {
  // Weighed and put in order as small records; the hits are then made once, in place.
  struct Placed {
    int id = 0;
    int start = 0, end = 0;
    int weight = 0;
  };
  std::vector<Placed> placed;
  placed.reserve(posting.rows.size());
  for (size_t i = 0; i < posting.rows.size(); ++i) {
    const uint32_t r = posting.rows[i];
    const RowHead& head = heads_[r];
    const uint16_t at16 = posting.firstAt16[i];
    // The range and weight come from the posting alone. For the second character of a
    // two-character name, at16 is 1 and the length 2, giving the range {1, 2} and the weight 5000.
    if (at16 != kNotPlaced && head.nameLength16 >= 0) {
      const int start = at16;
      placed.push_back({head.id, start, start + static_cast<int>(typedLength16),
                        T9SearchResult::nameWeight(at16, typedLength16, static_cast<size_t>(head.nameLength16))});
    } else if (auto hit = noCaseHitOfRow(r, typed, typedLength16)) {
      placed.push_back({hit->userId(), hit->matchAt(0), hit->matchAt(1), hit->weight()});
    }
  }
  t9_weight_order::sortHeavierFirst(placed, [](const Placed& p) { return p.weight; });
  std::vector<T9SearchResult> hits;
  hits.reserve(placed.size());
  for (const Placed& p : placed) hits.emplace_back(p.id, p.start, p.end, p.weight, T9SearchResult::kNameHit);
  return T9SearchResult::shareAll(std::move(hits));
}

std::vector<std::shared_ptr<T9SearchResult>> T9PersonDirectory::queryUsersWithPhoneNumber(const std::string& digits) const {
  const std::string lowered = t9DirectoryAsciiLower(digits);
  bool none = false;
  const std::vector<uint32_t>* candidates = phoneCandidates(lowered, none);
  if (none) return {};
  // Without ASCII letters the typed text is its own lower case, and a phone
  // holds it exactly where its lower case does.
  const bool noLetters = lowered == digits && std::none_of(digits.begin(), digits.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  std::vector<T9SearchResult> hits;
  hits.reserve(candidates ? candidates->size() : 0);
  auto consider = [&](const JXDataBaseDao::SearchableNamePhone& row) {
    if (!row.phone) return;
    // A typed "ext" equals its own lower case, yet a phone may hold "EXT", so any ASCII letter
    // calls for lowering the phone as well.
    if (noLetters ? row.phone->find(digits) == std::string::npos
                  : t9DirectoryAsciiLower(*row.phone).find(lowered) == std::string::npos)
      return;
    if (auto hit = T9SearchResult::phoneHitValue(row.id, *row.phone, digits)) hits.push_back(std::move(*hit));
  };
  if (candidates)
    for (uint32_t r : *candidates) consider(rows_[r]);
  else
    for (const auto& row : rows_) consider(row);
  return T9SearchResult::shareAll(std::move(hits));
}
