// The conversation settings' and the naming screen's answers as the server
// may send them: each answer handler of both screens gets the input as its
// envelope, with and without a transport error. Any shape, any types: never
// a crash; a failure keeps the name.
#include "FuzzSupport.h"
#include "lorvist/Controller/Chat/JXChatDetailViewController.h"
#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "platform/core/Timer.h"
#include "platform/ui/AlertView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  PUXConnectResult result;
  // Other JSON leaves the envelope empty, so the handlers also run on a result without one.
  if (PUXResultDataModel::isPUXResultDataModelClass(*value)) result.envelope = PUXResultDataModel::initWithDictionary(*value);
  // The input size also steers the set-up: 12 bytes give a multi-person group with status 0 and a
  // client error, 7 bytes a one-to-one group with status 3 and no error.
  const bool multi = size % 2 == 0;
  auto group = GroupDataModel::initWithDictionary(
      {{"groupId", "fuzz-g"},
       {"groupName", "会话"},
       {"groupType", multi ? GroupDataModel::kMultiPerson : GroupDataModel::kOneToOne},
       {"status", static_cast<int>(size % 4)},
       {"participant", platform::Value::array({{{"id", "p02"}, {"name", "同事"}, {"status", 3}},
                                               {{"id", "p03"}, {"name", "同事二"}, {"status", 3}}})}});
  auto client = ContactClient::initWithTargetAction(nullptr, {});
  client->setHasError(size % 3 == 0);

  auto detail = JXChatDetailViewController::initWithGroup(group);
  (void)detail->view();
  detail->togglePushDidReceivedResult(client, result);
  detail->markAllReadDidReceivedResult(client, result);
  detail->delHistoryDidReceivedResult(client, result);
  detail->deletePersonDidReceivedResult(client, result);
  detail->quitDidReceivedResult(client, result);
  // A null client is passed as well, so the handlers cannot count on having one to ask for errors.
  detail->togglePushDidReceivedResult(nullptr, result);

  auto naming = JXModifyGroupNameViewController::initWithGroup(group);
  (void)naming->view();
  naming->modifyGroupNameDidReceivedResult(client, result);
  naming->modifyGroupNameDidReceivedResult(nullptr, result);
  // This covers both naming calls. If the client has an error, the name must also survive the call
  // with a null client, even when the envelope reports success.
  if (!result.envelope || !result.envelope->success() || client->hasError())
    if (group->groupName() != "会话") std::abort();

  // Delayed calls are cancelled while both screens still exist, so none is left pending for the
  // next input.
  platform::cancelPreviousPerformRequests(detail.get());
  platform::cancelPreviousPerformRequests(naming.get());
  // Visible alerts are not tied to these screens' lifetime here, so they are closed without
  // animation before the next input runs in the same process.
  for (auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
  return 0;
}
