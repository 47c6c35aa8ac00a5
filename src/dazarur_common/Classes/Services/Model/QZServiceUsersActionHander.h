#pragma once
// Users under "/users/": a profile by id or name, the user search, the
// recent contacts for mentions and direct messages, the number of followed
// topics, the invitations sent, the members and the feedback post.
//
// Results: "show" and "showById" a std::shared_ptr<QZUser>; "search" and
// the two recent-contact services a std::shared_ptr<QZUserParser::Users>,
// read off the main thread; "feedback" a bool (YES for a valid answer);
// "followedTopicNumber" an unsigned; "alreadyInvitedPerson" a
// QZCompositeParser::List<QZABRecord>. "members" sends its request and
// never completes.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZUser;

class QZServiceUsersActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/users/"; }
  static std::shared_ptr<QZServiceUsersActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::shared_ptr<QZUser> _parseUser(const QZServiceAnswer& answer);
  static std::any _asyncParseUserListSimple(const QZServiceAnswer& answer);
  static std::any _asyncParseUserListFrequent(const QZServiceAnswer& answer);
};
