/*
 * Builds and fills the table row for one draft. build creates the subviews once, refresh copies
 * the draft's values into them and decides which are hidden, and layoutSubviews places them,
 * taking the text rectangles from the draft itself. The order matters: build must run before
 * anything else touches the cell, and refresh sizes the date label before layout reads that width
 * to place the date and the icons beside it.
 */
#include "feed/screens/DraftTableViewCell.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/View/ResourceManager.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using namespace platform::ui;

namespace {
Color draftCellRgb(int r, int g, int b) { return Color::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1); }
constexpr const char* kGroupPrefix = "小组";
constexpr const char* kFromGroup = "来自小组";
}  // namespace

// The other methods use the subviews without null checks, so a cell must be made here and not by
// the constructor alone.
std::shared_ptr<DraftTableViewCell> DraftTableViewCell::initWithReuseIdentifier(const std::string& identifier) {
  auto cell = TableViewCell::makeCell<DraftTableViewCell>(TableViewCellStyle::Default, identifier);
  cell->build();
  return cell;
}

void DraftTableViewCell::build() {
  setSelectionStyle(TableViewCellSelectionStyle::None);
  auto content = contentView();
  content->setBackgroundColor(ResourceManager::defaultRowBackGroudColor());
  auto label = [&](const Font& font, const Color& color) {
    auto l = Label::init();
    l->setFont(font);
    l->setTextColor(color);
    l->setBackgroundColor(Color::clearColor());
    content->addSubview(l);
    return l;
  };
  draftTypeLabel_ = label(Font::boldSystemFontOfSize(16), Color::blackColor());
  sendingLabel_ = label(Font::boldSystemFontOfSize(12), Color::lightGrayColor());
  sendingLabel_->setHidden(true);
  creationDateLabel_ = label(Font::systemFontOfSize(11), draftCellRgb(93, 103, 114));
  creationDateLabel_->setTextAlignment(TextAlignment::Right);
  contentLabel_ = label(Font::systemFontOfSize(13), draftCellRgb(28, 35, 42));
  contentLabel_->setNumberOfLines(0);
  imageAttachment_ = ImageView::initWithImage(Image::imageNamed("phote_icon_v2.png"));
  videoAttachment_ = ImageView::initWithImage(Image::imageNamed("video_icon_v2.png"));
  forwardImageView_ = ImageView::initWithImage(ResourceManager::repostImage());
  for (auto& v : {imageAttachment_, videoAttachment_, forwardImageView_}) {
    v->setHidden(true);
    content->addSubview(v);
  }
  // Added after forwardImageView_, so the quoted text is drawn on top of that image.
  forwardContentLabel_ = label(Font::systemFontOfSize(13), draftCellRgb(28, 35, 42));
  forwardContentLabel_->setNumberOfLines(20);
  forwardContentLabel_->setHidden(true);
  groupNameLabel_ = label(Font::systemFontOfSize(10), Color::darkGrayColor());
  separator_ = ImageView::initWithImage(Image::imageNamed("timeline_separator.png"));
  content->addSubview(separator_);
  sendingProgress_ = View::init();
  sendingProgress_->setHidden(true);
  content->addSubview(sendingProgress_);
}

void DraftTableViewCell::setDraft(const std::shared_ptr<QZDraft>& draft) {
  // Compares pointers: a draft edited in place counts as the same one, and its new values show
  // only after a direct call to refresh.
  if (draft_ == draft) return;
  draft_ = draft;
  refresh();
}

std::string DraftTableViewCell::draftTypeAsString(const QZDraft& d) {
  // A group id that is set but empty counts as no group. With id "12" a new status reads "小组微博"
  // and a reply "小组回复", while a forward is "转发微博" either way.
  const std::string prefix = d.groupId && !d.groupId->empty() ? kGroupPrefix : "";
  switch (d.type) {
    case QZDraft::kNewStatus: return prefix + "微博";
    case QZDraft::kForward: return "转发微博";
    case QZDraft::kComment:
    case QZDraft::kReply: return prefix + "回复";
    default: return prefix;
  }
}

std::string DraftTableViewCell::draftTypeAsString() const { return draft_ ? draftTypeAsString(*draft_) : ""; }

std::string DraftTableViewCell::quoteText(const std::string& t) {
  // A text of 60 passes unchanged; one of 61 becomes 59 plus three dots, 62 in all.
  if (platform::text::length16(t) <= kQuoteLimit) return t;
  return platform::format("%@...", {platform::text::substringTo16(t, kQuoteKept)});
}

void DraftTableViewCell::setIsSending(bool s) {
  sending_ = s;
  sendingLabel_->setHidden(!s);
}

void DraftTableViewCell::refresh() {
  if (!draft_) return;
  auto& d = *draft_;
  creationDateLabel_->setText(d.getCreationDateAsString());
  creationDateLabel_->sizeToFit();
  draftTypeLabel_->setText(draftTypeAsString(d));
  contentLabel_->setText(d.content.value_or(""));
  // A draft with both images and a video shows just the video icon, which lets layoutSubviews give
  // the two icons the same place.
  imageAttachment_->setHidden(!(d.hasImages() && !d.hasVideo()));
  videoAttachment_->setHidden(!d.hasVideo());
  // Both the id and the original text are needed. Without either, the quote is hidden and its text
  // cleared, so a reused row does not keep the former one.
  const bool quote = d.commentForStatusId && d.originalStatusContent;
  forwardImageView_->setHidden(!quote);
  forwardContentLabel_->setHidden(!quote);
  forwardContentLabel_->setText(quote ? quoteText(*d.originalStatusContent) : "");
  if (d.groupId && !d.groupId->empty())
    groupNameLabel_->setText(platform::format("%@: %@", {std::string(kFromGroup), d.groupName.value_or("")}));
  else groupNameLabel_->setText("");
  setNeedsLayout();
}

void DraftTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width(), a = (w - 20) / 2, h = bounds().height();
  draftTypeLabel_->setFrame({10, 5, a, 18});
  sendingLabel_->setFrame({a + 10, 5, a, 18});
  // The width left by sizeToFit in refresh pins the date to the right: content width 320 and date
  // width 80 give x 230, and a 20-wide icon then starts at 205.
  Rect date = creationDateLabel_->frame();
  creationDateLabel_->setFrame({w - 10 - date.width(), 8, date.width(), date.height()});
  for (auto& icon : {imageAttachment_, videoAttachment_}) {
    Size s = icon->image() ? icon->image()->size() : Size{};
    icon->setFrame({creationDateLabel_->frame().x() - 5 - s.width, 8, s.width, s.height});
  }
  separator_->setFrame({0, h - 2, Screen::mainScreen().bounds().width(), 2});
  if (!draft_) return;
  auto r0 = draft_->textBoundsByType(0);
  contentLabel_->setFrame({r0.x, r0.y, r0.width, r0.height});
  if (draft_->commentForStatusId) {
    auto r1 = draft_->textBoundsByType(1);
    forwardImageView_->setFrame({r1.x, r1.y, r1.width, r1.height});
    forwardContentLabel_->setFrame({r1.x + 10, r1.y + 10, r1.width - 20, r1.height - 20});
  }
  if (draft_->groupId && !draft_->groupId->empty()) {
    groupNameLabel_->sizeToFit();
    Rect g = groupNameLabel_->frame();
    // Sits 10 above the row's bottom edge: row height 100 and a 12-high label give y 78.
    groupNameLabel_->setFrame({18, h - 10 - g.height(), g.width(), g.height()});
  }
}
