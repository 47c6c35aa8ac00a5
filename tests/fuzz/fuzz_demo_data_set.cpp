// The demo back end's data-set reader with any bytes: it accepts or refuses
// with a reason, never crashes, and what it accepts takes a picture base.
#include "FuzzSupport.h"

#include "demo_backend/DemoDataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  demo::DataSetReading reading = demo::readDataSet(fuzzsupport::text(data, size));
  if (!reading.dataSet) {
    if (reading.error.empty()) __builtin_trap();
    return 0;
  }
  (void)demo::withPictureBase(*reading.dataSet, "http://127.0.0.1:1");
  return 0;
}
