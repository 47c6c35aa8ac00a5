#pragma once
// Kept for the owner of a set thumbnail; the view itself sends nothing.
#include <memory>
#include <string>

class QZThumbnailView;

class QZThumbnailViewDelegate {
 public:
  virtual ~QZThumbnailViewDelegate() = default;
  virtual void thumbnailViewDidLoadThumbnail(QZThumbnailView&, bool) {}
  virtual void thumbnailViewDidLoadThumbnailFromDisk(QZThumbnailView&, bool) {}
  virtual void didTapOnThumbnailViewUserInfo(QZThumbnailView&, const std::string&) {}
};
