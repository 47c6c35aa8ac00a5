/*
 * Collects helpers for screens: joining texts, measuring and shortening them to fit, opening a
 * user's profile, announcing the end of a version check, and building views by class name.
 * Shortening relies on the same fit test that callers can use directly. Version-check observers
 * live in the default notification centre, while view builders live in a process-wide map that
 * must be filled before a view is requested.
 */
#include "lorvist_common/tool/CommenMethod.h"

#include <map>

#include "auth/ProfileViewController.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/AppWideState.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewController.h"

namespace {
constexpr const char* kOneBlank = " ";
}

// Nothing is escaped, and empty texts keep their place: "a", "" and "b" give "a,,b".
std::string CommenMethod::getStringSeperaByCommaWithStrArr(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ",";
    out += texts[i];
  }
  return out;
}

double CommenMethod::getHeightByLableWithMaxHeightLable(double maxHeight,
                                                        const std::shared_ptr<platform::ui::Label>& label) {
  if (!label) return 0;
  const platform::ui::Rect frame = label->frame();
  // Only this copy takes the maximum height; the label's own frame is left alone.
  platform::ui::Rect bounds(frame.origin.x, frame.origin.y, frame.size.width, maxHeight);
  return label->textRectForBoundsLimitedToNumberOfLines(bounds, label->numberOfLines()).size.height;
}

bool CommenMethod::isSmallThanMaxHeightLineFontSizeWidth(const std::optional<std::string>& text, int line,
                                                         double fontSize, double width) {
  const platform::ui::Font font = platform::ui::Font::systemFontOfSize(fontSize);
  // The height of one blank stands for a line, so `line` lines may take that many times as much.
  const double allowed = line * platform::ui::TextMeasurer::sizeWithFont(kOneBlank, font).height;
  double height = 0;
  // The limit is twice the allowed height so that an overlong text can measure as too tall. With
  // 20-point lines and two allowed, the limit is 80 and a three-line text measures 60 against 40.
  // A missing text keeps height 0 and fits.
  if (text)
    height = platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(*text, font, {width, 2 * allowed},
                                                                      platform::ui::LineBreakMode::CharWrap)
                 .height;
  return allowed >= height;
}

std::string CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(const std::string& text,
                                                                                        int line, double fontSize,
                                                                                        double width,
                                                                                        bool isFirstCheck) {
  // With isFirstCheck false the full text is not tested, so the result is shortened by at least
  // one character even if it would have fitted.
  if (isFirstCheck && isSmallThanMaxHeightLineFontSizeWidth(text, line, fontSize, width)) return text;
  std::string shortened = text;
  // Asking for one UTF-16 unit less than the current length makes each round shorter, so the loop
  // ends. The last round tries the ellipsis format around an empty text, and only if that fails
  // too is the result empty.
  while (!shortened.empty()) {
    // One whole character at a time, so an emoji is never cut in half.
    shortened = platform::text::composedPrefix16(shortened, platform::text::length16(shortened) - 1);
    std::string candidate = platform::format(kEllipsisFormat, {shortened});
    if (isSmallThanMaxHeightLineFontSizeWidth(candidate, line, fontSize, width)) return candidate;
  }
  return {};
}

void CommenMethod::jumToProfileViewControllerWithUserName(const std::optional<std::string>& userName) {
  if (!userName) return;
  // A user already met opens with the record; any other by the name.
  auto user = QZManagerContext::globalManagerContext().userManager().userWithUsername(userName);
  auto profile = user ? ProfileViewController::initWithUser(user) : ProfileViewController::initWithUserName(userName);
  auto top = AppWideState::current()->topViewController();
  // Without a top controller, or outside a navigation controller, the profile is built but not
  // shown.
  if (auto navigation = top ? top->navigationController() : nullptr) navigation->pushViewControllerAnimated(profile, true);
}

// The observer pointer is only an identity for later removal and keeps nothing alive. An observer
// whose action refers to itself must be removed, with the same pointer, before it is destroyed.
void CommenMethod::addCheckVesionFinishNotificationAction(const void* observer, std::function<void()> action) {
  platform::NotificationCenter::defaultCenter().addObserver(
      observer, kCheckVersionFinishNotification, {},
      [action = std::move(action)](const platform::Notification&) {
        if (action) action();
      });
}

void CommenMethod::removeCheckVesionFinishNotification(const void* observer) {
  platform::NotificationCenter::defaultCenter().removeObserver(observer, kCheckVersionFinishNotification);
}

void CommenMethod::postCheckVesionFinishNotification() {
  platform::NotificationCenter::defaultCenter().postNotification(kCheckVersionFinishNotification);
}

namespace {
std::map<std::string, CommenMethod::NibBuilder>& commenMethodNibBuilders() {
  // Built on first use, so builders can be registered from static initialisers in any order.
  static std::map<std::string, CommenMethod::NibBuilder> builders;
  return builders;
}
}  // namespace

// A second registration under the same name replaces the first.
void CommenMethod::registerNibBuilder(const std::string& className, NibBuilder builder) {
  commenMethodNibBuilders()[className] = std::move(builder);
}

std::shared_ptr<platform::ui::View> CommenMethod::getMainViewFromNibOwner(const std::string& className,
                                                                          const std::shared_ptr<void>& owner) {
  const auto& builders = commenMethodNibBuilders();
  auto it = builders.find(className);
  // Using find keeps an unknown name from adding an entry, and the second test avoids calling an
  // empty function, which would throw.
  if (it == builders.end() || !it->second) return nullptr;
  return it->second(owner);
}
