/*
 * Makes an attachment from a local video and prints attachments for the log. The video's content
 * decides its identity: one MD5 digest supplies the file id, the file name and the server path.
 * The source is then copied into the video cache folder under that name, so the same content maps
 * to the same file.
 */
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"

#include "foundation/QZUtility.h"
#include "platform/core/Crypto.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>

namespace {
// The module's folder of recorded and cached videos.
constexpr unsigned kAttachmentVideoFolder = 140;
}  // namespace

std::shared_ptr<QZAttachment> QZAttachment::attachementByVideoPathEntityId(const std::string& path,
                                                                          const std::string& entityId) {
  if (path.empty()) return nullptr;
  bool isDirectory = false;
  // A directory also exists at its path, so it has to be ruled out separately.
  if (!platform::FileManager::fileExistsAtPath(path, &isDirectory) || isDirectory) return nullptr;
  auto bytes = platform::Data::dataWithContentsOfFile(path);
  if (!bytes) return nullptr;
  // The digest is put in upper case before its first use, so id, name and URL share one spelling:
  // "ab12" would give "AB12.mp4" and "/filesvr/AB12".
  std::string digest = platform::crypto::md5(*bytes).hex();
  std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::toupper(c); });
  auto a = std::make_shared<QZAttachment>();
  a->fileSize = static_cast<long long>(bytes->length());
  a->fileId = digest;
  a->filename = digest + ".mp4";
  a->url = "/filesvr/" + digest;
  // The content type and attachment type are not set here and keep their defaults.
  a->objectId = entityId;
  std::string destination = platform::path::append(
      QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kAttachmentVideoFolder, QZUtility::kCachesArea, true)
          .value_or(""),
      a->filename);
  // An existing copy of the same content stays as it is.
  platform::FileManager::copyItemAtPath(path, destination);
  platform::log::debug("QZAttachment", "video id = " + a->fileId);
  platform::log::debug("QZAttachment", "new Path = " + destination);
  return a;
}

std::string QZAttachment::description() const {
  return "<QZAttachment fileId:" + fileId + " filename:" + filename + " contentType:" + contentType + " url:" + url +
         " fileSize:" + std::to_string(fileSize) + " objectId:" + objectId +
         " attachmentType:" + std::to_string(attachmentType) + ">";
}
