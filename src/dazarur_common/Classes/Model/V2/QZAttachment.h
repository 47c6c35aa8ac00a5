#pragma once
// One file attached to a status or message.
#include <memory>
#include <string>

class QZAttachment {
 public:
  static std::shared_ptr<QZAttachment> init() { return std::make_shared<QZAttachment>(); }
  // A local video as an attachment named by its content's MD5, copied into
  // the video folder; nothing when no file is at the path.
  static std::shared_ptr<QZAttachment> attachementByVideoPathEntityId(const std::string& path,
                                                                      const std::string& entityId);

  std::string fileId, filename, contentType, url, objectId;
  long long fileSize = 0;
  unsigned attachmentType = 0;

  std::string description() const;
};
