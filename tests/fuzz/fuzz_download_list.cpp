// The downloaded documents' list file, as another version or a damaged disk
// may have left it, read into records.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Data.h"
#include "platform/core/Testing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto file = QZDownload::configFileURL();
  if (!file) return 0;
  (void)platform::Data(data, size).writeToFileAtomically(*file);
  platform::testing::resetSingletons();
  for (const auto& d : QZDownload::allDownloadedDocuments()) (void)d->isDocument();
  return 0;
}
