/*
 * Declares a handler with no request logic of its own: init creates and registers it, and
 * actionTable hands the base class the one shared static table.
 */
#pragma once
// The hot-blog services: accepted, none of them sends anything.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZServiceHotBlogActionHander : public QZServiceTableActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/hot_blog/"; }
  static std::shared_ptr<QZServiceHotBlogActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }
};
