/*
 * Builds a table of two services, each row holding only its name, and registers it on a new
 * handler without adding closures of its own.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceHotBlogActionHander.h"

const QZServiceTableActionHander::Table& QZServiceHotBlogActionHander::serviceActionTable() {
  // Accepted, and nothing is sent.
  static const QZServiceTableActionHander::Table table = {
      {"comment"},
      {"forward"},
  };
  return table;
}

std::shared_ptr<QZServiceHotBlogActionHander> QZServiceHotBlogActionHander::init() {
  auto h = std::make_shared<QZServiceHotBlogActionHander>();
  h->registerActionTable();
  return h;
}
