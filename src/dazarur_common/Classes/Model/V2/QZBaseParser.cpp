#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

#include "dazarur_common/Classes/Model/V2/QZAttachmentParser.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"
#include "foundation/NSDictionary+QZ_Additions.h"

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
  const platform::Value* v = NSDictionary_QZ_Additions::stringForKey(dict, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

long long QZBaseParser::int64ForKey(const platform::Value& dict, const std::string& key) {
  const platform::Value* v = NSDictionary_QZ_Additions::objectNotNSNullForKey(dict, key);
  if (!v || !(v->is_number() || v->is_string() || v->is_boolean())) return 0;
  return NSDictionary_QZ_Additions::int64ForKey(dict, key);
}

int QZBaseParser::intForKey(const platform::Value& dict, const std::string& key) {
  const platform::Value* v = NSDictionary_QZ_Additions::objectNotNSNullForKey(dict, key);
  if (!v || !(v->is_number() || v->is_string() || v->is_boolean())) return 0;
  return NSDictionary_QZ_Additions::intForKey(dict, key);
}

const platform::Value& QZBaseParser::objectForKey(const platform::Value& dict, const std::string& key) {
  static const platform::Value null;
  const platform::Value* v = NSDictionary_QZ_Additions::objectNotNSNullForKey(dict, key);
  return v ? *v : null;
}
