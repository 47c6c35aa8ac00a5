#pragma once
// The document download of the file screens, with progress and resume, and
// two signed list and collect requests of the document service's older
// form. One client belongs to one screen; each call replaces the request of
// the one before, and stopRequest silences the latest.
#include "platform/core/Error.h"
#include "platform/net/HttpRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class FileModel;
class JXCloudClient;

namespace platform::ui {
class ProgressView;
}

class QZCloudAPIDelegate {
 public:
  virtual ~QZCloudAPIDelegate() = default;
  virtual void QZCloudAPIDidFinishedRequestWithResponeString(JXCloudClient& api, const std::string& response) = 0;
  virtual void QZCloudAPIDidFailedRequestWithError(JXCloudClient& api, const std::optional<platform::Error>& error) = 0;
  virtual void QZCloudAPIDidFinishedDownloadWithDownloadPath(JXCloudClient&, const std::string&) {}
  // Without an error for an answer other than 200.
  virtual void QZCloudAPIDidFailedDownloadWithError(JXCloudClient&, const std::optional<platform::Error>&) {}
};

// Whoever shows a download's progress (a bar, a screen): from 0 to 1.
class JXCloudProgressDelegate {
 public:
  virtual ~JXCloudProgressDelegate() = default;
  virtual void setProgress(float progress) = 0;
};

class JXCloudClient : public platform::net::HttpRequestDelegate, public std::enable_shared_from_this<JXCloudClient> {
 public:
  using Text = std::optional<std::string>;
  static constexpr const char* kFileListNotification = "File_Notify_FileList";
  static constexpr const char* kCollectFileNotification = "File_Notify_CollectFile";
  static constexpr const char* kRequestTypeGetList = "getList";
  static constexpr const char* kRequestTypeCollectFile = "collectFile";
  static constexpr const char* kRequestTypeDownloadFile = "downloadFile";
  static constexpr double kTimeout = 20;
  static constexpr int kListPageSize = 20;

  // Fixes the base of the signed requests from the current company.
  static std::shared_ptr<JXCloudClient> init();
  ~JXCloudClient() override;

  // To "<file folder>/<fileId>.<ext>" through the same name in the
  // temporary folder. A file id or extension that cannot name a file in
  // that folder is refused and reported as a failed download.
  void downLoadFileByFile(const std::shared_ptr<FileModel>& file);
  void getFileListByFolderIdPageIndex(const Text& folderId, int pageIndex);
  void collectFileAndFoldId(const Text& docId, const Text& folderId);
  void stopRequest();
  void alertFailedRequestWithErrorMsg(const std::string& message);

  // "<fileId>.<ext>", or nothing when either part could leave the folder:
  // the id must be one safe file name, the extension letters and digits.
  static std::optional<std::string> downloadFileNameForFile(const FileModel& file);
  // The user info of the list notification from a list answer: its
  // "docBoxs" and "docInfos" (a null counts as present); nothing without both.
  static std::optional<platform::Value> fileListUserInfoFromAnswer(const std::string& answer);

  std::shared_ptr<QZCloudAPIDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZCloudAPIDelegate> d) { delegate_ = std::move(d); }
  // Held weakly: a gone delegate hears nothing.
  void setProgressDelegate(std::weak_ptr<JXCloudProgressDelegate> p);
  void setProgressDelegate(std::weak_ptr<platform::ui::ProgressView> p);
  const std::shared_ptr<platform::net::HttpRequest>& request() const { return request_; }
  const std::string& requestType() const { return requestType_; }
  bool isDownloadingFile() const { return isDownloadingFile_; }
  const std::string& downloadPath() const { return downloadPath_; }
  const Text& folderId() const { return folderId_; }
  const std::shared_ptr<FileModel>& fileModel() const { return fileModel_; }
  const std::string& baseURL() const { return baseURL_; }

  void requestFinished(const std::shared_ptr<platform::net::HttpRequest>& request) override;
  void requestFailed(const std::shared_ptr<platform::net::HttpRequest>& request) override;

 private:
  JXCloudClient() = default;
  void startSignedGet(const std::string& url, const char* type);
  void reportDownloadFailure(const std::optional<platform::Error>& error);

  std::weak_ptr<QZCloudAPIDelegate> delegate_;
  std::function<void(float)> progressDelegate_;
  std::shared_ptr<platform::net::HttpRequest> request_;
  std::string requestType_;
  bool isDownloadingFile_ = false;
  std::string downloadPath_;
  Text folderId_;
  std::shared_ptr<FileModel> fileModel_;
  std::string baseURL_;
  // Moves with every call and stop, so a late report of a replaced call is dropped.
  unsigned generation_ = 0;
};
