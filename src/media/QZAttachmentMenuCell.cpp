/*
 * Builds a table row of two equal buttons, each an image and a title side by side, and turns a tap
 * into a delegate call. The factory creates the cell first and fills it afterwards, because the
 * buttons register the cell as their target. Each button's parts are kept in `buttonParts_`, from
 * which `layoutSubviews` places them whenever the width changes. Pressing darkens a button, and
 * every way of ending the touch that is handled here restores it.
 */
#include "media/QZAttachmentMenuCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::Font;

namespace {
Color attachmentMenuGrey(double level) { return Color::colorWithWhiteAlpha(level / 255.0, 1); }
// Used for the button frames and for vertical centring. The cell does not set its row's height, so
// the table has to supply a matching one.
constexpr double kAttachmentMenuHeight = 60;
}  // namespace

// Creates no buttons; a cell made without the factory stays empty.
QZAttachmentMenuCell::QZAttachmentMenuCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<QZAttachmentMenuCell> QZAttachmentMenuCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZAttachmentMenuCell>(style, reuseIdentifier);
  // Has to follow creation: the set-up calls `shared_from_this`, which needs an owning shared
  // pointer and would fail inside the constructor.
  cell->setupMenuCell();
  return cell;
}

void QZAttachmentMenuCell::setupMenuCell() {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const double half = bounds().size.width / 2;
  // Creation order decides position: the first button takes slot 0 on the left, the second slot 1.
  viewButton_ = buttonWithFrameImageNameTitleSelector({0, 0, half, kAttachmentMenuHeight}, "document_view.png", kViewTitle,
                                                      &QZAttachmentMenuCell::view);
  deleteButton_ = buttonWithFrameImageNameTitleSelector({half, 0, half, kAttachmentMenuHeight}, "document_delete.png",
                                                        kDeleteTitle, &QZAttachmentMenuCell::del);
}

std::shared_ptr<Button> QZAttachmentMenuCell::buttonWithFrameImageNameTitleSelector(
    const platform::ui::Rect& frame, const std::string& imageName, const std::string& title,
    void (QZAttachmentMenuCell::*selector)(Control&)) {
  auto button = Button::initWithFrame(frame);
  button->setBackgroundColor(attachmentMenuGrey(213));
  auto image = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed(imageName));
  auto label = platform::ui::Label::init();
  label->setFont(Font::systemFontOfSize(15));
  label->setTextColor(attachmentMenuGrey(62));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(Color::clearColor());
  label->setText(title);
  // Measured with the same font as set above; change both together, or the title is cut off or
  // sits off centre. `layoutSubviews` reuses this size.
  label->setFrame({0, 0, platform::ui::TextMeasurer::sizeWithFont(title, Font::systemFontOfSize(15)).width, 20});
  button->addSubview(image);
  button->addSubview(label);
  buttonParts_.push_back({button, image, label});
  auto self = std::static_pointer_cast<QZAttachmentMenuCell>(shared_from_this());
  button->addTargetActionForControlEvents(self, &QZAttachmentMenuCell::highlightedColor,
                                          platform::ui::kControlEventTouchDown, "highlightedColor:");
  // A release inside the button is not listed, because `view` and `del` restore the colour
  // themselves.
  button->addTargetActionForControlEvents(self, &QZAttachmentMenuCell::normalColor,
                                          platform::ui::kControlEventTouchCancel | platform::ui::kControlEventTouchUpOutside,
                                          "normalColor:");
  // Any action other than `view` is registered under the name "del:", so a third button needs a
  // case of its own here.
  button->addTargetActionForControlEvents(self, selector, platform::ui::kControlEventTouchUpInside,
                                          selector == &QZAttachmentMenuCell::view ? "view:" : "del:");
  contentView()->addSubview(button);
  return button;
}

void QZAttachmentMenuCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double half = contentView()->bounds().size.width / 2;
  for (size_t i = 0; i < buttonParts_.size(); ++i) {
    const auto& [button, image, label] = buttonParts_[i];
    button->setFrame({half * static_cast<double>(i), 0, half, kAttachmentMenuHeight});
    // Image and title in one row, 10 apart, the pair centred.
    const platform::ui::Size picture = image->frame().size, text = label->frame().size;
    // With a half of 160, an image 20 wide and a title 30 wide, `left` is 50: the image starts at
    // 50 and the title at 80, ending at 110 with 50 left over. A pair wider than its half gives a
    // negative `left` and overhangs equally on both sides.
    const double left = (half - picture.width - 10 - text.width) / 2;
    image->setFrame({left, (kAttachmentMenuHeight - picture.height) / 2, picture.width, picture.height});
    label->setFrame({left + picture.width + 10, (kAttachmentMenuHeight - text.height) / 2, text.width, text.height});
  }
}

void QZAttachmentMenuCell::highlightedColor(Control& sender) { sender.setBackgroundColor(attachmentMenuGrey(195)); }
void QZAttachmentMenuCell::normalColor(Control& sender) { sender.setBackgroundColor(attachmentMenuGrey(213)); }

void QZAttachmentMenuCell::view(Control& sender) {
  normalColor(sender);
  // The locked pointer keeps the delegate alive during the call; without a delegate the tap only
  // restores the colour.
  if (auto d = delegate()) d->viewButtonClickedInAttachmentMenuCell(*this);
}

void QZAttachmentMenuCell::del(Control& sender) {
  normalColor(sender);
  if (auto d = delegate()) d->deleteButtonClickedInAttachmentMenuCell(*this);
}
