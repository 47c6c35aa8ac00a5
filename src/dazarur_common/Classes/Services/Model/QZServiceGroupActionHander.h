#pragma once
// The microblog groups under "/group/": one group's details, the groups the
// user joined, a group's members and a group's avatar picture.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZServiceGroupActionHander : public QZServiceTableActionHander {
 public:
  static constexpr const char* kURLKey = "url";
  // The avatar's scale size travels as the query's QZImageSize extension object.
  static constexpr const char* kUsersKey = "users";
  static constexpr const char* kNextCursorKey = "nextCursor";

  static const char* supportedServiceActionPath() { return "/group/"; }
  static std::shared_ptr<QZServiceGroupActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }

  // A download of the picture at the memo property "url" into the avatar
  // store; nobody is told.
  void groupAvatar(const InvokerPtr& invoker);

  static std::any groupOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any groupsOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any membersOfAnswer(const QZServiceTableActionHander::Answer& answer);
};
