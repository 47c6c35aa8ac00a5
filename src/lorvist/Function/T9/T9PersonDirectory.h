#pragma once
// The engine's copy of what the store's name and phone searches read: the
// name and main phone of every searchable person, with postings (by
// character of the names, by three characters of the phones) so that a
// keystroke looks at a few candidates instead of every row. It answers
// exactly as the store's queries do; a person written to the store after
// the copy was read makes it stale (the engine then asks the store).
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Utils/JXDataBaseDao.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>


class T9PersonDirectory {
 public:
  static std::shared_ptr<T9PersonDirectory> initWithRowsWriteCount(std::vector<JXDataBaseDao::SearchableNamePhone> rows,
                                                                   unsigned long long writeCount);

  // The store's person-write count when the rows were read.
  unsigned long long writeCount() const { return writeCount_; }
  size_t count() const { return rows_.size(); }

  // As JXDataBaseDao::queryUsersWithName and queryUsersWithPhoneNumber.
  std::vector<std::shared_ptr<T9SearchResult>> queryUsersWithName(const std::optional<std::string>& name) const;
  std::vector<std::shared_ptr<T9SearchResult>> queryUsersWithPhoneNumber(const std::string& digits) const;

 private:
  // Rows whose text may contain the typed text, ascending; nullptr: all rows.
  const std::vector<uint32_t>* nameCandidates(const std::string& lowered, bool& none) const;
  const std::vector<uint32_t>* phoneCandidates(const std::string& lowered, bool& none) const;

  // A character's rows, and where in each name (UTF-16 units) it first
  // comes, kNotPlaced when the name is not valid UTF-8 or too long.
  struct Posting {
    std::vector<uint32_t> rows;
    std::vector<uint16_t> firstAt16;
  };
  static constexpr uint16_t kNotPlaced = 0xFFFF;
  // What a hit of a row takes, side by side: a key that thousands of names
  // hold reads these and its posting, not the rows.
  struct RowHead {
    int id = 0;
    // The name's length in UTF-16 units, or -1 where the name is missing or
    // not valid UTF-8.
    int32_t nameLength16 = -1;
  };

  // The hits of one character without case, from its posting.
  std::vector<std::shared_ptr<T9SearchResult>> characterHits(const Posting& posting, const std::string& typed,
                                                             size_t typedLength16) const;
  // Row `r`'s hit on `typed`, a text without case.
  std::optional<T9SearchResult> noCaseHitOfRow(uint32_t r, const std::string& typed, size_t typedLength16) const;

  std::vector<JXDataBaseDao::SearchableNamePhone> rows_;
  std::vector<RowHead> heads_;
  std::unordered_map<char32_t, Posting> nameCharacters_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> phoneTrigrams_;
  unsigned long long writeCount_ = 0;
};
