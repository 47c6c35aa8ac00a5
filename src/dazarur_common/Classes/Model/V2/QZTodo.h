#pragma once
// One task or request addressed to or sent by the signed-in user, with its
// action buttons. Text fields hold the answer's JSON values unchanged.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <vector>

class Action;
class QZUser;

class QZTodo : public QZObject {
 public:
  using Value = platform::Value;
  using Actions = std::vector<std::shared_ptr<Action>>;
  static std::shared_ptr<QZTodo> init() { return std::make_shared<QZTodo>(); }
  static std::shared_ptr<QZTodo> modelObjectWithDictionary(const Value& dict) { return initWithDictionary(dict); }
  // A value that is not a map gives an empty item.
  static std::shared_ptr<QZTodo> initWithDictionary(const Value& dict);
  static Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);

  Value todoId, fromId, fromType;
  std::shared_ptr<QZUser> toUser;
  Value networkId;
  std::shared_ptr<QZUser> fromUser;
  Value actName;
  std::optional<platform::Date> createDate;
  Value contentHead, title, toUserId, fromUserId, connectType;
  std::optional<platform::Date> updateDate, actDate;
  Value status, content;
  // A number in the answer becomes the text of its integer part.
  Value taskCommentCount;
  // Nothing before a map was read; empty when the map had no actions.
  std::shared_ptr<const Actions> action;

  // Task items have the status text "30" or "50".
  bool isTask() const;

  // The dates are date values; the two users are not part of it.
  Value dictionaryRepresentation() const;
  std::string description() const;
};
