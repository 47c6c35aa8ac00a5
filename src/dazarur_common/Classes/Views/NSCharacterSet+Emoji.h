#pragma once
// The code points the module treats as emoji when it cuts or counts text.
// One shared immutable set, built once on first use (thread-safely).
#include <cstddef>

namespace NSCharacterSet_Emoji {

class EmojiCharacterSet {
 public:
  bool characterIsMember(char32_t c) const;
  // The number of code points in the set.
  size_t count() const;
};

const EmojiCharacterSet& emojiCharacterSet();

}  // namespace NSCharacterSet_Emoji
