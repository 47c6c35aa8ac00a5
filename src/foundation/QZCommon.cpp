/*
 * Works out the client's version and what follows from it, tracks the badges of new functions, and
 * builds navigation-bar buttons and layout sizes. The bundle's version text is brought to three
 * parts once and kept in a shared slot, from which the user agent and both version comparisons
 * take it. Tutorials and badges combine values in the settings store with the current
 * configuration. A name reads as new only after its flag has been stored, which
 * initNewFunctionFlag does for names it has not met.
 */
#include "foundation/QZCommon.h"

#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZConfigurationContext.h"
#include "foundation/QZVersion.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Bundle.h"
#include "platform/device/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

constexpr const char* kBackImage = "navigationItem_back";
constexpr const char* kTitleArrowImage = "navigationItem_title_arrow";
constexpr double kAlphaOne = 1.0;

std::optional<std::string> infoText(const char* key) {
  const platform::Value* v = platform::find(platform::Bundle::mainBundle()->infoDictionary(), key);
  if (!v || v->is_null()) return std::nullopt;
  return platform::textOf(*v);
}

std::vector<std::string> splitDots(const std::string& text) {
  // Starts with one empty part, so the result is never empty: "" gives one empty part, and "1..2"
  // gives "1", "" and "2".
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '.') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

std::string normalisedVersion(const std::optional<std::string>& visible) {
  std::vector<std::string> parts = visible ? splitDots(*visible) : std::vector<std::string>{};
  std::string out;
  for (size_t i = 0; i < 3; ++i) out += (i < parts.size() && !parts[i].empty() ? parts[i] : "0") + ".";
  out.pop_back();
  return out;
}

// Worked out once per process; tests start afresh with the other singletons.
ResettableShared<const std::string>& clientVersionSlot() {
  static auto* slot = new ResettableShared<const std::string>("QZCommon.clientVersion");
  return *slot;
}

std::shared_ptr<QZAppUserDefaultsAdapter> settings() { return QZDudizServicesContext::defaultContext()->userDefaultsAdapter(); }

std::shared_ptr<QZConfiguration> commonConfiguration() {
  return QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance();
}

// The version of the stored latest version-update record (a keyed archive
// whose root object carries "version").
std::optional<std::string> latestPublishedVersion() {
  auto updates = QZAppVersionUpdates::retrieveLatestVersionUpdates();
  return updates ? updates->version : std::nullopt;
}

std::shared_ptr<BarButtonItem> fixedSpace(double width) {
  auto item = BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  item->setWidth(width);
  return item;
}

void bindAction(Button& button, const std::shared_ptr<void>& target, std::function<void()> action) {
  if (!action) return;
  std::weak_ptr<void> weak = target;
  // Tells a button made without a target from one whose target is gone. An empty weak pointer
  // never locks, so without this flag a button with no target would ignore its taps.
  const bool needsTarget = target != nullptr;
  button.addActionForControlEvents(
      target,
      [weak, needsTarget, action = std::move(action)](platform::ui::Control&) {
        if (needsTarget && !weak.lock()) return;
        action();
      },
      platform::ui::kControlEventTouchUpInside, "navigationItemAction");
}

}  // namespace

std::optional<std::string> QZCommon::visibleClientVersion() { return infoText(kVisibleVersionKey); }

std::optional<std::string> QZCommon::buildNo() { return infoText(kBuildNoKey); }

std::string QZCommon::clientVersion() {
  return *clientVersionSlot().get([] { return std::make_shared<const std::string>(normalisedVersion(visibleClientVersion())); });
}

int QZCommon::versionLastBit() { return lastBitOfVersion(clientVersion()); }

int QZCommon::lastBitOfVersion(const std::optional<std::string>& version) {
  if (!version) return 0;
  auto parts = splitDots(*version);
  // Of "3.4.12" the part "12" is read; "3.4" has no third part and gives 0.
  if (parts.size() < 3) return 0;
  return platform::intOf(platform::Value(parts[2]));
}

std::string QZCommon::userAgent() {
  auto& device = platform::device::Device::currentDevice();
  return std::string(kProductName) + "/" + clientVersion() + " (" + device.model() + "; " + device.systemName() + " " +
         device.systemVersion() + ")";
}

bool QZCommon::hasNewClientVersion() {
  auto latest = latestPublishedVersion();
  int result = 0;
  // The result counts only when the comparison reports success; 1 is taken to mean that the first
  // version is the higher one.
  return latest && QZVersion::quickCompareVersionAVersionBResults(latest, clientVersion(), &result) && result == 1;
}

bool QZCommon::needShowAppTutorials() {
  auto previous = settings()->stringForKey(kPreviousClientVersionKey);
  // With no stored version the tutorials show without asking the configuration. Nothing is written
  // here, so the answer stays true until a version is stored under the key.
  if (!previous) return true;
  int result = 0;
  if (QZVersion::quickCompareVersionAVersionBResults(clientVersion(), previous, &result) && result == 1) {
    auto c = commonConfiguration();
    return c && c->hasAppTutorials();
  }
  return false;
}

void QZCommon::openURLInApplication(const std::optional<std::string>& url) {
  if (!url) return;
  auto& app = platform::ui::Application::sharedApplication();
  if (app.canOpenURL(*url)) app.openURL(*url);
}

bool QZCommon::isNewFunction(const std::string& name) {
  auto flag = settings()->objectForKey(name);
  // Tested first, so a name without a true flag needs no configuration. The list is still asked
  // afterwards, because a stored flag can outlive the name's place in it.
  if (!flag || !platform::boolOf(*flag)) return false;
  auto c = commonConfiguration();
  auto names = c ? c->getNewFunctions() : std::nullopt;
  return names && std::find(names->begin(), names->end(), name) != names->end();
}

// The name itself is the settings key, so it must differ from the keys of other settings. Storing
// false keeps the key present, and initNewFunctionFlag then does not mark the name new again.
void QZCommon::setNewFuctionflagIsNew(const std::string& name, bool isNew) { settings()->storeBoolForKey(isNew, name); }

int QZCommon::initNewFunctionFlag() {
  if (!_addressBookModuleEnabled()) return 0;
  auto c = commonConfiguration();
  auto names = c ? c->getNewFunctions() : std::nullopt;
  if (!names) return 0;
  int count = 0;
  auto store = settings();
  for (const auto& name : *names) {
    // objectForKey tells a missing flag from a false one, where boolForKey reads false for both.
    // With a stored as true, b as false and c missing, a counts, b does not, c is stored as true
    // and counts, and the result is 2.
    if (auto flag = store->objectForKey(name)) {
      if (platform::boolOf(*flag)) ++count;
    } else {
      store->storeBoolForKey(true, name);
      ++count;
    }
  }
  return count;
}

bool QZCommon::_addressBookModuleEnabled() {
  auto& managers = QZManagerContext::globalManagerContext();
  return managers.communityManager().isCompanyDomain() && !managers.userManager().isPublicUser();
}

std::vector<std::shared_ptr<BarButtonItem>> QZCommon::leftNavigationItemWithTargetAction(
    const std::shared_ptr<void>& target, std::function<void()> action) {
  auto button = Button::buttonWithType(platform::ui::ButtonType::Custom);
  auto image = platform::ui::Image::imageNamed(kBackImage);
  button->setImageForState(image, platform::ui::kControlStateNormal);
  button->setImageForState(image, platform::ui::kControlStateHighlighted);
  bindAction(*button, target, std::move(action));
  button->sizeToFit();
  // A fixed space of negative width pulls the button after it toward the screen edge.
  const double space = UIDevice_Additions::isAboveiOSVersion(7.0f) ? -15 : -5;
  return {fixedSpace(space), BarButtonItem::initWithCustomView(button)};
}

std::vector<std::shared_ptr<BarButtonItem>> QZCommon::rightNavigationItemWithTitleTargetAction(
    const std::string& title, const std::shared_ptr<void>& target, std::function<void()> action) {
  auto button = Button::buttonWithType(platform::ui::ButtonType::Custom);
  button->setTitleForState(title, platform::ui::kControlStateNormal);
  button->setTitleColorForState(
      platform::ui::Color::colorWithRedGreenBlueAlpha(161 / 255.0, 205 / 255.0, 255 / 255.0, kAlphaOne),
      platform::ui::kControlStateDisabled);
  auto arrow = platform::ui::Image::imageNamed(kTitleArrowImage);
  button->setImageForState(arrow, platform::ui::kControlStateNormal);
  button->setImageForState(arrow, platform::ui::kControlStateHighlighted);
  bindAction(*button, target, std::move(action));
  // Must come before the insets, which are worked out from the title's laid-out width.
  button->sizeToFit();
  // The arrow goes to the right of the title.
  const double t = button->titleLabel()->frame().size.width - 5;
  // With a title 60 wide and an arrow 10 wide, t is 55 and i is 16. The arrow moves from 0 to 55
  // and the title from 10 to -6, so the title ends at 54, just before the arrow. Opposite left and
  // right insets move a part without resizing it.
  const double i = (arrow ? arrow->size().width : 0) + 6;
  button->setImageEdgeInsets({0, t, 0, -t});
  button->setTitleEdgeInsets({0, -i, 0, i});
  const double space = UIDevice_Additions::isAboveiOSVersion(7.0f) ? -10 : 0;
  return {fixedSpace(space), BarButtonItem::initWithCustomView(button)};
}

// A size at least as large as the target on both sides is not scaled, only centred: 300x200 into
// 100x100 lands at -100, -50. The sides are used as divisors, so they must not be 0.
Rect QZCenteredFillRect(Rect rect, Size size) {
  const double w = rect.size.width, h = rect.size.height, W = size.width, H = size.height;
  if (w == W && h == H) return rect;
  const double gw = w / W, gh = h / H;
  double nw = w, nh = h;
  // Too wide but too low, so the height sets the scale: 200x50 into 100x100 becomes 400x100 at x =
  // -150.
  if (gw > 1 && gh < 1) {
    nw = std::floor(w * H / h), nh = H;
  } else if (gw < 1 && gh > 1) {
    nw = W, nh = std::floor(h * W / w);
  } else if (gw < 1 && gh < 1) {
    // The smaller ratio needs the larger enlargement, and using it makes the other side cover as
    // well: 50x80 into 100x100 has ratios 0.5 and 0.8 and becomes 100x160 at y = -30.
    if (gw < gh) nw = W, nh = std::floor(h * W / w);
    else nw = std::floor(w * H / h), nh = H;
  }
  return {std::floor((W - nw) / 2), std::floor((H - nh) / 2), nw, nh};
}

Size QZFitSizeWithin(Size size, Size bounds) {
  if (size.width <= bounds.width && size.height <= bounds.height) return size;
  // The smaller ratio makes both sides fit: 400x200 into 100x100 has ratios 0.5 and 0.25 and
  // becomes 100x50.
  const double r = std::min(bounds.height / size.height, bounds.width / size.width);
  return {size.width * r, size.height * r};
}

Rect QZTextSizeForWidth(double width, const platform::ui::Font& font, const std::optional<std::string>& text) {
  if (!text) return {};
  // The height is left unbounded, so the measured height takes in all wrapped lines.
  Size s = platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(
      *text, font, {width, std::numeric_limits<double>::max()}, platform::ui::LineBreakMode::CharWrap);
  return {0, 0, s.width, s.height};
}
