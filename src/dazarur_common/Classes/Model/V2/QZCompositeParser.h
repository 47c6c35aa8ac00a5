#pragma once
// Six small answers into records: unread counters, joined networks, topics,
// the version announcement, client applications and invitation states.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZUnread;
class QZCommunity;
class QZTopic;
class QZAppVersionUpdates;
class QZApplication;
class QZABRecord;

class QZCompositeParser : public QZBaseParser {
 public:
  template <class T>
  using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

  // Each gives nothing for a null or empty input; a list element of any
  // kind gives a record.
  std::shared_ptr<QZUnread> parseAsUnread(const platform::Value& dict) const;
  List<QZCommunity> parseAsCommunities(const platform::Value& list) const;
  List<QZTopic> parseAsTopics(const platform::Value& list) const;
  std::shared_ptr<QZAppVersionUpdates> parseAsAppVersionUpdates(const platform::Value& dict) const;
  List<QZApplication> parseAsClientApplications(const platform::Value& list) const;
  List<QZABRecord> parseAsABRecord(const platform::Value& list) const;
};
