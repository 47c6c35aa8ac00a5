#include "dazarur_common/Classes/Services/Model/QZServiceHotBlogActionHander.h"

const QZServiceActionTable& QZServiceHotBlogActionHander::serviceActionTable() {
  // Accepted, and nothing is sent.
  static const QZServiceActionTable table = {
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
