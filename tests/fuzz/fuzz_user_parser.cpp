// The microblog user parser with any JSON answer: one user or a list, with
// or without the latest status.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZParserManager.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  const platform::Value& v = *value;
  auto parser = QZBaseParser::parserWithClass<QZUserParser>();
  (void)parser->parseAsSimple(v);
  (void)parser->parseAsUserListSimple(v);
  for (bool withStatus : {false, true}) {
    (void)parser->parseWithStatus(v, withStatus);
    (void)parser->parseAsUserListWithStatus(v, withStatus);
  }
  return 0;
}
