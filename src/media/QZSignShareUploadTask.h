#pragma once
// A sign-in shared to the feed: "/statuses/:sharesignin" with or without a
// group; its answer's content is not read.
#include "media/QZNormalStatusUploadTask.h"

class QZSignShareUploadTask : public QZNormalStatusUploadTask {
 public:
  void handleResults(const std::any&) override {}

 protected:
  std::string actionPathWithGroup(bool) const override { return "/statuses/:sharesignin"; }
};
