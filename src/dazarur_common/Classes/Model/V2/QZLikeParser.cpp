/*
 * Turns like answers into QZLike objects, with the nested user read by the user parser. The list
 * method filters its elements before handing them to the single parser, which itself makes no
 * check and returns an object in every case.
 */
#include "dazarur_common/Classes/Model/V2/QZLikeParser.h"

#include "dazarur_common/Classes/Model/V2/QZLike.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "foundation/NSDictionary+QZ_Additions.h"

std::shared_ptr<QZLike> QZLikeParser::parserLike(const platform::Value& dict) const {
  auto like = QZLike::init();
  like->likeId = QZUserParser::optionalTextForKey(dict, "id");
  like->networkId = QZUserParser::optionalTextForKey(dict, "networkId");
  like->refId = QZUserParser::optionalTextForKey(dict, "refId");
  like->refType = QZUserParser::optionalTextForKey(dict, "refType");
  like->time = QZServerDateReader::dateForKey(dict, "time", false);
  // The user comes from the nested map, separately from the plain userId read below.
  like->user = parserWithClass<QZUserParser>()->parseWithStatus(objectForKey(dict, "user"), false);
  like->userId = QZUserParser::optionalTextForKey(dict, "userId");
  return like;
}

std::shared_ptr<QZLikeParser::Likes> QZLikeParser::parserLikes(const platform::Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  // If no element passes the filter the result is an empty list, not null.
  auto likes = std::make_shared<Likes>();
  for (const auto& item : list)
    if (item.is_object() && !item.empty()) likes->push_back(parserLike(item));
  return likes;
}
