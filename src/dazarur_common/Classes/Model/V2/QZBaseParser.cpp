#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

#include "dazarur_common/Classes/Model/V2/QZAttachmentParser.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"
#include "dazarur_common/Classes/Model/V2/QZParserReading.h"

std::shared_ptr<QZCompositeImageSource> QZBaseParser::parseAsCompositeImageSource(
    const platform::Value& pictures) const {
  if (pictures.is_null()) return nullptr;
  return parserWithClass<QZCompositeImageSourceParser>()->parse(pictures);
}

std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>> QZBaseParser::parseAsAttachmentsObjectId(
    const platform::Value& attachments, const std::string& objectId) const {
  if (attachments.is_null()) return nullptr;
  return parserWithClass<QZAttachmentParser>()->parseObjectId(attachments, objectId);
}

std::string QZBaseParser::textForKey(const platform::Value& dict, const std::string& key) {
  return QZParserReading::textOrEmpty(dict, key);
}

long long QZBaseParser::int64ForKey(const platform::Value& dict, const std::string& key) {
  return QZParserReading::integer64(dict, key);
}

int QZBaseParser::intForKey(const platform::Value& dict, const std::string& key) {
  return QZParserReading::integer(dict, key);
}

const platform::Value& QZBaseParser::objectForKey(const platform::Value& dict, const std::string& key) {
  return QZParserReading::object(dict, key);
}
