#pragma once
// How the company's servers match a typed search word against a person of
// the data set: the word, in any case, within the name, the account name,
// the full pinyin with or without its spaces ("zhang wei", "zhangwei"), the
// pinyin initials ("zw") or the phone number. The IM server's person search
// and the microblog address book's search answer by it.
#include "platform/core/Value.h"

#include <string>

namespace testsupport {

bool fakePersonSearchMatches(const platform::Value& person, const std::string& typed);

}  // namespace testsupport
