#pragma once
// One file fetched from the microblog server (a document, a voice message
// or a video): where the finished and the partial file live, its owner and
// its transfer state. The class also keeps the device-wide list of
// downloaded documents, "config_download.plist" beside the documents.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAttachment;
class QZStatus;
class QZDMMessage;

enum QZDownloadState : int32_t {
  QZDownloadStateNotStarted = 0,
  QZDownloadStateDownloading = 1,
  QZDownloadStateSucceeded = 2,
  QZDownloadStateFailed = 3,
  QZDownloadStateCancelled = 4,
};

class QZDownload {
 public:
  using Text = std::optional<std::string>;
  using Downloads = std::vector<std::shared_ptr<QZDownload>>;
  using Attachments = std::vector<std::shared_ptr<QZAttachment>>;
  using FinishBlock = std::function<void(const std::optional<Downloads>&)>;

  static constexpr const char* kConfigFileName = "config_download.plist";
  static constexpr const char* kFileNameKey = "file_name";
  static constexpr const char* kFileSizeKey = "file_size";
  static constexpr const char* kCreatedAtKey = "creat_at";

  static std::shared_ptr<QZDownload> init() { return std::make_shared<QZDownload>(); }

  Text downloadId, name, entityId;
  int32_t entityType = -1;
  double startAt = 0, endAt = 0;
  Text url, path, tempPath;
  int32_t downloadState = QZDownloadStateNotStarted;
  uint64_t currentByte = 0, maxByte = 0;
  Text mimeType;

  bool isDownloading() const { return downloadState == QZDownloadStateDownloading; }
  bool isSuccess() const { return downloadState == QZDownloadStateSucceeded; }
  bool isFailed() const { return downloadState == QZDownloadStateFailed; }
  bool isCancled() const { return downloadState == QZDownloadStateCancelled; }

  static std::optional<std::string> defaultDownloadDirectory();
  static std::optional<std::string> defaultDownloadDocDir();
  static std::optional<std::string> defaultDownloadDocTempDir();
  static std::optional<std::string> configFileURL();

  // Enters every document of the list and writes the whole list. Voice and
  // video records never enter it.
  static void saveDownloads(const Downloads& downloads);
  static Downloads allDownloadedDocuments();
  // The listed documents whose file exists, or nothing when none does; on
  // the main queue.
  static void grabExistingDowndsWithfinishBlock(FinishBlock finish);
  [[nodiscard]] static bool deleteFromPersisten(const std::shared_ptr<QZDownload>& download);
  [[nodiscard]] static bool deleteAllDownloadsFromPersistence();
  // States from the disk, off the main thread; the same list on the main
  // queue. Nothing for no list.
  static void determinStateFinishBlock(const std::optional<Downloads>& downloads, FinishBlock finish);
  static void downloadsWithAttachemntsStatusFinishBlock(const std::shared_ptr<Attachments>& attachments,
                                                        const std::shared_ptr<QZStatus>& status, FinishBlock finish);
  static void downloadsWithAttachemntsStatusIdFinishBlock(const std::shared_ptr<Attachments>& attachments,
                                                          const Text& statusId, FinishBlock finish);
  static void downloadsWithAttachemntsDiretMessageFinishBlock(const std::shared_ptr<Attachments>& attachments,
                                                              const std::shared_ptr<QZDMMessage>& message,
                                                              FinishBlock finish);

  void loadPath();
  uint64_t identifier() const;
  const Text& id_() const { return downloadId; }
  void determinState();
  void startDownload();
  void downloadSucceed();
  void downloadFailed();
  void downloadCancled();
  void insertToDB();

  bool isDocument() const;
};
