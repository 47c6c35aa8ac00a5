#pragma once
// The newest client version the server announces; the latest one is kept
// as a keyed archive in the user defaults under "appVersionUpdates".
#include "platform/core/KeyedArchive.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAppVersionUpdates : public platform::Archivable {
 public:
  using Text = std::optional<std::string>;
  static constexpr const char* kArchiveClassName = "QZAppVersionUpdates";
  static constexpr const char* kAppVersionUpdatesKey = "appVersionUpdates";

  // Policy 1, every other field empty.
  static std::shared_ptr<QZAppVersionUpdates> init();
  static std::shared_ptr<QZAppVersionUpdates> initWithCoder(const platform::KeyedDecoder& coder);

  static void store(const std::shared_ptr<QZAppVersionUpdates>& updates);
  // Nothing when nothing is stored or the stored archive does not read.
  static std::shared_ptr<QZAppVersionUpdates> retrieveLatestVersionUpdates();

  Text buildNumber, version, updateURL, commentURL;
  int updatePolicy = 0;
  std::optional<std::vector<std::string>> changes;
  Text desc;
  // The announcement's force number, a text or a number as the answer gave it.
  Text forceUpdateNo;

  std::string description() const;

  std::string archiveClassName() const override { return kArchiveClassName; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
};
