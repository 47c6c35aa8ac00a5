/*
 * Decides whether a person matches a typed word, by looking for it inside the name, account name,
 * phone number and several spellings of the pinyin.
 */
#include "support/FakePersonSearch.h"

#include <cctype>

namespace testsupport {

namespace {
std::string fakePersonSearchLower(std::string text) {
  // The cast matters because tolower is undefined for negative values, which the bytes of UTF-8
  // text can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
std::string fakePersonSearchField(const platform::Value& person, const char* key) {
  const platform::Value* v = person.is_object() ? platform::find(person, key) : nullptr;
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
}  // namespace

bool fakePersonSearchMatches(const platform::Value& person, const std::string& typed) {
  if (typed.empty()) return true;
  const std::string word = fakePersonSearchLower(typed);
  const std::string pinyin = fakePersonSearchLower(fakePersonSearchField(person, "fullPinyin"));
  std::string joined, initials;
  bool wordStart = true;
  // "Zhang San" gives "zhangsan" as the joined text and "zs" as the initials, so a word typed
  // without spaces or as first letters matches.
  for (char c : pinyin) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    joined += c;
    if (wordStart) initials += c;
    wordStart = false;
  }
  for (const std::string& field :
       {fakePersonSearchField(person, "name"), fakePersonSearchLower(fakePersonSearchField(person, "userName")), pinyin,
        joined, initials, fakePersonSearchField(person, "defaultPhone")})
    if (field.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace testsupport
