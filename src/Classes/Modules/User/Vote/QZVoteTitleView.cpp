/*
 * Shows the head of a vote: a framed count of participants, the author's name with the vote's
 * text, the closing time and an icon for single or multiple choice. initWithFrame creates the
 * parts at starting positions, and layoutSubviews fills them from vote_ and moves them into place.
 * The refresh methods do nothing without a vote. Text, deadline and icon are positioned together,
 * since their vertical place depends on how high the text turns out.
 */
#include "Classes/Modules/User/Vote/QZVoteTitleView.h"

#include "Classes/Modules/User/Vote/QZVoteCell.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/Views/QZUsersURLView.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {
Color voteTitleGrey(double v) { return Color(v / 255.0, v / 255.0, v / 255.0, 1); }
}  // namespace

std::shared_ptr<QZVoteTitleView> QZVoteTitleView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZVoteTitleView>();
  v->setFrame(frame);
  v->setBackgroundColor(voteTitleGrey(250));
  v->countBgImageView_ = ImageView::initWithFrame({15, 28, 65, 43});
  v->countBgImageView_->setBackgroundColor(Color::whiteColor());
  v->countBgImageView_->layer()->setBorderColor(voteTitleGrey(203));
  v->countBgImageView_->layer()->setBorderWidth(3);
  v->addSubview(v->countBgImageView_);
  v->voteCount_ = Label::initWithFrame({15, 28, 65, 43});
  v->voteCount_->setTextAlignment(TextAlignment::Center);
  v->voteCount_->setFont(Font::boldSystemFontOfSize(20));
  v->voteCount_->setBackgroundColor(Color::clearColor());
  v->addSubview(v->voteCount_);
  // The font size and width given here are the ones voteDetailStringLimeInTwoLine fits the text
  // to; if one side changes, the text may no longer fit in two lines.
  v->voteDetail_ = QZUsersURLView::initWithFontSizeWidthDelegate(15, static_cast<float>(kDetailWidth), {});
  v->voteDetail_->setFrame({kDetailX, kDetailY, kDetailWidth, 20});
  v->addSubview(v->voteDetail_);
  v->deadline_ = Label::initWithFrame({kDetailX, 40, kDetailWidth, 15});
  v->deadline_->setFont(Font::systemFontOfSize(12));
  v->deadline_->setTextColor(voteTitleGrey(109));
  v->deadline_->setBackgroundColor(Color::clearColor());
  v->addSubview(v->deadline_);
  // A provisional x; once there is a vote, layout aligns the icon with the right edge of the
  // detail text.
  v->voteTpye_ = ImageView::initWithFrame({frame.width() - 48, 40, 34, 15});
  v->addSubview(v->voteTpye_);
  auto image = JXImageUtil::imageNamed(QZVoteCell::kSeperatorImageName);
  if (image) {
    const Size s = image->size();
    image = image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
  }
  v->bottomSeparator_ = ImageView::initWithImage(image);
  v->addSubview(v->bottomSeparator_);
  return v;
}

std::string QZVoteTitleView::voteDetailStringLimeInTwoLine() const {
  if (!vote_) return {};
  const std::string screenName = vote_->author && vote_->author->screenName ? *vote_->author->screenName : std::string();
  // The name is included while fitting because it shares the two lines with the text. For the
  // author "Ann" and the vote "Lunch" the whole is "Ann: Lunch"; four units are dropped and "
  // Lunch" is returned, its leading space kept.
  const std::string whole = platform::format("%@: %@", {screenName, vote_->name.value_or("")});
  const std::string fitted =
      CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(whole, 2, 15, kDetailWidth, true);
  // Drop the name and its colon, in characters, as the name was counted.
  const size_t drop = platform::text::length16(screenName) + 1;
  // If fitting left no more than the name and colon, there is no text to show, and the substring
  // is not taken.
  if (platform::text::length16(fitted) <= drop) return {};
  return platform::text::substringFrom16(fitted, drop);
}

void QZVoteTitleView::refreshVoteDetail() {
  if (!vote_) return;
  const auto& author = vote_->author;
  // The name goes in separately from the text, which is why it was cut from the string. Without an
  // author there is no name and the user id is empty.
  voteDetail_->layoutUsersUrlViewWithUserNameUserId(voteDetailStringLimeInTwoLine(),
                                                    author ? author->screenName : std::nullopt,
                                                    author && author->userId ? *author->userId : std::string());
  Rect detail = voteDetail_->frame();
  // Only the height from the text layout is kept; x, y and width return to their fixed values.
  // This also undoes the shift of an earlier pass, so repeated layouts do not add up.
  voteDetail_->setFrame({kDetailX, kDetailY, kDetailWidth, detail.height()});
  detail = voteDetail_->frame();
  Rect dead = deadline_->frame();
  deadline_->setFrame({kDetailX, detail.maxY() + 5, dead.width(), dead.height()});
  dead = deadline_->frame();
  // The icon is centred on the deadline's line and keeps its x.
  voteTpye_->setCenter({voteTpye_->center().x, dead.midY()});
  // Centres the block of text, 5-point gap and deadline 31.5 points below kDetailY. Text 36 high
  // and a deadline 15 high make 56, so the parts move down by 3.5; a block higher than 63 moves up
  // instead.
  const double shift = 31.5 - (detail.height() + 5 + dead.height()) / 2;
  // All three parts move by the same amount, which keeps the gap and the icon's alignment.
  for (const auto& v : std::initializer_list<std::shared_ptr<View>>{voteDetail_, deadline_, voteTpye_}) {
    Rect f = v->frame();
    f.origin.y += shift;
    v->setFrame(f);
  }
}

void QZVoteTitleView::refreshDeadTime() {
  if (!vote_) return;
  deadline_->setText(platform::format("%@：%@", {platform::Bundle::mainBundle()->localizedString(kDeadLineKey),
                                                NSDate_QZ_Additions::formatMonthOrDaySince1970(vote_->closedTime)}));
  deadline_->sizeToFit();
}

void QZVoteTitleView::refreshVoteCount() {
  // Without a vote the label keeps the text it had.
  if (vote_) voteCount_->setText(std::to_string(vote_->participantCount));
}

void QZVoteTitleView::layoutSubviews() {
  View::layoutSubviews();
  if (vote_) {
    refreshVoteDetail();
    refreshVoteCount();
    refreshDeadTime();
    voteTpye_->setImage(JXImageUtil::imageNamed(vote_->isMultipleSelections() ? kMultipleImageName : kSingleImageName));
    Rect type = voteTpye_->frame();
    // This comes after refreshVoteDetail, which sets the detail's x and width. Only x changes
    // here, as the icon's y was settled there together with the deadline.
    type.origin.x = voteDetail_->frame().maxX() - type.width();
    voteTpye_->setFrame(type);
  }
  const Rect b = bounds();
  // The separator follows the view's current size, with or without a vote.
  bottomSeparator_->setFrame({0, b.height() - 1, b.width(), 1});
}
