// The answers the upload tasks read: the file id of an upload, the status
// of a posted status, comment or forward, and the reason a direct message
// was refused.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZUploadActionHander.h"
#include "media/QZMessageUploadTask.h"
#include "media/QZStatusUploadTask.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto value = platform::json::parse(fuzzsupport::text(data, size));
  // An answer that is no JSON still gets a reason.
  (void)QZMessageUploadTask::errorTextOfAnswer(value);
  (void)QZUploadActionHander::fileIdOfJSON(value);
  for (unsigned type : {1u, 30u, 1024u})
    if (auto status = QZStatusUploadTask::firstStatusOfResults(QZServiceStatusesActionHander::statusesOfJSON(value, type)))
      (void)status->statusId;
  return 0;
}
