#include "dazarur_common/Classes/Model/V2/QZVoteParser.h"

#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"

#include <algorithm>

using namespace QZRecordReading;

std::shared_ptr<QZVote> QZVoteParser::parse(const Value& dict) const {
  if (!dict.is_object() || dict.empty()) return nullptr;
  auto v = QZVote::init();
  v->voteId = text(dict, "id");
  v->name = text(dict, "name");
  v->author = parserWithClass<QZUserParser>()->parseAsSimple(object(dict, "creater"));
  v->maxVoteItemCount = integer(dict, "maxVoteItemCount");
  v->participantCount = integer(dict, "participantCount");
  // Milliseconds, divided in double precision so the fraction stays.
  v->createdTime = static_cast<double>(unsigned64(dict, "createTime")) / 1000.0;
  v->closedTime = static_cast<double>(unsigned64(dict, "deadline")) / 1000.0;
  v->isEnded = flag(dict, "end", true);
  v->initStatusId = text(dict, "initStatusId");
  v->voteOptions = parseAsVoteOptions(object(dict, "items"));
  const Value& mine = object(dict, "myVote");
  if (!mine.is_null()) {
    std::vector<std::string> ids;
    if (mine.is_array()) {
      ids.reserve(mine.size());
      for (const auto& e : mine)
        if (auto id = text(e, "id")) ids.push_back(*id);
    }
    v->selectedOptionIDs = std::move(ids);
  }
  return v;
}

std::shared_ptr<QZVoteParser::Options> QZVoteParser::parseAsVoteOptions(const Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto options = std::make_shared<Options>();
  options->reserve(list.size());
  for (const auto& item : list) {
    if (!item.is_object() && !item.is_null()) continue;
    auto o = QZVoteOption::init();
    o->optionId = text(item, "id");
    o->name = text(item, "name");
    // A count below 0 is no count at all.
    o->count = static_cast<unsigned>(std::max(0, integer(item, "count")));
    options->push_back(std::move(o));
  }
  return options;
}
