/*
 * Declares a header view that is also the delegate of its own label: the hint is stored by the
 * setter, handed to the label during layout, and positioned when the label reports its text width.
 */
#pragma once
// The section header of the vote table: an icon and a one-line hint,
// centred together, over a separator.
#include "dazarur_common/Classes/Views/SingleLineScaleLab.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ImageView;
}

class QZVoteCellHeadView : public platform::ui::View, public SingleLineScaleLabDelegate {
 public:
  static std::shared_ptr<QZVoteCellHeadView> initWithFrame(const platform::ui::Rect& frame);

  const std::optional<std::string>& alterText() const { return alterText_; }
  // Stores the text without touching the label or asking for a layout; the hint appears with the
  // next layoutSubviews.
  void setAlterText(std::optional<std::string> text) { alterText_ = std::move(text); }
  const std::shared_ptr<platform::ui::ImageView>& alter() const { return alter_; }
  const std::shared_ptr<SingleLineScaleLab>& content() const { return content_; }
  const std::shared_ptr<platform::ui::ImageView>& seperator() const { return seperator_; }

  void layoutSubviews() override;
  void singleLineScaleLabTextWidth(SingleLineScaleLab&, float textWidth) override;

  static constexpr const char* kAlterImageName = "vote_alert_icon_v3.png";
  // Space in points between the icon's right edge and the text; it counts as part of the width
  // that is centred.
  static constexpr double kGap = 7;

 private:
  // No value is shown as empty text, which also clears an earlier hint.
  std::optional<std::string> alterText_;
  std::shared_ptr<platform::ui::ImageView> alter_, seperator_;
  std::shared_ptr<SingleLineScaleLab> content_;
};
