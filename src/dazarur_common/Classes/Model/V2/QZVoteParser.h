#pragma once
// Vote answers into votes and their options.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZVote;
class QZVoteOption;

class QZVoteParser : public QZBaseParser {
 public:
  using Options = std::vector<std::shared_ptr<QZVoteOption>>;
  // Nothing for a null, empty or non-map value.
  std::shared_ptr<QZVote> parse(const platform::Value& dict) const;
  // Nothing for a null or empty list; a JSON null element gives an empty
  // option, an element of another kind is left out.
  std::shared_ptr<Options> parseAsVoteOptions(const platform::Value& list) const;
};
