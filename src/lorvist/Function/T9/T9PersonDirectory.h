#pragma once
// The engine's copy of what the store's name and phone searches read: the
// name and main phone of every searchable person, with postings (by
// character of the names, by three characters of the phones) so that a
// keystroke looks at a few candidates instead of every row. It answers
// exactly as the store's queries do; a person written to the store after
// the copy was read makes it stale (the engine then asks the store).
#include "lorvist/Utils/JXDataBaseDao.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class T9SearchResult;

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

  std::vector<JXDataBaseDao::SearchableNamePhone> rows_;
  // Per row: the name's length in UTF-16 units, or -1 where the name is
  // missing or not valid UTF-8.
  std::vector<int32_t> nameLength16_;
  std::unordered_map<char32_t, std::vector<uint32_t>> nameCharacters_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> phoneTrigrams_;
  unsigned long long writeCount_ = 0;
};
