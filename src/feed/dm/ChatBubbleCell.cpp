/*
 * Holds one message row and works out its height, leaving the drawing to the ChatBubbleView that
 * fills it. The static height method has to run before the row is laid out: it measures the text
 * and writes the size, the stamp flag and, except for locations, the height onto the message, and
 * the view later reads size and flag back from there. Because the two share only those properties,
 * a change to the padding here has to be matched in the view's layout.
 */
#include "feed/dm/ChatBubbleCell.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "feed/dm/ChatBubbleView.h"
#include "media/QZThumbnailView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Value.h"
#include "platform/ui/Text.h"

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double kUnboundedHeight = 100000;

// A measured size as the record keeps it.
platform::Value sizeValue(Size s) { return platform::Value::array({s.width, s.height}); }

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

std::shared_ptr<ChatBubbleCell> ChatBubbleCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<ChatBubbleCell>(style, reuseIdentifier);
  cell->detailsView_ = ChatBubbleView::initWithFrameCell({}, cell);
  cell->contentView()->addSubview(cell->detailsView_);
  return cell;
}

void ChatBubbleCell::setMessage(const std::shared_ptr<QZDMMessage>& message) {
  // Compared by pointer, so a change inside the same message object needs its own refresh of
  // detailsView_.
  if (message == message_) return;
  message_ = message;
  detailsView_->refresh();
}

std::shared_ptr<QZUserAvatarView> ChatBubbleCell::avatarView() const { return detailsView_->avatarView(); }

void ChatBubbleCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  detailsView_->setFrame({0, 0, bounds().width(), bounds().height()});
}

void ChatBubbleCell::sendWarnningMessage() {
  if (auto d = delegate()) d->didTapWarnningImageInChatBubbleCell(*this);
}

Size ChatBubbleCell::directMessageSizeInCell(const QZDMMessage& message) {
  // Anything but an array of two numbers counts as not measured.
  const platform::Value v = message.propertyForKey(kContentSizeKey);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return {0, 0};
  return {finiteOr(v[0].get<double>(), 0), finiteOr(v[1].get<double>(), 0)};
}

double ChatBubbleCell::directMessageHeightInCellInterval(QZDMMessage& message, int interval) {
  // An interval of 301 is due a stamp and 300 is not.
  const bool stampDue = interval > kStampInterval || interval == -1;
  if (message.hasLocationInfo()) {
    message.setPropertyForKey(sizeValue({200, 203}), kContentSizeKey);
    if (!stampDue) return kLocationHeight;
    message.setPropertyForKey(true, kNeedStampKey);
    return kLocationStampHeight;
  }
  // Once stored, the height is returned whatever interval is passed, and the stamp flag stays as
  // it was first set.
  if (const platform::Value cached = message.propertyForKey(kContentHeightKey); cached.is_number())
    return cached.get<double>();

  const bool system = message.isSystemMessage;
  std::string text = message.message.value_or("");
  const Font font = Font::systemFontOfSize(system ? 12 : 16);
  const double maxWidth = system ? 200 : 168;
  // System rows carry the time inside their text, so it must be added before measuring and kept
  // for the view to show.
  if (system && stampDue) {
    text = message.timestamp().value_or("") + "\n" + text;
    message.setPropertyForKey(text, kTextBodyKey);
  }
  Size size;
  if (system) {
    size = TextMeasurer::sizeWithFontConstrainedToSize(text, font, {maxWidth, kUnboundedHeight});
    size = {size.width + 6, size.height + 6};
  } else {
    size = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
        text, {maxWidth, kUnboundedHeight}, QZExpressionLabelTypeExpression | QZExpressionLabelTypeURL, 0,
        Color::blackColor(), font);
  }
  // A non-finite measure becomes 0 before it can reach the record and the row height.
  size = {finiteOr(size.width, 0), finiteOr(size.height, 0)};
  message.setPropertyForKey(sizeValue(size), kContentSizeKey);

  const auto& pictures = message.compositeImageSource;
  const size_t pictureCount = pictures && pictures->imageSources() ? pictures->imageSources()->size() : 0;
  double height = size.height;
  // A picture sent without words carries the share text, which is not shown.
  if (pictureCount == 1 && text == platform::Bundle::mainBundle()->localizedString(kSharePhotoKey)) height = 0;
  // An ordinary 20-point-high text gives 20 + 20 + 40 + 40 = 120 with a stamp and 20 + 20 + 5 + 40
  // = 85 without.
  height += system ? 10 : 20;
  if (stampDue && !system) {
    height += 40;
    message.setPropertyForKey(true, kNeedStampKey);
  } else {
    height += 5;
    message.setPropertyForKey(false, kNeedStampKey);
  }
  if (pictures && pictures->hasImageSource())
    height += QZThumbnailView::thumbnailSizeWithImageDataSource(pictures).height + 8;
  if (message.attachments && !message.attachments->empty())
    height += ChatBubbleView::dmAttachmentsIndicatorButtonHeight();
  height += 40;
  message.setPropertyForKey(height, kContentHeightKey);
  return height;
}
