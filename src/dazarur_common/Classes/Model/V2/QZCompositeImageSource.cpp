#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"

std::shared_ptr<QZCompositeImageSource> QZCompositeImageSource::initWithImageSources(Sources sources) {
  auto c = std::make_shared<QZCompositeImageSource>();
  c->imageSources_ = std::make_shared<Sources>(std::move(sources));
  return c;
}

bool QZCompositeImageSource::hasImageSource() const { return imageSources_ && !imageSources_->empty(); }
bool QZCompositeImageSource::hasManyImageSource() const { return imageSources_ && imageSources_->size() > 1; }

std::shared_ptr<QZImageSource> QZCompositeImageSource::getTimeLineImageSourceAtIndex(int index) const {
  if (!imageSources_ || index < 0 || static_cast<size_t>(index) >= imageSources_->size()) return nullptr;
  return (*imageSources_)[index];
}

std::shared_ptr<QZImageSource> QZCompositeImageSource::firstImageSource() const {
  return hasImageSource() ? imageSources_->front() : nullptr;
}
std::shared_ptr<QZImageSource> QZCompositeImageSource::lastImageSource() const {
  return hasImageSource() ? imageSources_->back() : nullptr;
}

namespace {
std::optional<std::string> firstField(const std::shared_ptr<QZImageSource>& s, std::string QZImageSource::*field) {
  if (!s) return std::nullopt;
  return (*s).*field;
}
}  // namespace

std::optional<std::string> QZCompositeImageSource::thumbnailImageURL() const {
  return firstField(firstImageSource(), &QZImageSource::thumbnail);
}
std::optional<std::string> QZCompositeImageSource::middleImageURL() const {
  return firstField(firstImageSource(), &QZImageSource::middle);
}
std::optional<std::string> QZCompositeImageSource::bigImageURL() const {
  return firstField(firstImageSource(), &QZImageSource::original);
}

QZImageDataSource::URLs QZCompositeImageSource::collect(std::string QZImageSource::*field) const {
  if (!hasImageSource()) return std::nullopt;
  std::vector<std::string> urls;
  for (const auto& s : *imageSources_)
    if (s && !((*s).*field).empty()) urls.push_back((*s).*field);
  return urls;
}

QZImageDataSource::URLs QZCompositeImageSource::thumbnailImageURLs() const { return collect(&QZImageSource::thumbnail); }
QZImageDataSource::URLs QZCompositeImageSource::middleImageURLs() const { return collect(&QZImageSource::middle); }
QZImageDataSource::URLs QZCompositeImageSource::bigImageURLs() const { return collect(&QZImageSource::original); }
QZImageDataSource::URLs QZCompositeImageSource::noRawURLs() const { return collect(&QZImageSource::noRawUrl); }

QZImageDataSource::URLs QZCompositeImageSource::imageSourceURLsWithType(int type) const {
  switch (type) {
    case 1: return thumbnailImageURLs();
    case 2: return middleImageURLs();
    case 3: return bigImageURLs();
    default: return std::vector<std::string>{};
  }
}

std::optional<std::string> QZCompositeImageSource::fileIds() const {
  if (!hasImageSource()) return std::nullopt;
  std::string joined;
  for (size_t i = 0; i < imageSources_->size(); ++i) {
    if (i) joined += ",";
    if (const auto& s = (*imageSources_)[i]) joined += s->fileId();
  }
  return joined;
}

std::optional<std::string> QZCompositeImageSource::cacheKeyForImageSourceURL(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  auto memo = propertyForKey(*url);
  if (memo.is_string()) return memo.get<std::string>();
  std::string key = QZCache::cacheKeyForURL(*url);
  if (key.empty()) return std::nullopt;
  setPropertyForKey(key, *url);
  return key;
}

void QZCompositeImageSource::insertImageSourceAtIndex(const std::shared_ptr<QZImageSource>& source, int) {
  auto next = std::make_shared<Sources>();
  next->push_back(source);
  if (imageSources_) next->insert(next->end(), imageSources_->begin(), imageSources_->end());
  imageSources_ = next;
}
