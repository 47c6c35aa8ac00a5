#pragma once
// What the post editor works on before and while it is sent: a new status,
// a forward, a comment or a reply.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Data.h"
#include "platform/core/Date.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}
class QZStatus;

class QZDraft : public QZObject {
 public:
  using Text = std::optional<std::string>;
  enum : unsigned { kNewStatus = 1, kForward = 2, kComment = 3, kReply = 4, kNewStatusElsewhere = 5 };
  struct Bounds {
    float x = 0, y = 0, width = 0, height = 0;
  };

  static std::shared_ptr<QZDraft> init();
  static std::shared_ptr<QZDraft> initWithType(unsigned type);
  static std::shared_ptr<QZDraft> draftWithType(unsigned type) { return initWithType(type); }
  static int nextDraftId();

  // A draft never given an id gets a negative one, unique in the process
  // and fixed from then on.
  int draftId();
  void setDraftId(int id) { draftId_ = id; }

  unsigned type = 0xFFFFFFFFu;
  bool saved = false;
  Text authorId, content, originalStatusContent, commentForStatusId, commentForCommentId, replyScreenName,
      forwardedStatusId, groupId, groupName, address, videoPath;
  platform::Date creationDate;
  std::shared_ptr<platform::ui::Image> image;
  std::vector<std::string> assetURLs;
  unsigned mask = 0;
  float cellHeight = 0;
  struct Coordinate {
    double latitude = 0, longitude = 0;
  } coordinate;
  int uploadIndex = -1;
  bool sending = false, doExtraCommentOrForward = false;

  bool isSending() const { return sending; }
  unsigned realMask();
  bool hasImages() const { return mask & 1; }
  bool hasVideo() const { return videoPath.has_value(); }
  bool hasLoationInfo() const { return address && !address->empty(); }
  std::optional<platform::Data> imageAttachmentAsJPEGData() const;
  std::string getCreationDateAsString() const;
  float getRowHeight();
  Bounds textBoundsByType(int index) const { return index == 1 ? bounds_[1] : bounds_[0]; }
  std::shared_ptr<std::vector<std::string>> uploadedImages();
  void resetUploadFlag();

  // The status that stands for the draft in the feed while it is sent.
  std::shared_ptr<QZStatus> sendingStatusVideoPath(const std::optional<std::vector<std::string>>& imagePaths,
                                                   const Text& videoPath);

 private:
  int draftId_ = 0;
  std::array<Bounds, 2> bounds_{};
  std::shared_ptr<std::vector<std::string>> uploadedImages_;
};
