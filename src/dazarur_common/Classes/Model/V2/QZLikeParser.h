#pragma once
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZLike;

// Not registered: each caller gets its own.
class QZLikeParser : public QZBaseParser {
 public:
  using Likes = std::vector<std::shared_ptr<QZLike>>;
  std::shared_ptr<QZLike> parserLike(const platform::Value& dict) const;
  // Nothing for a null or empty list; elements that are not filled maps are skipped.
  std::shared_ptr<Likes> parserLikes(const platform::Value& list) const;
};
