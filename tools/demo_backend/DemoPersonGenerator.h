#pragma once
// Persons made up for a company of any size: names drawn from tables of
// surnames (compound ones included) and given-name characters (one in 50 a
// long name written out sound by sound, whose pinyin has many words), their pinyin
// by the platform's converter, a mobile number of each its own and one of the
// data set's departments each. The same count gives the same persons.
#include "platform/core/Value.h"

namespace demo {

// How often the rarer names come: one person in `longNameEvery` has a long
// name written out sound by sound, one in `latinNameEvery` (0: none) a name
// in Latin letters of two or three words. With `variedLongNames` each long
// name's syllables are drawn anew from all the tables' characters, so few of
// them share their first words.
struct PersonMix {
  unsigned longNameEvery = 50;
  unsigned latinNameEvery = 0;
  bool variedLongNames = false;
};

// `count` persons of the data set's shape ("id", "userName", "name",
// "token", "orgId", "fullPinyin", "department", "jobTitle", "defaultPhone",
// "email", "photoUrl", "status"), spread over the departments of `orgs`
// ([{"id", "name"}]).
platform::Value generatedPersons(const platform::Value& orgs, int count, const PersonMix& mix = {});

// The data set with `count` generated persons appended to its persons.
platform::Value withExtraPersons(const platform::Value& dataSet, int count);

}  // namespace demo
