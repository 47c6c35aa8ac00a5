/*
 * Looks up which applications take a file by its extension, in one table shared by the process and
 * guarded by a mutex. Presenting the menu shows nothing: it picks the first application and
 * records the intent.
 */
#include "platform/device/DocumentInteraction.h"

#include "platform/core/Intents.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"

#include <mutex>

namespace platform::device {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::string, std::vector<std::string>> byExtension;
};

Table& table() {
  static Table* t = [] {
    platform::testing::registerSingletonReset("platform.device.open-in", [] {
      std::lock_guard lock(table().mutex);
      table().byExtension.clear();
    });
    return new Table;
  }();
  return *t;
}

}  // namespace

std::shared_ptr<DocumentInteraction> DocumentInteraction::interactionControllerWithURL(const std::string& fileURL) {
  return std::make_shared<DocumentInteraction>(fileURL);
}

std::vector<std::string> DocumentInteraction::applications() const {
  std::string ext = text::lowercase(path::extension(url_.substr(0, url_.find_first_of("?#"))));
  std::lock_guard lock(table().mutex);
  auto it = table().byExtension.find(ext);
  return it == table().byExtension.end() ? std::vector<std::string>{} : it->second;
}

bool DocumentInteraction::presentOpenInMenuAnimated(bool) {
  // This is a copy, so the table's lock is no longer held while the intent is recorded.
  auto apps = applications();
  if (apps.empty()) return false;
  recordIntent("openIn", url_, Value{{"application", apps.front()}});
  return true;
}

void DocumentInteraction::setApplicationsForExtension(const std::string& extension,
                                                      std::vector<std::string> applications) {
  std::lock_guard lock(table().mutex);
  // Replaces the extension's earlier list; the order matters, as the first entry gets the file.
  table().byExtension[text::lowercase(extension)] = std::move(applications);
}

}  // namespace platform::device
