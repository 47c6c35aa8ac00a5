/*
 * Declares a table handler for the share services: init registers the rows, and the virtual
 * actionTable gives the base class access to the static table.
 */
#pragma once
// The share services: accepted, none of them sends anything.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZServiceShareActionHander : public QZServiceTableActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/share/"; }
  static std::shared_ptr<QZServiceShareActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }
};
