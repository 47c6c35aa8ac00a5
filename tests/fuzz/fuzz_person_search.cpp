// The person search on names, pinyin texts, phones and queries taken from the
// input, held against the plain search of the tests: the first line holds the
// queries separated by "|", every further line one person "name<TAB>pinyin<TAB>phone".
// Any difference between the two aborts.
#include "FuzzSupport.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist/Function/T9/T9PersonDirectory.h"
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/Trie/T9Trie.h"
#include "platform/core/Text.h"
#include "support/PersonSearchReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fuzzPersonSearchSplit(const std::string& text, char by) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == by) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// The plain search tries every split of the input, so it is asked only on
// short inputs and persons of few words; the engine gets everything.
constexpr size_t kFuzzPersonSearchPlainInput = 24;
constexpr size_t kFuzzPersonSearchPlainWords = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!platform::text::isValidUtf8(input)) return 0;
  std::vector<std::string> lines = fuzzPersonSearchSplit(input, '\n');
  const std::vector<std::string> queries = fuzzPersonSearchSplit(lines.front(), '|');

  std::vector<std::shared_ptr<T9SearchPerson>> persons;
  std::vector<JXDataBaseDao::SearchableNamePhone> rows;
  bool plainFits = true;
  for (size_t i = 1; i < lines.size() && i <= 200; ++i) {
    std::vector<std::string> fields = fuzzPersonSearchSplit(lines[i], '\t');
    fields.resize(3);
    auto person = T9SearchPerson::init();
    person->setUserId(static_cast<int>(i % 50 + 1));  // repeated ids on purpose
    person->setFullPinyin(fields[1]);
    if (person->fullPinyins().size() > kFuzzPersonSearchPlainWords) plainFits = false;
    persons.push_back(person);
    JXDataBaseDao::SearchableNamePhone row;
    row.id = static_cast<int>(i);
    if (!fields[0].empty()) row.name = fields[0];
    if (!fields[2].empty()) row.phone = fields[2];
    rows.push_back(row);
  }
  auto trie = T9Trie::initWithUsers(persons);
  auto directory = T9PersonDirectory::initWithRowsWriteCount(rows, 0);

  for (const std::string& query : queries) {
    (void)T9::calcSearchType(query);
    auto pinyinHits = person_search_reference::of(trie->search(query));
    auto nameHits = person_search_reference::of(directory->queryUsersWithName(query));
    auto phoneHits = person_search_reference::of(directory->queryUsersWithPhoneNumber(query));
    if (query.size() > kFuzzPersonSearchPlainInput || !plainFits) continue;
    if (pinyinHits != person_search_reference::pinyin(persons, query)) std::abort();
    if (nameHits != person_search_reference::names(rows, query)) std::abort();
    if (phoneHits != person_search_reference::phones(rows, query)) std::abort();
  }
  return 0;
}
