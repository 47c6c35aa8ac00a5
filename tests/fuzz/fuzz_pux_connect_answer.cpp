// Feeds bytes to the IM connection base's answer reader as a JSON answer and
// as an untyped one, then reads a send answer's data from the envelope.
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/SendDataModel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Data body(data, size);
  for (const char* type : {"application/json; charset=utf-8", "text/html"}) {
    int code = 0;
    PUXConnectResult result = PUXConnect::resultFromAnswer(200, std::string(type), body, code);
    if (result.envelope) SendDataModel::initWithDictionary(result.envelope->data());
    if (result.value) SendDataModel::initWithDictionary(*result.value);
  }
  int code = 0;
  PUXConnect::resultFromAnswer(200, std::nullopt, body, code);
  return 0;
}
