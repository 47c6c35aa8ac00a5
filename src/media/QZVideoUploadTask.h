#pragma once
// The video of a post: one leaf per attachment, whose file lies in the
// videos folder, or a container of them. On success the file is moved to
// "<file id>.mp4" in the same folder, where the player looks for it.
#include "media/QZDocumentUploadTask.h"

#include <memory>
#include <vector>

class QZAttachment;

class QZVideoUploadTask : public QZDocumentUploadTask {
 public:
  static constexpr unsigned kVideosFolderCode = 140;

  // Nothing for no attachments.
  static std::shared_ptr<QZVideoUploadTask> videoUploadTaskWithAttachements(
      const std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>>& attachments);

  const std::shared_ptr<QZAttachment>& attachment() const { return attachment_; }
  void setAttachment(const std::shared_ptr<QZAttachment>& a) { attachment_ = a; }
  std::optional<std::string> documentType() const override { return std::string("视频"); }
  void taskDidSuccess() override;

  static std::optional<std::string> videosFolder();

 protected:
  std::optional<std::string> computeUploadingDocPath() override;

 private:
  std::shared_ptr<QZAttachment> attachment_;
};
