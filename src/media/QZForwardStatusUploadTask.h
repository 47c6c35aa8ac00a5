/*
 * Adapts the status upload task to forwards by overriding its user messages, its request
 * parameters and its path, with the path chosen by whether the target is a group.
 */
#pragma once
// A forward of a status: "/statuses/:repost" or "/group/statuses/:repost".
#include "media/QZStatusUploadTask.h"

class QZForwardStatusUploadTask : public QZStatusUploadTask {
 public:
  std::string processingMessage() const override { return "↑  转发发送中…"; }
  std::string errorMessage() const override { return "×  转发发送失败，已经保存到草稿箱。"; }
  std::string successMsg() const override { return "√  转发发送成功"; }

 protected:
  void addParametersToQuery(QZQuery& query) override;
  std::string actionPathWithGroup(bool group) const override;
};
