#pragma once
// Small helpers of the screens: joining texts, fitting label texts to a
// number of lines, opening a profile by name, and the finished version check.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui

class CommenMethod {
 public:
  static constexpr const char* kCheckVersionFinishNotification = "CHECK_VESION_FINISH_NOTIFICATION_NAME";
  static constexpr const char* kEllipsisFormat = "%@...";

  // "a,b,c"; the empty text for no texts.
  static std::string getStringSeperaByCommaWithStrArr(const std::vector<std::string>& texts);
  // The height of the label's text within its x, y and width and the given
  // height, at most its number of lines; 0 for no label.
  static double getHeightByLableWithMaxHeightLable(double maxHeight, const std::shared_ptr<platform::ui::Label>& label);
  // The text fits the number of lines of the system font of that size.
  static bool isSmallThanMaxHeightLineFontSizeWidth(const std::optional<std::string>& text, int line, double fontSize,
                                                    double width);
  // The text itself when it fits (and the first-check flag is set), else
  // its longest beginning followed by "..." that fits; the empty text when
  // not even "..." fits.
  static std::string getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(const std::string& text, int line,
                                                                                   double fontSize, double width,
                                                                                   bool isFirstCheck);
  // Pushes the user's profile onto the top screen's navigation.
  static void jumToProfileViewControllerWithUserName(const std::optional<std::string>& userName);

  // The interface files: a builder per class name makes the file's first
  // top-level view for an owner (which the builder may wire outlets to).
  using NibBuilder = std::function<std::shared_ptr<platform::ui::View>(const std::shared_ptr<void>& owner)>;
  static void registerNibBuilder(const std::string& className, NibBuilder builder);
  // Nothing when no file of that name is registered.
  static std::shared_ptr<platform::ui::View> getMainViewFromNibOwner(const std::string& className,
                                                                     const std::shared_ptr<void>& owner);

  // `observer` keys the removal.
  static void addCheckVesionFinishNotificationAction(const void* observer, std::function<void()> action);
  static void removeCheckVesionFinishNotification(const void* observer);
  static void postCheckVesionFinishNotification();
};
