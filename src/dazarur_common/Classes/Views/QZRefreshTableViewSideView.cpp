/*
 * Shared helpers for the refresh strips: the last-update line, label styling, the arrow layer and
 * its turning, and the status texts. None of them keeps state; a subclass passes in its own label
 * or layer and tracks its own status.
 */
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"

#include "foundation/NSDate+QZ_Additions.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
constexpr const char* kLastUpdatedFormat = "最近更新时间:";
constexpr const char* kNeverUpdated = "最近更新时间:从未";
}  // namespace

std::string QZRefreshTableViewSideView::lastUpdatedText(std::optional<platform::Date> date) {
  if (!date) return kNeverUpdated;
  // If the formatter yields no string, the prefix stands alone.
  return std::string(kLastUpdatedFormat) + NSDate_QZ_Additions::formatWithFormatter(*date, "MM-dd HH:mm").value_or("");
}

void QZRefreshTableViewSideView::styleLabel(Label& label, double fontSize) {
  label.setFont(Font::systemFontOfSize(fontSize));
  label.setTextColor(Color::colorWithWhiteAlpha(109.0 / 255, 1));
  label.setBackgroundColor(Color::clearColor());
  label.setTextAlignment(TextAlignment::Center);
}

std::shared_ptr<Layer> QZRefreshTableViewSideView::arrowLayer(const char* imageName) {
  auto arrow = Layer::layer();
  arrow->setContents(Image::imageNamed(imageName));
  arrow->setContentsGravity(ContentMode::ScaleAspectFit);
  return arrow;
}

void QZRefreshTableViewSideView::turnArrow(Layer& arrow, double angle, bool animated) {
  auto to = Transform3D::makeRotation(angle, 0, 0, 1);
  if (animated) {
    auto turn = BasicAnimation::animationWithKeyPath("transform");
    // Read before setTransform below changes the layer, so the turn starts from the old angle.
    turn->fromValue = arrow.transform();
    turn->toValue = to;
    turn->duration = 0.18;
    arrow.addAnimationForKey(turn, "transform");
  } else {
    // Drops a turn still under way, which would otherwise go on drawing over the angle set below.
    arrow.removeAnimationForKey("transform");
  }
  // Needed in both cases: the animation affects only what is drawn while it runs, and this is the
  // angle that remains.
  arrow.setTransform(to);
}

std::string QZRefreshTableViewSideView::statusText(const char* key) {
  return platform::Bundle::mainBundle()->localizedString(key);
}
