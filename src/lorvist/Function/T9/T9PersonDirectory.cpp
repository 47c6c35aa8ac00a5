#include "lorvist/Function/T9/T9PersonDirectory.h"

#include "lorvist/Function/T9/T9SearchResult.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

// The store's LIKE ignores the case of ASCII letters only.
std::string t9DirectoryAsciiLower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

uint32_t t9DirectoryTrigram(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2]));
}

template <class Key>
void t9DirectoryPost(std::unordered_map<Key, std::vector<uint32_t>>& postings, Key key, uint32_t row) {
  auto& list = postings[key];
  if (list.empty() || list.back() != row) list.push_back(row);
}

}  // namespace

std::shared_ptr<T9PersonDirectory> T9PersonDirectory::initWithRowsWriteCount(
    std::vector<JXDataBaseDao::SearchableNamePhone> rows, unsigned long long writeCount) {
  auto d = std::make_shared<T9PersonDirectory>();
  d->rows_ = std::move(rows);
  d->writeCount_ = writeCount;
  d->nameLength16_.assign(d->rows_.size(), -1);
  for (uint32_t r = 0; r < d->rows_.size(); ++r) {
    const auto& row = d->rows_[r];
    if (row.name && platform::text::isValidUtf8(*row.name))
      d->nameLength16_[r] = static_cast<int32_t>(platform::text::length16(*row.name));
    if (row.name) {
      std::u32string cps = platform::text::codePoints(t9DirectoryAsciiLower(*row.name));
      std::sort(cps.begin(), cps.end());
      cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
      for (char32_t cp : cps) t9DirectoryPost(d->nameCharacters_, cp, r);
    }
    if (row.phone) {
      std::string lowered = t9DirectoryAsciiLower(*row.phone);
      for (size_t i = 0; i + 3 <= lowered.size(); ++i) t9DirectoryPost(d->phoneTrigrams_, t9DirectoryTrigram(lowered, i), r);
    }
  }
  return d;
}

const std::vector<uint32_t>* T9PersonDirectory::nameCandidates(const std::string& lowered, bool& none) const {
  none = false;
  const std::vector<uint32_t>* best = nullptr;
  for (char32_t cp : platform::text::codePoints(lowered)) {
    auto it = nameCharacters_.find(cp);
    if (it == nameCharacters_.end()) {
      none = true;
      return nullptr;
    }
    if (!best || it->second.size() < best->size()) best = &it->second;
  }
  return best;
}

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
  bool none = false;
  const std::vector<uint32_t>* candidates = nameCandidates(lowered, none);
  if (none) return {};
  // Without letters the typed text is its own lower case, and a name holds
  // it exactly where its lower case does.
  const bool noCase = T9SearchResult::hasNoCase(typed);
  const size_t typedLength16 = platform::text::length16(typed);
  std::vector<T9SearchResult> hits;
  hits.reserve(candidates ? candidates->size() : 0);
  auto consider = [&](uint32_t r) {
    const JXDataBaseDao::SearchableNamePhone& row = rows_[r];
    if (!row.name) return;
    if (noCase) {
      const size_t at = row.name->find(typed);
      if (at == std::string::npos) return;
      if (nameLength16_[r] >= 0) {
        hits.push_back(T9SearchResult::nameHitFoundAt(row.id, *row.name, at, typedLength16,
                                                      static_cast<size_t>(nameLength16_[r])));
        return;
      }
    } else if (t9DirectoryAsciiLower(*row.name).find(lowered) == std::string::npos) {
      return;
    }
    if (auto hit = T9SearchResult::nameHitValue(row.id, *row.name, typed)) hits.push_back(std::move(*hit));
  };
  if (candidates)
    for (uint32_t r : *candidates) consider(r);
  else
    for (uint32_t r = 0; r < rows_.size(); ++r) consider(r);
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
