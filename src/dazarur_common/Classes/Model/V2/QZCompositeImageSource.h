#pragma once
// The ordered pictures of one status or message.
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <memory>
#include <vector>

class QZCompositeImageSource : public QZObject, public QZImageDataSource {
 public:
  using Sources = std::vector<std::shared_ptr<QZImageSource>>;

  static std::shared_ptr<QZCompositeImageSource> init() { return std::make_shared<QZCompositeImageSource>(); }
  static std::shared_ptr<QZCompositeImageSource> initWithImageSources(Sources sources);

  const std::shared_ptr<Sources>& imageSources() const { return imageSources_; }
  void setImageSources(std::shared_ptr<Sources> s) { imageSources_ = std::move(s); }
  // The owning record; not kept alive by its pictures.
  std::weak_ptr<void> entity;

  bool hasImageSource() const override;
  bool hasManyImageSource() const override;
  bool isTimeLineDataSource() const override { return true; }
  std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int index) const override;
  std::shared_ptr<QZImageSource> firstImageSource() const;
  std::shared_ptr<QZImageSource> lastImageSource() const;

  std::optional<std::string> thumbnailImageURL() const override;
  std::optional<std::string> middleImageURL() const override;
  std::optional<std::string> bigImageURL() const override;
  std::optional<std::string> firstThumbnailURL() const { return thumbnailImageURL(); }
  std::optional<std::string> firstMiddleURL() const { return middleImageURL(); }
  std::optional<std::string> firstOriginalURL() const { return bigImageURL(); }

  URLs thumbnailImageURLs() const override;
  URLs middleImageURLs() const override;
  URLs bigImageURLs() const override;
  URLs noRawURLs() const override;
  URLs thumbnailURLs() const { return imageSourceURLsWithType(1); }
  URLs middleURLs() const { return imageSourceURLsWithType(2); }
  URLs originalURLs() const { return imageSourceURLsWithType(3); }
  // 1 thumbnail, 2 middle, 3 original; any other type an empty list.
  URLs imageSourceURLsWithType(int type) const;

  std::optional<std::string> fileIds() const;
  std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>& url) override;
  // The index has never been used: the picture always goes first.
  void insertImageSourceAtIndex(const std::shared_ptr<QZImageSource>& source, int index);

 private:
  URLs collect(std::string QZImageSource::*field) const;
  std::shared_ptr<Sources> imageSources_;
};
