#pragma once
// A new status: "/statuses/:update", or "/group/statuses/:update" in a group.
#include "media/QZStatusUploadTask.h"

class QZNormalStatusUploadTask : public QZStatusUploadTask {
 protected:
  void addParametersToQuery(QZQuery& query) override;
  std::string actionPathWithGroup(bool group) const override;
};
