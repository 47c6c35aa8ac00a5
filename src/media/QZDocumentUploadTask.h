#pragma once
// One attachment file sent to the microblog file service ("/upload/:
// multipleDoc", file parameter "pic"), or a container of such uploads whose
// file id is its leaves' ids joined with ",". A leaf with a preset file id
// succeeds without a request. While a leaf uploads, the status-bar overlay
// shows its kind and how far its container has come ("图片上传37%").
#include "dazarur_common/Classes/Internal/QZUploadTask.h"

#include <optional>
#include <string>

class QZRequestProgressMonitor;

class QZDocumentUploadTask : public QZUploadTask {
 public:
  static constexpr const char* kUploadActionPath = "/upload/:multipleDoc";
  static constexpr const char* kFileParameter = "pic";
  static constexpr const char* kProgressFormat = "%@上传%d%@";

  static std::shared_ptr<QZDocumentUploadTask> init() { return std::make_shared<QZDocumentUploadTask>(); }

  // A leaf's own id; a container's leaves' ids joined with "," (empty as
  // soon as one leaf has none).
  std::optional<std::string> fetchedFileId() const;
  void setFetchedFileId(const std::optional<std::string>& id) { fetchedFileId_ = id; }
  // The local file to upload, worked out once by the subclasses.
  const std::optional<std::string>& uploadingDocPath();
  const std::string& actionPath();
  bool disableShowingProgress = false;
  // The overlay's word for this kind of file; nothing shows no text.
  virtual std::optional<std::string> documentType() const { return std::string("附件"); }

  int indexAmongBrothers() const;
  int brothersCount() const;

  void main() override;
  void taskDidSuccess() override;
  void cancel() override;
  void progress(const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;

  // The overlay text of a fraction of the container's upload.
  static std::string progressText(const std::string& documentType, double fraction);

 protected:
  virtual std::optional<std::string> computeUploadingDocPath() { return std::nullopt; }
  void startUpload();
  void showProgress(double fraction);
  // The success steps of this class (overlay, then the base).
  void documentTaskDidSuccess();

 private:
  std::optional<std::string> fetchedFileId_;
  std::optional<std::optional<std::string>> uploadingDocPath_;
  std::string actionPath_;
};
