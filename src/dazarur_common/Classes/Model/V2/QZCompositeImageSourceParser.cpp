#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"

std::shared_ptr<QZCompositeImageSource> QZCompositeImageSourceParser::parse(const platform::Value& pictures) const {
  if (!pictures.is_array() || pictures.empty()) return nullptr;
  QZCompositeImageSource::Sources sources;
  for (const auto& picture : pictures) sources.push_back(parseImageSource(picture));
  return QZCompositeImageSource::initWithImageSources(std::move(sources));
}

std::shared_ptr<QZImageSource> QZCompositeImageSourceParser::parseImageSource(const platform::Value& picture) const {
  auto s = QZImageSource::init();
  s->fileName = textForKey(picture, "fileName");
  s->fileType = textForKey(picture, "contentType");
  s->thumbnail = textForKey(picture, "thumbnail_pic");
  s->middle = textForKey(picture, "bmiddle_pic");
  s->original = textForKey(picture, "original_pic");
  s->setFileId(textForKey(picture, "fileId"));
  if (!s->middle.empty()) s->noRawUrl = s->middle + "?original";
  return s;
}
