/*
 * Builds the entities that mark links in a text, orders them by position and renders one as text,
 * with "Unknown" for a type outside the enum.
 */
#include "foundation/TwitterTextEntity.h"

#include <cstdint>

namespace {

const char* kindName(int type) {
  switch (type) {
    case TwitterTextEntityURL: return "URL";
    case TwitterTextEntityScreenName: return "ScreenName";
    case TwitterTextEntityHashtag: return "Hashtag";
    case TwitterTextEntityListName: return "ListName";
    case TwitterTextEntityCashtag: return "Cashtag";
    case TwitterTextEntityPhoneNumber: return "PhoneNumber";
    case TwitterTextEntityEmail: return "Email";
    case TwitterTextEntityKeyword: return "Keyword";
    default: return "Unknown";
  }
}

// Only the low 32 bits count, read as signed: a value with all bits set becomes -1 and sorts
// before 0.
int compareSigned(size_t a, size_t b) {
  auto x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

std::shared_ptr<TwitterTextEntity> TwitterTextEntity::initWithTypeRange(int type, Range range) {
  auto entity = std::make_shared<TwitterTextEntity>();
  entity->type_ = type;
  entity->range_ = range;
  return entity;
}

// The length decides only between equal locations: {3, 2} comes before {3, 5}, and both follow {0,
// 9}. The type is not compared, so 0 does not mean the same kind.
int TwitterTextEntity::compare(const TwitterTextEntity& other) const {
  if (int byLocation = compareSigned(range_.location, other.range_.location)) return byLocation;
  return compareSigned(range_.length, other.range_.length);
}

std::string TwitterTextEntity::description() const {
  return std::string("<TwitterTextEntity: ") + kindName(type_) + " " + platform::text::describe(range_) + ">";
}
