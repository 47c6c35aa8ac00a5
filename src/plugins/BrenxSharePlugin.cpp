/*
 * Turns two page actions into requests for the share service: one carries plain text, the other a
 * message with a link and a title. Each request is built afresh from the command's arguments and
 * always goes to the timeline scene.
 */
#include "plugins/BrenxSharePlugin.h"

#include "platform/device/ShareService.h"
#include "plugins/PluginConventions.h"

using platform::device::ShareScene;
using platform::device::ShareSendRequest;
using plugin_conventions::textArgument;

BrenxSharePlugin::BrenxSharePlugin() {
  registerAction("share", &BrenxSharePlugin::share);
  registerAction("shareToWeixin", &BrenxSharePlugin::shareToWeixin);
}

void BrenxSharePlugin::share(const Command& command) {
  ShareSendRequest request;
  request.text = textArgument(*command, 0);
  // textOnly goes with the payload that is filled: text here, message in shareToWeixin, where it
  // is false.
  request.textOnly = true;
  request.scene = ShareScene::Timeline;
  (void)platform::device::ShareService::sendRequest(request);
}

void BrenxSharePlugin::shareToWeixin(const Command& command) {
  platform::device::ShareMediaMessage message;
  message.webpageUrl = textArgument(*command, 0);
  message.title = textArgument(*command, 1);
  ShareSendRequest request;
  request.textOnly = false;
  request.message = message;
  request.scene = ShareScene::Timeline;
  (void)platform::device::ShareService::sendRequest(request);
}
