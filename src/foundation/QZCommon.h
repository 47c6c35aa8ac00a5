#pragma once
// Facts of the running microblog client: its version and user agent, new
// versions and first-run tutorials, the badges of new functions, and the
// two standard navigation-bar button sets.
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class Font;
}  // namespace platform::ui

class QZCommon {
 public:
  static constexpr const char* kProductName = "dazarur";
  static constexpr const char* kVisibleVersionKey = "CFBundleShortVersionString";
  static constexpr const char* kBuildNoKey = "BuildNo";
  // Written by the tutorial and guide screens with the version of that moment.
  static constexpr const char* kPreviousClientVersionKey = "qz:previousClientVersion";
  // The stored latest version-update record.
  static constexpr const char* kAppVersionUpdatesKey = "appVersionUpdates";

  static std::optional<std::string> visibleClientVersion();
  static std::optional<std::string> buildNo();
  // The visible version as exactly three parts ("5" → "5.0.0"), worked out
  // once per process.
  static std::string clientVersion();
  static int versionLastBit();
  static int lastBitOfVersion(const std::optional<std::string>& version);
  // "dazarur/<version> (<model>; <system> <system version>)".
  static std::string userAgent();

  static bool hasNewClientVersion();
  static bool needShowAppTutorials();
  static void openURLInApplication(const std::optional<std::string>& url);

  static bool isNewFunction(const std::string& name);
  static void setNewFuctionflagIsNew(const std::string& name, bool isNew);
  // How many new functions get a badge; unbadged ones are marked new first.
  static int initNewFunctionFlag();
  static bool _addressBookModuleEnabled();

  // [fixed space, back button]; the action runs while `target` lives.
  static std::vector<std::shared_ptr<platform::ui::BarButtonItem>> leftNavigationItemWithTargetAction(
      const std::shared_ptr<void>& target, std::function<void()> action);
  // [fixed space, titled button with the drop-down arrow right of the title].
  static std::vector<std::shared_ptr<platform::ui::BarButtonItem>> rightNavigationItemWithTitleTargetAction(
      const std::string& title, const std::shared_ptr<void>& target, std::function<void()> action);
};

// Where to draw a rectangle's size into a target size, centred.
platform::ui::Rect QZCenteredFillRect(platform::ui::Rect rect, platform::ui::Size size);
// The size scaled down, aspect kept, to fit the bounds; never enlarged.
platform::ui::Size QZFitSizeWithin(platform::ui::Size size, platform::ui::Size bounds);
// The text's size in the font, wrapped by characters at the width.
platform::ui::Rect QZTextSizeForWidth(double width, const platform::ui::Font& font,
                                      const std::optional<std::string>& text);
