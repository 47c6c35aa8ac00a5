/*
 * Builds the dialog in which the user confirms a share, from top to bottom. The preview is laid
 * out first and returns where its content ends; that number then places the source line or, for
 * news and application cards, the buttons and the card's own height. The message field has to
 * exist before the buttons are placed, since its presence decides how much room is kept for it.
 * Pictures arrive later than the layout, so no frame depends on them.
 */
#include "web/JXShareStartView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "media/UIImageView+PixvaneScale.h"
#include "media/PixvaneScale.h"
#include "platform/core/Url.h"
#include "platform/ui/Font.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// The card is 266 wide: 242 leaves 10 points on the left for the preview, and two buttons of 133
// fill the width exactly.
constexpr double kInnerWidth = 242;
constexpr double kThumbSide = 48;
constexpr double kButtonWidth = 133;
constexpr double kButtonHeight = 44;

std::shared_ptr<View> shareStartViewLine(const Rect& frame) {
  auto v = View::initWithFrame(frame);
  v->setBackgroundColor(JXShareView::rgb(230, 230, 230));
  return v;
}
}  // namespace

std::shared_ptr<JXShareStartView> JXShareStartView::initWithShareData(std::shared_ptr<JXShareDataModel> shareData) {
  auto view = std::shared_ptr<JXShareStartView>(new JXShareStartView);
  view->setUpBase(std::move(shareData));
  view->build();
  return view;
}

// Steps are ordered by what they feed: the preview gives bottom, buildField sets shareTextField_,
// and both are needed for the buttons' top. A type outside 1 to 4 gets no preview or source line,
// but still the field and the buttons.
void JXShareStartView::build() {
  const int type = shareData()->shareType;
  double bottom = buildPreview();
  if (type == JXShareDataModel::kText || type == JXShareDataModel::kPicture) {
    shareSourceAppLabel_ = Label::initWithFrame({10, bottom, kInnerWidth, 15});
    shareSourceAppLabel_->setBackgroundColor(backgroundColor());
    shareSourceAppLabel_->setTextColor(rgb(6, 163, 236));
    shareSourceAppLabel_->setFont(Font::systemFontOfSize(10));
    shareSourceAppLabel_->setTextAlignment(TextAlignment::Right);
    const std::string& name = shareData()->appName;
    shareSourceAppLabel_->setText(formatted(kSourceFormat, name.empty() ? "应用" : name));
    addSubview(shareSourceAppLabel_);
  }
  if (type != JXShareDataModel::kApplication) buildField();
  // Tested on the field itself rather than on the type, so the room kept always agrees with what
  // buildField made.
  const double reserve = shareTextField_ ? kFieldReserve : 0;
  const bool card = type == JXShareDataModel::kNews || type == JXShareDataModel::kApplication;
  // For news whose content ends at 88, top is 88 + 43 + 48 = 179, just below the field, which
  // spans 138 to 172. An application without a field gets 88 + 43 = 131. Text and picture previews
  // have a fixed height, so their buttons stay at 184.
  const double top = card ? bottom + 43 + reserve : 136 + 48;
  buildButtons(top);
  // Only the cards change height: the frame is cut or stretched to end at the buttons' lower edge,
  // 179 + 44 = 223 in the news example. Origin and width are kept.
  if (card) {
    Rect f = frame();
    setFrame({f.minX(), f.minY(), f.width(), top + kButtonHeight});
  }
}

double JXShareStartView::buildPreview() {
  const auto& data = *shareData();
  switch (data.shareType) {
    case JXShareDataModel::kText: {
      shareTextLabel_ = Label::initWithFrame({10, 10, kInnerWidth, 88});
      shareTextLabel_->setTextColor(rgb(77, 77, 77));
      shareTextLabel_->setFont(Font::systemFontOfSize(16));
      shareTextLabel_->setNumberOfLines(0);
      // media() gives null when the stored object is of another kind than shareType says, and the
      // label then stays without text. The other kinds are guarded in the same way.
      if (auto text = data.media<JXShareTextDataModel>()) shareTextLabel_->setText(text->text);
      addSubview(shareTextLabel_);
      return 88 + 15;
    }
    case JXShareDataModel::kPicture: {
      shareImageView_ = ImageView::initWithFrame({89, 10, 88, 88});
      shareImageView_->setContentMode(ContentMode::ScaleAspectFit);
      addSubview(shareImageView_);
      // Decoding finishes after this method has returned, so the dialog can appear with the image
      // view still empty.
      if (auto picture = data.media<JXShareImageDataModel>()) decodeBase64Into(picture->imageData, shareImageView_);
      return 88 + 15;
    }
    case JXShareDataModel::kNews:
    case JXShareDataModel::kApplication: {
      // The application record derives from the news record, so this one cast serves both kinds.
      auto news = data.media<JXShareNewsDataModel>();
      shareTitleLabel_ = Label::initWithFrame({10, 10, kInnerWidth, 16});
      shareTitleLabel_->setTextColor(rgb(32, 32, 32));
      shareTitleLabel_->setFont(Font::systemFontOfSize(16));
      shareTitleLabel_->setNumberOfLines(1);
      if (news) shareTitleLabel_->setText(news->title);
      addSubview(shareTitleLabel_);

      shareThumbImageView_ = ImageView::initWithFrame({10, 35, kThumbSide, kThumbSide});
      addSubview(shareThumbImageView_);
      // Thumbnail data carried in the payload takes precedence over the thumbnail address. Without
      // either, the loader is still called, with no URL and the type 2 placeholder.
      if (news && !news->thumbData.empty()) {
        decodeBase64Into(news->thumbData, shareThumbImageView_);
      } else {
        std::optional<platform::URL> url;
        if (news && news->thumbURL && !news->thumbURL->empty()) url = platform::URL::URLWithString(*news->thumbURL);
        UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(
            shareThumbImageView_, url, JXImageUtil::cellThumbnailImageWithType(2), ImageScaleOptionFull);
      }

      // The text starts at 48 + 12 + 10 = 70, right of the thumbnail, and is 266 - 70 - 12 = 184
      // wide. The same width is used for measuring below; a different one would break the lines
      // differently and give a wrong height.
      const double x = kThumbSide + 12 + 10;
      shareContentLabel_ = Label::initWithFrame({x, 35, kWidth - x - 12, kThumbSide + 5});
      shareContentLabel_->setTextColor(rgb(111, 111, 111));
      shareContentLabel_->setFont(Font::systemFontOfSize(14));
      shareContentLabel_->setNumberOfLines(4);
      if (news) shareContentLabel_->setText(news->content);
      // Shrunk or grown to its text, at most four lines.
      Size fitted = shareContentLabel_->sizeThatFits({kWidth - x - 12, 10000});
      Rect f = shareContentLabel_->frame();
      shareContentLabel_->setFrame({f.minX(), f.minY(), f.width(), fitted.height});
      addSubview(shareContentLabel_);
      // Never less than 88, so a short text cannot pull the buttons up over the thumbnail, which
      // ends at 83. A text 60 points high gives 95 instead.
      return std::max(35 + fitted.height, kThumbSide + 35 + 5);
    }
    default: return 10;
  }
}

void JXShareStartView::buildField() {
  shareTextField_ = TextField::initWithFrame({10, kFieldTop, kInnerWidth, 34});
  shareTextField_->setPlaceholder(kPlaceholder);
  shareTextField_->setBackgroundColor(Color::whiteColor());
  shareTextField_->layer()->setCornerRadius(5);
  shareTextField_->layer()->setBorderWidth(1);
  shareTextField_->layer()->setBorderColor(rgb(185, 185, 185));
  shareTextField_->setFont(Font::systemFontOfSize(14));
  shareTextField_->setReturnKeyType(ReturnKeyType::Done);
  shareTextField_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
  // An empty view serves as the left inset, so that the text does not touch the rounded border.
  shareTextField_->setLeftView(View::initWithFrame({0, 0, 10, 34}));
  shareTextField_->setLeftViewMode(TextFieldViewMode::Always);
  addSubview(shareTextField_);
}

void JXShareStartView::buildButtons(double top) {
  cancelButton_ = makeButton({0, top, kButtonWidth, kButtonHeight}, "取消", 1);
  cancelButton_->setTitleColorForState(rgb(122, 122, 122), kControlStateNormal);
  cancelButton_->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
  cancelButton_->addSubview(shareStartViewLine({0, 0, kButtonWidth, 1}));
  // Only this button draws the vertical divider, on its right edge; the send button starts right
  // after it and needs just the top line.
  cancelButton_->addSubview(shareStartViewLine({kButtonWidth - 1, 0, 1, kButtonHeight}));
  cancelButtonIndex_ = cancelButton_->tag();

  sendButton_ = makeButton({kButtonWidth, top, kButtonWidth, kButtonHeight}, "发送", 2);
  sendButton_->setTitleColorForState(rgb(36, 142, 255), kControlStateNormal);
  sendButton_->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
  sendButton_->addSubview(shareStartViewLine({0, 0, kButtonWidth, 1}));
}
