/*
 * Turns group answers into QZGroup objects, one map at a time or as a list that runs the single
 * parser on each element. Text fields are copied as read, while the type and the counts fall back
 * to fixed values.
 */
#include "dazarur_common/Classes/Model/V2/QZGroupParser.h"

#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"

using namespace QZRecordReading;

namespace {
constexpr const char* kPrivateType = "PRIVATE";
}  // namespace

std::shared_ptr<QZGroup> QZGroupParser::parse(const Value& dict) const {
  if (!dict.is_object() || dict.empty()) return nullptr;
  auto g = QZGroup::init();
  g->groupId = text(dict, "id");
  g->name = text(dict, "name");
  // An empty URL is treated like a missing one, so the field stays unset.
  if (auto url = text(dict, "profile_image_url"); url && !url->empty()) g->profileImageURL = url;
  g->summary = text(dict, "description");
  g->bulletin = text(dict, "bulletin");
  g->latestMsgDate.reset();
  g->latestMsgContent = text(dict, "latestMsgContent");
  // A missing type compares unequal to the text, so it gives kTypeOther even though a new group
  // starts as private.
  g->type = text(dict, "type") == kPrivateType ? QZGroup::kTypePrivate : QZGroup::kTypeOther;
  const Value& detail = object(dict, "detail");
  if (!detail.is_null()) {
    g->memberCount = integer(detail, "memberCount");
    g->messageCount = integer(detail, "messageCount");
  }
  return g;
}

std::shared_ptr<QZGroupParser::Groups> QZGroupParser::parseAsGroupList(const Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto groups = std::make_shared<Groups>();
  groups->reserve(list.size());
  for (const auto& item : list)
    if (auto g = parse(item)) groups->push_back(std::move(g));
  return groups;
}
