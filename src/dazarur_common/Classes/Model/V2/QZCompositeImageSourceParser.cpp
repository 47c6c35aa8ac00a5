#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZParserReading.h"

std::shared_ptr<QZCompositeImageSource> QZCompositeImageSourceParser::parse(const platform::Value& pictures) const {
  if (!pictures.is_array() || pictures.empty()) return nullptr;
  QZCompositeImageSource::Sources sources;
  for (const auto& picture : pictures) sources.push_back(parseImageSource(picture));
  return QZCompositeImageSource::initWithImageSources(std::move(sources));
}

std::shared_ptr<QZImageSource> QZCompositeImageSourceParser::parseImageSource(const platform::Value& picture) const {
  auto s = QZImageSource::init();
  s->fileName = QZParserReading::textOrEmpty(picture, "fileName");
  s->fileType = QZParserReading::textOrEmpty(picture, "contentType");
  s->thumbnail = QZParserReading::textOrEmpty(picture, "thumbnail_pic");
  s->middle = QZParserReading::textOrEmpty(picture, "bmiddle_pic");
  s->original = QZParserReading::textOrEmpty(picture, "original_pic");
  s->setFileId(QZParserReading::textOrEmpty(picture, "fileId"));
  if (!s->middle.empty()) s->noRawUrl = s->middle + "?original";
  return s;
}
