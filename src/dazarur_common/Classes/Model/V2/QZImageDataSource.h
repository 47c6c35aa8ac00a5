/*
 * Offers a record's picture URLs at thumbnail, middle and big size, singly or as lists, through
 * pure virtual getters. The optional results let an implementation tell an absent URL or list from
 * an empty one.
 */
#pragma once
// How the image loaders read the pictures of a record.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZImageSource;

class QZImageDataSource {
 public:
  using URLs = std::optional<std::vector<std::string>>;
  virtual ~QZImageDataSource() = default;

  virtual bool hasImageSource() const = 0;
  virtual bool hasManyImageSource() const = 0;
  virtual bool isTimeLineDataSource() const = 0;
  virtual std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int index) const = 0;
  virtual std::optional<std::string> thumbnailImageURL() const = 0;
  virtual URLs thumbnailImageURLs() const = 0;
  virtual std::optional<std::string> middleImageURL() const = 0;
  virtual URLs middleImageURLs() const = 0;
  virtual std::optional<std::string> bigImageURL() const = 0;
  virtual URLs bigImageURLs() const = 0;
  // Not const, unlike the other getters, so an implementation may keep the key it makes.
  virtual std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>& url) = 0;
  virtual URLs noRawURLs() const = 0;
};
