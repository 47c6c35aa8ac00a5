/*
 * Connects the event table to the base class: actionTable returns the same static table that
 * serviceActionTable builds, so both views always agree.
 */
#pragma once
// The event services: accepted, none of them sends anything.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZServiceEventActionHander : public QZServiceTableActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/event/"; }
  static std::shared_ptr<QZServiceEventActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }
};
