/*
 * Turns a message's parameters into one record, from either a dictionary or stored JSON text. The
 * text route parses and then joins the dictionary route, so both fill the same fields. The message
 * type picks which typed reader also runs on the same dictionary.
 */
#include "lorvist_common/net/MessageParamDataModel.h"

#include "lorvist_common/net/MessageAttachDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/MessageShareNewsDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

using namespace PUXRecordReading;

namespace {

constexpr const char* kMessageParamDataModelNullText = "(null)";

// The result has the base type, so a user must go by the message type before casting: 2 and 4
// share one record class, and a type such as 3 gives null.
std::shared_ptr<PUXBaseDataModel> typedParam(const platform::Value& dict, int type) {
  switch (type) {
    case 2:
    case 4: return MessageShareTextOrImageDataModel::initWithDictionary(dict);
    case 5: return MessageAttachDataModel::initWithDictionary(dict);
    case 6: return MessageNewsDataModel::initWithDictionary(dict);
    case 7: return MessageShareNewsDataModel::initWithDictionary(dict);
    case 8: return MessageFileDataModel::initWithDictionary(dict);
    default: return nullptr;  // voice, tip lines, events and unknown kinds carry no typed record
  }
}

}  // namespace

std::shared_ptr<MessageParamDataModel> MessageParamDataModel::init() {
  return std::make_shared<MessageParamDataModel>();
}

std::shared_ptr<MessageParamDataModel> MessageParamDataModel::initWithDictionaryType(const platform::Value& dict,
                                                                                     int type) {
  auto param = init();
  // Returns before the type is set, so the record keeps type 0 whatever the caller passed.
  if (!dictionaryOf(dict)) return param;
  applyText(dict, "field1", param->field1());
  applyText(dict, "field2", param->field2());
  applyText(dict, "field3", param->field3());
  applyText(dict, "field4", param->field4());
  applyText(dict, "field5", param->field5());
  applyText(dict, "field6", param->field6());
  applyText(dict, "sysfrom", param->sysfrom());
  applyText(dict, "opinion", param->opinion());
  param->setType(type);
  // The store matches `"ext" : "png"` in this text, so it must be the pretty form.
  param->setParamString(platform::json::write(dict, platform::json::Style::Pretty));
  param->setParamObject(typedParam(dict, type));
  return param;
}

// The stored text is not kept as it was: paramString is written afresh from the parsed value. Text
// that parses to something other than an object, such as a list, gets the defaults from the
// dictionary reader.
std::shared_ptr<MessageParamDataModel> MessageParamDataModel::initWithJSONStringType(std::string_view text, int type) {
  if (text.empty()) return init();
  auto parsed = platform::json::parse(text);
  if (!parsed) {
    platform::log::warning("MessageParamDataModel", "stored parameters are not JSON");
    return init();
  }
  return initWithDictionaryType(*parsed, type);
}

// An absent sysfrom is tested first, since it must not be dereferenced.
bool MessageParamDataModel::hasHeaderPicture1() const { return sysfrom() && !sysfrom()->empty() && *sysfrom() != kMessageParamDataModelNullText; }
