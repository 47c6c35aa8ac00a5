// The company's person file, one JSON object a line, through the IM store's bulk load.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/AppHome.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct Store {
  std::string home;
  std::shared_ptr<JXDataBaseDao> dao = std::make_shared<JXDataBaseDao>();
  Store() {
    char tmpl[] = "/tmp/fuzz-person-file-XXXXXX";
    // mkdtemp writes the final name into tmpl, hence a writable array; if it fails, /tmp itself
    // becomes the home.
    const char* made = mkdtemp(tmpl);
    home = made ? made : "/tmp";
    platform::AppHome::setRoot(home);
    dao->setOpenIdEId("fuzz", "e1");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for the process, so later inputs load through the same dao.
  static Store store;
  std::string path = store.home + "/data.dat";
  {
    // The inner scope closes the stream, flushing the bytes before the dao opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string updateTime;
  store.dao->initializeWithDataFilePathUpdateTime(path, &updateTime);
  return 0;
}
