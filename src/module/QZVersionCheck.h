#pragma once
// Turns an update answer into a prompt to update (or, when asked to,
// a notice that the client is the newest).
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>

class QZVersionCheck : public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kTitleFormat = "有可用的新版本%@";
  static constexpr const char* kIgnoreButton = "忽略此版本";
  static constexpr const char* kUpdateButton = " 更新";
  static constexpr const char* kLatestKey = "CLIENT_IS_LATEST_VERSION_NOW";
  static constexpr int kUpdateAlertTag = 9999;

  static std::shared_ptr<QZVersionCheck> sharedQZVersionCheck();

  static void checkUpdate(bool showUpdateInfo);
  static void receiveUpdate(const std::optional<platform::Value>& answer);
  static void checkVersionInfoVisibleInfo(bool visible, const std::string& info);

  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  bool showUpdateInfo() const { return showUpdateInfo_; }
  void setShowUpdateInfo(bool show) { showUpdateInfo_ = show; }
  // The answer the shown prompt was made from.
  const std::optional<platform::Value>& shownAnswer() const { return shownAnswer_; }

 private:
  bool showUpdateInfo_ = false;
  std::optional<platform::Value> shownAnswer_;
};
