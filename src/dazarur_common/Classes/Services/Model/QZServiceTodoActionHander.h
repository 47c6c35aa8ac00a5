#pragma once
// The user's to-do items and their status changes under "/todo/".
//
// Results: "list" a new std::shared_ptr<QZTodoParser> whose items carry the
// status they were asked by (the query's "status", when not empty), nil
// for an invalid answer; "updateStatus" a platform::Value map: the answer's
// members and "todoId" for a valid answer, empty otherwise.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceTodoActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/todo/"; }
  static std::shared_ptr<QZServiceTodoActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::any _asyncParseThreads(const QZServiceAnswer& answer);
  static std::any _updateStatusResult(const QZServiceAnswer& answer);
};
