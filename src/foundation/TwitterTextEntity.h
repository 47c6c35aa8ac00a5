#pragma once
// One linkable piece of a text: its kind and where it lies, in UTF-16 units.
#include "platform/core/Text.h"

#include <memory>
#include <string>

enum TwitterTextEntityType : int {
  TwitterTextEntityURL = 0,
  TwitterTextEntityScreenName = 1,
  TwitterTextEntityHashtag = 2,
  TwitterTextEntityListName = 3,  // reserved, never produced
  TwitterTextEntityCashtag = 4,
  TwitterTextEntityPhoneNumber = 5,
  TwitterTextEntityEmail = 6,
  TwitterTextEntityKeyword = 7,
};

class TwitterTextEntity {
 public:
  using Range = platform::text::Range16;

  static std::shared_ptr<TwitterTextEntity> initWithTypeRange(int type, Range range);
  static std::shared_ptr<TwitterTextEntity> entityWithTypeRange(int type, Range range) {
    return initWithTypeRange(type, range);
  }

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  Range range() const { return range_; }
  void setRange(Range range) { range_ = range; }

  // Smaller location first, then the shorter one; -1, 0 or 1.
  int compare(const TwitterTextEntity& other) const;
  // "<TwitterTextEntity: URL {0, 18}>"
  std::string description() const;

 private:
  int type_ = TwitterTextEntityURL;
  Range range_{0, 0};
};
