// A page's "lorvist:" address as it reaches the web view: split, decoded and
// dispatched to whichever of the bridge's functions it names, from a page
// the bridge serves; then the same bytes as the page-token, light-application
// and person-look-up answers. Any text: never a crash, every answer one
// well-formed script call.
#include "FuzzSupport.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Dispatch.h"
#include "web/QZUserHelper.h"
#include "web/QZWebViewController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  PUXSetting::sharedSetting()->setUrl("http://127.0.0.1:1/");
  const std::string input(fuzzsupport::text(data, size));
  // A screen with nothing to load: its view is the background alone, so no
  // web view is made without a display.
  auto page = QZWebViewController::initWithUrlString("");
  page->setAnswerObserver([](const std::string& script) {
    if (script.rfind("LorvistJSBridge.handleMessageFromJX(", 0) != 0 || script.size() < 3 ||
        script.compare(script.size() - 2, 2, ");") != 0)
      std::abort();
  });
  page->executeJSBridge("lorvist:" + input, std::string("http://127.0.0.1:1/app.html"));
  // The first piece as a function name, the rest as its arguments.
  static const char* const kNames[] = {"gotoApp", "share", "switchCompany", "joinBandCallback", "localFunction",
                                       "showFile", "setWebViewTitle", "getPersonInfo", "personInfo"};
  page->executeJSBridge(std::string("lorvist:") + kNames[size % 9] + ":" + std::to_string(size) + ":" + input,
                        std::string("http://127.0.0.1:1/app.html"));
  page->executeJSBridge("lorvist:getPersonInfo:1:" + input, std::string("http://evil.example/"));

  if (auto value = fuzzsupport::json(data, size)) {
    PUXConnectResult result;
    if (PUXResultDataModel::isPUXResultDataModelClass(*value)) result.envelope = PUXResultDataModel::initWithDictionary(*value);
    else result.value = *value;
    auto pub = QZWebViewController::initWithUrlStringPubAccIdMenuId("http://127.0.0.1:1/news.html", "JX-news", "m");
    pub->getPubAccTokenDidReceivedResult(nullptr, result);
    auto app = QZWebViewController::initWithUrlStringAppId("http://127.0.0.1:1/app.html", "10299");
    app->getLightAppURLDidReceivedResult(nullptr, result);
    auto helper = QZUserHelper::init();
    helper->getPersonDidRecieveResult(nullptr, result);
  }
  platform::dispatch::drainMainQueue();
  return 0;
}
