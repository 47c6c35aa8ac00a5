#pragma once
// A comment on a status, or a reply to a comment: "/statuses/:comment" or
// "/group/statuses/:comment"; never kept in the status table.
#include "media/QZStatusUploadTask.h"

class QZCommentUploadTask : public QZStatusUploadTask {
 public:
  std::string processingMessage() const override { return "↑  回复发送中…"; }
  std::string errorMessage() const override { return "× 回复发送失败，已经保存到草稿箱。"; }
  std::string successMsg() const override { return "√  回复发送成功"; }

 protected:
  void addParametersToQuery(QZQuery& query) override;
  std::string actionPathWithGroup(bool group) const override;
};
