/*
 * Builds a row from a name label, a status label, a badge, a half-transparent picture and a narrow
 * strip at the left edge that marks selection. setupViews makes them once with their first frames;
 * layoutSubviews then centres them vertically and places the status label and badge from current
 * sizes. Cells must come from initWithStyleReuseIdentifier, since the members are null until
 * setupViews has run and the other methods use them unchecked.
 */
#include "module/QZLeftMenuCommunityCell.h"

#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
const Color kDimmedWhite = Color::colorWithWhiteAlpha(1, 0.65);
}  // namespace

QZLeftMenuCommunityCell::QZLeftMenuCommunityCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<QZLeftMenuCommunityCell> QZLeftMenuCommunityCell::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZLeftMenuCommunityCell>(style, reuseIdentifier);
  cell->setupViews();
  return cell;
}

void QZLeftMenuCommunityCell::setupViews() {
  // A new cell is a full-width row of the default height, as the phone makes it.
  if (bounds().width() <= 0) setFrame({0, 0, 320, 44});
  const Rect b = bounds();
  const double W = b.width(), H = b.height();
  auto triangle = Image::imageNamed(kTriangleImageName);
  // A picture that cannot be loaded counts as zero size, which widens the name label and leaves
  // the picture view empty.
  const Size t = triangle ? triangle->size() : Size{};

  mainView_ = View::initWithFrame({0, 0, W, H});
  mainView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  contentView()->addSubview(mainView_);

  // 18 points high, or the font's line where that is taller: a label here
  // draws no line that does not fit.
  const Font nameFont = Font::systemFontOfSize(16);
  const double nameHeight = std::max(18.0, std::ceil(nameFont.lineHeight()));
  // In a 320-point row with a 10-point-wide picture the name is 320 - 10 - 160 = 150 wide and ends
  // at x 165.
  contentLabel_ = Label::initWithFrame({15, (H - nameHeight) / 2, W - t.width - 160, nameHeight});
  contentLabel_->setFont(nameFont);
  contentLabel_->setTextColor(Color::grayColor());
  contentLabel_->setBackgroundColor(Color::clearColor());
  mainView_->addSubview(contentLabel_);

  // Has no frame yet; layoutSubviews places it beside the name.
  statusLabel_ = Label::initWithFrame({});
  statusLabel_->setFont(Font::systemFontOfSize(14));
  statusLabel_->setTextColor(kDimmedWhite);
  statusLabel_->setBackgroundColor(Color::clearColor());
  mainView_->addSubview(statusLabel_);

  badgeIndicatorView_ = QZBadgeIndicatorView::initWithFrame({});
  badgeIndicatorView_->setBadgeBackgroundImage(QZBadgeIndicatorView::redLeftBadgeBackgroundImag());
  badgeIndicatorView_->setBadgeColor(Color::whiteColor());
  badgeIndicatorView_->setbadgeTextFont(Font::systemFontOfSize(13));
  mainView_->addSubview(badgeIndicatorView_);

  const Rect label = contentLabel_->frame();
  imageView_ = ImageView::initWithImage(triangle);
  imageView_->setAlpha(0.5);
  // With the same numbers the picture starts at x 250, level with the middle of the name.
  imageView_->setFrame({W - t.width - 60, label.midY() - t.height / 2, t.width, t.height});
  mainView_->addSubview(imageView_);

  // As tall as the name and blank until setSelectedBg gives it an image.
  hintImageView_ = ImageView::initWithFrame({0, label.minY(), 5, label.height()});
  mainView_->addSubview(hintImageView_);
}

// Selecting shows a blue strip and a white name. Deselecting gives the name the dimmed white, not
// the gray from setupViews, so a row that has never been through here keeps its gray name.
void QZLeftMenuCommunityCell::setSelectedBg(bool selected) {
  if (selected) {
    showHintImage(UIImage_JX::imageWithColor(Color::colorWithRedGreenBlueAlpha(27 / 255.0, 123 / 255.0, 238 / 255.0, 1)));
    contentLabel_->setTextColor(Color::whiteColor());
  } else {
    contentLabel_->setTextColor(kDimmedWhite);
    showHintImage(nullptr);
  }
}

void QZLeftMenuCommunityCell::showHintImage(std::shared_ptr<Image> image) { hintImageView_->setImage(std::move(image)); }

void QZLeftMenuCommunityCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = bounds();
  // Changes only the vertical position: x, width and height stay as setupViews set them, whatever
  // the row's width is now.
  auto centreY = [&](const std::shared_ptr<View>& v) {
    const Rect f = v->frame();
    v->setFrame({f.minX(), (b.height() - f.height()) / 2, f.width(), f.height()});
  };
  // The name is centred first because the status label takes its top and height from it. With the
  // name ending at 165, the status runs from 185 to 235.
  centreY(contentLabel_);
  const Rect label = contentLabel_->frame();
  statusLabel_->setFrame({label.maxX() + 20, label.minY(), 50, label.height()});
  centreY(imageView_);
  centreY(hintImageView_);
  const Size badge = badgeIndicatorView_->getBadgeContentSize();
  // The size is asked for on each pass, and the right edge stays 56 points from the row's end, so
  // a wider badge grows to the left: 20 points wide in a 320-point row starts at x 244.
  badgeIndicatorView_->setFrame({b.width() - 56 - badge.width, (b.height() - badge.height) / 2, badge.width, badge.height});
}
