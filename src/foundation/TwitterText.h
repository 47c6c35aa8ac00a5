#pragma once
// Finds the linkable pieces of a message or post (URLs, #topics#, cashtags,
// phone numbers, e-mail addresses, Chinese time keywords, @mentions) and
// counts a post's length with every link at a fixed weight. Positions are
// UTF-16 units of the text. Patterns are compiled once per process.
#include "foundation/TwitterTextEntity.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TwitterText {
 public:
  using Entity = std::shared_ptr<TwitterTextEntity>;
  using Entities = std::vector<Entity>;

  static Entities entitiesInText(const std::string& text);
  static Entities URLsInText(const std::string& text);
  static Entities hashtagsInTextCheckingURLOverlap(const std::string& text, bool checkingURLOverlap);
  static Entities hashtagsInTextWithURLEntities(const std::string& text, const Entities& urlEntities);
  static Entities cashtagsInTextCheckingURLOverlap(const std::string& text, bool checkingURLOverlap);
  static Entities cashtagsInTextWithURLEntities(const std::string& text, const Entities& urlEntities);
  static Entities phoneNumberInTextWithURLEntities(const std::string& text, const Entities& urlEntities);
  static Entities emailInTextWithURLEntities(const std::string& text, const Entities& urlEntities);
  static Entities keywordsInTextWithURLEntities(const std::string& text, const Entities& urlEntities);
  static Entities mentionsOrListsInText(const std::string& text);
  static Entities mentionedScreenNamesInText(const std::string& text);
  // The name (without its "@") that the text starts with; null when none.
  static Entity repliedScreenNameInText(const std::string& text);

  // Every link counts 10.
  static int tweetLength(const std::string& text);
  static int tweetLengthHttpURLLengthHttpsURLLength(const std::string& text, int httpURLLength, int httpsURLLength);
  static int remainingCharacterCount(const std::string& text);
  static int remainingCharacterCountHttpURLLengthHttpsURLLength(const std::string& text, int httpURLLength,
                                                                 int httpsURLLength);
  static int remainingCharacterCountInMaxCount(const std::string& text, int maxCount);
  static int remainingCharacterCountInMaxCountHttpURLLengthHttpsURLLength(const std::string& text, int maxCount,
                                                                          int httpURLLength, int httpsURLLength);

  // The host of our short links: such a link ends after its code.
  static constexpr const char* kShortLinkHost = "s.lorvist.cn";
};

// Counts as TwitterText::tweetLength does, again and again as a text is
// edited: the text is held in pieces, each starting at an ASCII white space
// (no link and no composition reaches over one), and only the pieces an
// edit touched are counted again. The cost of a count follows the edit
// (plus one compare of the text with the last), not the text.
class TwitterTextLengthCounter {
 public:
  int tweetLength(std::string_view text);

 private:
  struct Piece {
    size_t bytes = 0;
    long long halves = 0;  // half units of the text outside links
    int links = 0;
  };
  std::string text_;
  std::vector<Piece> pieces_;
  long long halves_ = 0;
  int links_ = 0;
};
