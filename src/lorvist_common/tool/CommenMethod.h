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
}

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

  // `observer` keys the removal.
  static void addCheckVesionFinishNotificationAction(const void* observer, std::function<void()> action);
  static void removeCheckVesionFinishNotification(const void* observer);
  static void postCheckVesionFinishNotification();
};
