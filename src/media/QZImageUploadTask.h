#pragma once
// The picture uploads of a post: one leaf per picture, whose file is the
// picture's cached original, or a container of them. On success the local
// copy is linked where the feed looks for the server's copy, so the feed
// shows it without downloading it again. Covers of a video are pictures
// that show no overlay text.
#include "media/QZDocumentUploadTask.h"

#include <memory>
#include <vector>

class QZImageSource;
class QZCompositeImageSource;

class QZImageUploadTask : public QZDocumentUploadTask {
 public:
  static constexpr const char* kFileServerPath = "/microblog/filesvr/";

  static std::shared_ptr<QZImageUploadTask> imageUploadTaskWithImageSource(const std::shared_ptr<QZImageSource>& source) {
    return leafOf<QZImageUploadTask>(source);
  }
  // Nothing for no pictures.
  static std::shared_ptr<QZImageUploadTask> imageUploadTaskWithImageSourceArray(
      const std::vector<std::shared_ptr<QZImageSource>>& sources) {
    return containerOf<QZImageUploadTask>(sources);
  }
  static std::shared_ptr<QZImageUploadTask> imageUploadTaskWithCompositeImageSource(
      const std::shared_ptr<QZCompositeImageSource>& composite) {
    return containerOf<QZImageUploadTask>(sourcesOf(composite));
  }

  const std::shared_ptr<QZImageSource>& imageSource() const { return imageSource_; }
  void setImageSource(const std::shared_ptr<QZImageSource>& source) { imageSource_ = source; }
  std::optional<std::string> documentType() const override { return std::string("图片"); }
  void taskDidSuccess() override;

  // "http://<host>[:<port>]/microblog/filesvr/" of the configured server.
  static std::string fileServerBaseURL();
  // The addresses of an uploaded picture: plain, "?thumbnail" and "?big".
  struct Addresses {
    std::string plain, thumbnail, big;
  };
  static Addresses addressesOfFileId(const std::string& fileId);

 protected:
  std::optional<std::string> computeUploadingDocPath() override;
  // The picture's success steps (cache links, then the document steps).
  void imageTaskDidSuccess();

  template <class T>
  static std::shared_ptr<T> leafOf(const std::shared_ptr<QZImageSource>& source) {
    auto task = std::make_shared<T>();
    task->setImageSource(source);
    return task;
  }
  template <class T>
  static std::shared_ptr<T> containerOf(const std::vector<std::shared_ptr<QZImageSource>>& sources) {
    if (sources.empty()) return nullptr;
    auto container = std::make_shared<T>();
    for (const auto& source : sources) container->addSubTask(leafOf<T>(source));
    return container;
  }
  static std::vector<std::shared_ptr<QZImageSource>> sourcesOf(const std::shared_ptr<QZCompositeImageSource>& c);

 private:
  std::shared_ptr<QZImageSource> imageSource_;
};

class QZVideoCoverUploadTask : public QZImageUploadTask {
 public:
  static std::shared_ptr<QZVideoCoverUploadTask> imageUploadTaskWithImageSource(
      const std::shared_ptr<QZImageSource>& source) {
    return leafOf<QZVideoCoverUploadTask>(source);
  }
  static std::shared_ptr<QZVideoCoverUploadTask> imageUploadTaskWithImageSourceArray(
      const std::vector<std::shared_ptr<QZImageSource>>& sources) {
    return containerOf<QZVideoCoverUploadTask>(sources);
  }
  static std::shared_ptr<QZVideoCoverUploadTask> imageUploadTaskWithCompositeImageSource(
      const std::shared_ptr<QZCompositeImageSource>& composite) {
    return containerOf<QZVideoCoverUploadTask>(sourcesOf(composite));
  }
  std::optional<std::string> documentType() const override { return std::nullopt; }
  void taskDidSuccess() override;
};
