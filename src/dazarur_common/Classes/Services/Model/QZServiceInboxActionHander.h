#pragma once
// The user's inbox (comment and mention threads) under "/inbox/". The
// result is a new std::shared_ptr<QZInboxParser> filled from the answer, at
// its defaults for an answer that is no object; nil for an invalid answer.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceInboxActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/inbox/"; }
  static std::shared_ptr<QZServiceInboxActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::any _asyncParseThreads(const QZServiceAnswer& answer);
};
