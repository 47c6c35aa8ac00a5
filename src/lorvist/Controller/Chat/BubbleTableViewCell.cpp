/*
 * Draws one row of a chat and answers its taps, using one kind of cell for tips, texts, voices,
 * pictures, attachments, article cards, links and files. Data enters through setDataInternal,
 * which drops what belonged to the previous message and calls setupInternalData; that places the
 * avatar, makes the views the message type needs, sets what is visible and runs the type's layout
 * method, in that order. The layouts take their sizes from the shared BubbleDataInternal, and a
 * loaded picture writes its fitted size back there. Layout runs again on the same views whenever
 * the data, the width or the request state changes. Taps are sorted by message type or button tag
 * and lead to the player, the photo browser, a dialog or a pushed screen.
 */
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"

#include "auth/QZAvatarSettingViewController.h"
#include "contacts/JXMAILHandle.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/Views/QZExpressionManager.h"
#include "contacts/JXPersonDetailViewController.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/MessageAttachDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/MessageShareNewsDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "lorvist_common/tool/JXTELHandle.h"
#include "lorvist_common/tool/NSString+Scheme.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXFileUtils.h"
#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/core/Url.h"
#include "platform/media/PhotoBrowser.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "web/QZWebViewController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

constexpr const char* kBubbleCellTag = "BubbleTableViewCell";

// Takes components from 0 to 255 and divides by 255.0, so the division is not an integer one: 51
// becomes 0.2. The colour is opaque.
Color bubbleCellRgb(int r, int g, int b) { return Color::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1); }

std::shared_ptr<platform::ui::Label> bubbleCellLabel(double size, const Color& color) {
  auto label = platform::ui::Label::init();
  label->setFont(Font::systemFontOfSize(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// Gives the message's parameter object as T, or null when there is none or it is of another class.
// The message type alone does not promise the class, so callers test the result even after
// checking the type.
template <class T>
std::shared_ptr<T> bubbleCellParam(const RecordDataModel& record) {
  return record.param() ? std::dynamic_pointer_cast<T>(record.param()->paramObject()) : nullptr;
}

double bubbleCellRight(const Rect& r) { return r.origin.x + r.size.width; }
double bubbleCellBottom(const Rect& r) { return r.origin.y + r.size.height; }

// The icons of the originating systems of to-do notices; the first is the default.
const char* bubbleCellSystemIcon(const std::optional<std::string>& sysfrom) {
  static const std::pair<const char*, const char*> kSystems[] = {
      {"OA", "oa"}, {"ERP", "erp"}, {"CRM", "crm"}, {"HR", "hr"}, {"addgroup", "AddGroup"}};
  // Codes are compared exactly, with case: "ERP" gives "erp", while "Erp" matches nothing and gets
  // the default "oa", as does an absent code.
  for (const auto& [code, icon] : kSystems)
    if (sysfrom && *sysfrom == code) return icon;
  return kSystems[0].second;
}

// Empty parts are kept, because callers pick parts by position: "a,,b" gives three parts and "a,"
// gives two, the last one empty. Empty text gives a single empty part, so the result has at least
// one element.
std::vector<std::string> bubbleCellSplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool bubbleCellNonEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

std::shared_ptr<BubbleTableViewCell> BubbleTableViewCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  // The views are built after makeCell has returned, not in the constructor, because buildViews
  // passes the cell to its subviews as a shared pointer, and an object has no shared owner yet
  // while it is being constructed.
  auto cell = makeCell<BubbleTableViewCell>(style, reuseIdentifier);
  cell->buildViews();
  return cell;
}

BubbleTableViewCell::BubbleTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// Delayed calls are registered under this cell's address (the end of the highlight and
// manuStartPlayAudio), so they are withdrawn before the address becomes invalid.
BubbleTableViewCell::~BubbleTableViewCell() { platform::cancelPreviousPerformRequests(this); }

// Cells are reused only among messages with equal strings, so fonts and placements that a layout
// sets once and another does not reset stay within one variant. A received to-do card of model 1
// with status "undo" gives the prefix followed by "_6_0_1_todo_undo". A new variant with its own
// styling needs its own suffix here.
std::string BubbleTableViewCell::reuseIdentifierForRecord(const RecordDataModel& record) {
  const int t = record.msgType();
  std::string kind = std::string(kReuseIdentifierPrefix) + "_" + std::to_string(t) + "_" + std::to_string(record.msgDirection());
  if (t == 2) {
    auto p = bubbleCellParam<MessageShareTextOrImageDataModel>(record);
    // The same test makes layoutText choose the larger font, so limited and plain texts do not
    // share cells.
    if (p && p->effectiveDuration() > 0) kind += "_limited";
  } else if (t == 6) {
    // A card's variants place and style their parts differently.
    auto news = bubbleCellParam<MessageNewsDataModel>(record);
    if (news)
      kind += "_" + std::to_string(news->model()) + (news->todoNotify() ? "_todo_" + record.todoStatus() : std::string());
  } else if (t == 8) {
    auto file = bubbleCellParam<MessageFileDataModel>(record);
    // A photo sent as a file is laid out by setupPicture and shows none of the file views, hence
    // its own cells.
    if (file && JXFileUtils::isPhotoExt(file->ext())) kind += "_photo";
  }
  return kind;
}

// Makes the views that any row may need. Text, voice and thumbnail are children of bubbleImage_
// and use its coordinates; the unread dot, failure button, spinner, ring and source line stand
// outside the bubble, so they are children of the content view and use the cell's. Order of adding
// is order of stacking.
void BubbleTableViewCell::buildViews() {
  using namespace platform::ui;
  auto self = selfAs<BubbleTableViewCell>();
  setSelectionStyle(TableViewCellSelectionStyle::None);
  const auto& content = contentView();

  headerLabel_ = BubbleTitleLabel::initWithFrame({0, 21, 320, 12});
  headerLabel_->setBackgroundColor(Color::clearColor());
  content->addSubview(headerLabel_);

  headerView_ = JXPersonHeaderView::initWithFrame({0, 0, 39, 54});
  headerView_->setDelegate(self);
  content->addSubview(headerView_);

  bubbleImage_ = BubbleImageView::initWithFrame({});
  // Taps on the bubble and on the controls inside it need this, since image views commonly ignore
  // touches until interaction is enabled.
  bubbleImage_->setUserInteractionEnabled(true);
  bubbleImage_->setForwardDelegate(self);
  bubbleImage_->setCell(self);
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(self, &BubbleTableViewCell::bubbleBtnTapPressed, "bubbleBtnTapPressed:");
  bubbleImage_->addGestureRecognizer(tap);
  content->addSubview(bubbleImage_);

  contentLabel_ = LinkLabel::initWithFrame({});
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setDelegate(self);
  contentLabel_->setFont(Font::systemFontOfSize(16));
  contentLabel_->setTextColor(bubbleCellRgb(46, 52, 61));
  bubbleImage_->addSubview(contentLabel_);

  textContentLabel_ = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({}, 0xF6);
  textContentLabel_->setDelegate(self);
  textContentLabel_->setFont(Font::systemFontOfSize(16));
  textContentLabel_->setTextColor(bubbleCellRgb(46, 52, 61));
  bubbleImage_->addSubview(textContentLabel_);

  voiceView_ = BubbleVoiceView::init();
  voiceView_->setHidden(true);
  bubbleImage_->addSubview(voiceView_);

  thumbnailImageView_ = ImageView::initWithFrame({});
  thumbnailImageView_->setContentMode(ContentMode::ScaleAspectFit);
  thumbnailImageView_->setHidden(true);
  thumbnailImageView_->setUserInteractionEnabled(true);
  bubbleImage_->addSubview(thumbnailImageView_);

  redDotImageView_ = ImageView::initWithImage(JXImageUtil::chatUnreadVoiceImage());
  // A missing image would leave the view without a size, and setupInternalData takes the dot's
  // size from its bounds; the 8 by 8 frame keeps its place reserved.
  if (redDotImageView_->bounds().size.width <= 0) redDotImageView_->setFrame({0, 0, 8, 8});
  redDotImageView_->setHidden(true);
  content->addSubview(redDotImageView_);

  sendFailueButton_ = Button::buttonWithType(ButtonType::Custom);
  // Only the centre of this button is moved later, so the size given here is final. The same holds
  // for the ring below.
  sendFailueButton_->setFrame({0, 0, 24, 24});
  sendFailueButton_->setBackgroundImageForState(JXImageUtil::chatSendFailueImage(), kControlStateNormal);
  sendFailueButton_->setHidden(true);
  content->addSubview(sendFailueButton_);

  activityIndicatorView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  content->addSubview(activityIndicatorView_);

  // The countdown ring of a time-limited text stands here.
  roundProgressView_ = JXRoundProgressView::initWithFrame({0, 0, 51, 51});
  roundProgressView_->setHidden(true);
  content->addSubview(roundProgressView_);

  shareSourceAppLabel_ = bubbleCellLabel(10, bubbleCellRgb(181, 181, 181));
  content->addSubview(shareSourceAppLabel_);

  installMessageActions();
}

// The views of a kind that only some messages show (attachments' buttons,
// news cards, shared links, files) are made when the cell first shows such
// a message: most cells show texts, and a card alone is some thirty views.
// Each goes where it stood among the cell's other views.
void BubbleTableViewCell::makeViewsOfKind(int type) {
  // One view of each group stands for the whole group, because a group is made in a single call;
  // this keeps repeated layouts from adding views twice. The call has to come before the type's
  // layout, which uses these pointers without testing them.
  if (type == 5 && !actionButton1_) makeAttachmentButtons();
  else if (type == 6 && !newsview_) makeCardViews();
  else if (type == 7 && !shareBackgroundView_) makeLinkViews();
  else if (type == 8 && !fileBackgroundView_) makeFileViews();
}

std::shared_ptr<platform::ui::View> BubbleTableViewCell::whiteBackgroundUnderText() {
  auto v = platform::ui::View::initWithFrame({});
  v->setBackgroundColor(Color::whiteColor());
  // Placed just below the text label, the white area covers the bubble's picture but not the
  // words. Views added to the bubble afterwards lie above it as well.
  bubbleImage_->insertSubviewBelowSubview(v, contentLabel_);
  return v;
}

void BubbleTableViewCell::makeAttachmentButtons() {
  using namespace platform::ui;
  auto self = selfAs<BubbleTableViewCell>();
  // Makes one attachment button at its final size of 290 by 31; layoutAttachment later changes
  // only its position. The left image inset of 264 pushes the arrow towards the right edge while
  // the title stays left. The tag equals the index of the attachment whose name the button shows.
  auto makeAttachButton = [&](int tag, double rightInset) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({0, 0, 290, 31});
    // A single coloured pixel is stretched over the button, which gives a plain background colour
    // for each state.
    b->setBackgroundImageForState(Image::imageWithColorSize(bubbleCellRgb(240, 240, 240), {1, 1}, 1), kControlStateNormal);
    b->setBackgroundImageForState(Image::imageWithColorSize(bubbleCellRgb(229, 229, 229), {1, 1}, 1), kControlStateHighlighted);
    b->layer()->setBorderWidth(0.5);
    b->layer()->setBorderColor(bubbleCellRgb(207, 207, 207));
    b->setTitleColorForState(bubbleCellRgb(122, 122, 122), kControlStateNormal);
    b->setTitleColorForState(bubbleCellRgb(122, 122, 122), kControlStateHighlighted);
    b->titleLabel()->setFont(Font::systemFontOfSize(14));
    b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    b->setImageForState(JXImageUtil::cellAccessoryDisclosureIndicatorImageWithState(0), kControlStateNormal);
    b->setImageForState(JXImageUtil::cellAccessoryDisclosureIndicatorImageWithState(1), kControlStateHighlighted);
    b->setImageEdgeInsets({0, 264, 0, rightInset});
    b->setTag(tag);
    bubbleImage_->addSubview(b);
    return b;
  };
  actionButton1_ = makeAttachButton(0, 9);
  actionButton2_ = makeAttachButton(1, 0);
  for (const auto& b : {actionButton1_, actionButton2_})
    b->addTargetActionForControlEvents(self, &BubbleTableViewCell::actionBtnPressed, kControlEventTouchUpInside,
                                       "actionBtnPressed:");
}

// Builds the article card. Its parts lie in newsview_, except for the dark strip backview_, which
// is a child of the picture and so is placed in the picture's coordinates. newsbtn_ is added after
// the texts and the picture and later covers the card, so it receives the taps; the event buttons
// come after it to stay reachable.
void BubbleTableViewCell::makeCardViews() {
  using namespace platform::ui;
  auto self = selfAs<BubbleTableViewCell>();
  newsview_ = ImageView::initWithFrame({});
  newsview_->setBackgroundColor(Color::clearColor());
  // Under the source line, as when every cell had a card.
  contentView()->insertSubviewBelowSubview(newsview_, shareSourceAppLabel_);
  newsimage_ = JXNewsImage::init();
  newsview_->addSubview(newsimage_);
  line1_ = View::initWithFrame({});
  newsview_->addSubview(line1_);
  backview_ = View::initWithFrame({});
  backview_->setBackgroundColor(Color::blackColor());
  backview_->setAlpha(0.5);
  newsimage_->addSubview(backview_);
  newsbackview_ = View::initWithFrame({});
  newsbackview_->setBackgroundColor(Color::orangeColor());
  newsview_->addSubview(newsbackview_);
  newstitle_ = bubbleCellLabel(15, bubbleCellRgb(32, 32, 32));
  newsview_->addSubview(newstitle_);
  newscontent_ = bubbleCellLabel(13, bubbleCellRgb(77, 77, 77));
  newsview_->addSubview(newscontent_);
  newsdate_ = bubbleCellLabel(12, bubbleCellRgb(32, 32, 32));
  newsview_->addSubview(newsdate_);
  cny_ = bubbleCellLabel(15, bubbleCellRgb(32, 32, 32));
  newsview_->addSubview(cny_);
  // Makes one line of details: a container, returned to the caller, with a label inside it, stored
  // through the reference. Both need a frame, since the label is placed relative to its container.
  // If the pattern picture is absent the line just has no background.
  auto makeDetailLine = [&](std::shared_ptr<Label>& text) {
    auto v = View::initWithFrame({});
    if (auto pattern = JXImageUtil::imageNamed("mzw")) v->setBackgroundColor(Color::colorWithPatternImage(pattern));
    text = bubbleCellLabel(12, bubbleCellRgb(109, 109, 109));
    v->addSubview(text);
    newsview_->addSubview(v);
    return v;
  };
  businessview_ = makeDetailLine(buscontent_);
  collectview_ = makeDetailLine(collectcontent_);
  payview_ = makeDetailLine(paycontent_);
  opinionview_ = ImageView::initWithFrame({});
  newsview_->addSubview(opinionview_);
  user_ = bubbleCellLabel(12, bubbleCellRgb(32, 32, 32));
  newsview_->addSubview(user_);
  arrowView_ = ImageView::initWithImage(JXImageUtil::imageNamed("profile_edit_narrow_v3"));
  arrowView_->setContentMode(ContentMode::ScaleAspectFit);
  arrowView_->setHidden(true);
  newsview_->addSubview(arrowView_);
  newsbtn_ = QZBubbleCellNewButton::button();
  // The first article has index 0, and newsclick uses the tag as that index.
  newsbtn_->setTag(0);
  newsbtn_->addTargetActionForControlEvents(self, &BubbleTableViewCell::newsclick, kControlEventTouchUpInside, "newsclick:");
  newsview_->addSubview(newsbtn_);
  eventLine_ = View::initWithFrame({});
  eventLine_->setBackgroundColor(bubbleCellRgb(122, 122, 122));
  newsview_->addSubview(eventLine_);
  for (int i = 0; i < 3; ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    // eventClick reads this tag as the index into the buttons of the first article.
    b->setTag(i);
    b->setTitleColorForState(bubbleCellRgb(122, 122, 122), kControlStateNormal);
    b->setTitleColorForState(bubbleCellRgb(122, 122, 122), kControlStateHighlighted);
    b->titleLabel()->setFont(Font::systemFontOfSize(14));
    b->addTargetActionForControlEvents(self, &BubbleTableViewCell::eventClick, kControlEventTouchUpInside, "eventClick:");
    newsview_->addSubview(b);
    eventButtons_[static_cast<size_t>(i)] = b;
  }
}

// Makes the link's views in stacking order: white ground, title, thumbnail. The thumbnail's frame
// is provisional, as layoutLink picks 55 or 48 points depending on whether the link has a title of
// its own.
void BubbleTableViewCell::makeLinkViews() {
  using platform::ui::ImageView;
  shareBackgroundView_ = whiteBackgroundUnderText();
  shareTitleLabel_ = bubbleCellLabel(14, bubbleCellRgb(32, 32, 32));
  shareTitleLabel_->setNumberOfLines(2);
  bubbleImage_->addSubview(shareTitleLabel_);
  shareThumbImageView_ = ImageView::initWithFrame({0, 0, 55, 55});
  bubbleImage_->addSubview(shareThumbImageView_);
}

void BubbleTableViewCell::makeFileViews() {
  using namespace platform::ui;
  auto self = selfAs<BubbleTableViewCell>();
  fileBackgroundView_ = whiteBackgroundUnderText();
  fileSize_ = bubbleCellLabel(10, bubbleCellRgb(77, 77, 77));
  fileSize_->setFont(Font::fontWithNameSize("Arial", 10));
  // Size and button begin hidden; setUIComponentHidden reveals them only for files that are not
  // photos.
  fileSize_->setHidden(true);
  bubbleImage_->addSubview(fileSize_);
  fileButton_ = Button::buttonWithType(ButtonType::Custom);
  fileButton_->setHidden(true);
  // The tap is caught by a recognizer on the button, which setupFileData stretches over the whole
  // bubble.
  auto fileTap = TapGestureRecognizer::init();
  fileTap->addTargetAction(self, &BubbleTableViewCell::fileButtonClick, "fileButtonClick:");
  fileButton_->addGestureRecognizer(fileTap);
  bubbleImage_->addSubview(fileButton_);
}

// Two changes are told apart. New data is always taken over, but the voice state is dropped only
// when the record object differs, so refreshed data for the same record keeps a decoded or playing
// voice. Layout runs in either case, so passing the same data again redraws the row.
void BubbleTableViewCell::setDataInternal(std::shared_ptr<BubbleDataInternal> data) {
  if (data != dataInternal_) {
    dataInternal_ = std::move(data);
    bubbleImage_->setRecord(dataInternal_ ? dataInternal_->record : nullptr);
  }
  const RecordDataModel* shown = dataInternal_ && dataInternal_->record ? dataInternal_->record.get() : nullptr;
  if (shown != playRecord_) {
    // Another message in this cell: nothing of the last one's voice stays.
    playRecord_ = shown;
    playData_.reset();
    // A new string object for each change of message: a decode begun for the last one holds the
    // old pointer, and play then discards its result.
    playIdentifier_ = shown ? std::make_shared<const std::string>(shown->msgId()) : nullptr;
    fetchRecord_.reset();
    bubbleImage_->setHighlighted(false);
    auto player = PUXAudioPlayer::sharedAudioPlayer();
    // True only if the player is playing, for this very cell, the message now shown. Holding the
    // cell is not enough, because a reused cell may already show something else.
    const bool playingHere = player->currentCell().get() == this && player->isPlaying() && player->playerIdentifier() &&
                             shown && *player->playerIdentifier() == shown->msgId();
    if (playingHere) {
      // The player's own pointer replaces the one just made, so that later comparisons by address
      // see one and the same identifier. The animation is resumed to match the sound.
      playIdentifier_ = player->playerIdentifier();
      voiceView_->startAnimations();
    } else if (voiceView_->isAnimation()) {
      voiceView_->stopAnimations();
    }
  }
  setupInternalData();
}

void BubbleTableViewCell::setFrame(const Rect& frame) {
  // The old width must be read before the base class changes it. A frame that arrives before the
  // views exist is harmless to the layout, since setupInternalData returns while headerLabel_ is
  // null.
  const double width = bounds().size.width;
  TableViewCell::setFrame(frame);
  // The layout reads the cell's width only: the table moving the cell or
  // giving it its row's height changes none of it.
  if (frame.size.width != width) setupInternalData();
}

void BubbleTableViewCell::setChatViewController(const std::shared_ptr<JXChatViewController>& chat) {
  chatViewController_ = chat;
  if (headerView_) headerView_->setLongPressdelegate(chat);
}

void BubbleTableViewCell::setMsgDeleteDelegate(std::weak_ptr<BubbleImageViewDelegate> d) {
  msgDeleteDelegate_ = d;
  bubbleImage_->setDelegate(std::move(d));
}

// The header label ends at 33, so content below it begins at 46; without a header a margin of 10
// is enough. Cards do not use this value, layoutCard has its own offsets.
double BubbleTableViewCell::topOffset() const { return dataInternal_ && dataInternal_->header ? 46 : 10; }

// Direction 0 is a received message, and any other value counts as sent and goes to the right
// side. When there is data it must carry a record; setupInternalData checks that before the
// layouts ask.
bool BubbleTableViewCell::isSent() const { return dataInternal_ && dataInternal_->record->msgDirection() != 0; }

std::shared_ptr<MessageNewsDataModel> BubbleTableViewCell::newsParam() const {
  return dataInternal_ ? bubbleCellParam<MessageNewsDataModel>(*dataInternal_->record) : nullptr;
}

// Sets the starting visibility for a type. Parts whose display depends on content, such as
// attachment and event buttons, are hidden first and shown again by the layouts, so this has to
// run before them; running it afterwards would hide what they revealed.
void BubbleTableViewCell::setUIComponentHidden(const RecordDataModel& record) {
  const int t = record.msgType();
  // A kind's views that were never made have nothing to hide.
  auto hide = [](const auto& v, bool hidden) {
    if (v) v->setHidden(hidden);
  };
  // Types 2, 4 and 6 show their content elsewhere: type 2 in the expression label, type 4 in the
  // thumbnail and type 6 in the card's own labels.
  contentLabel_->setHidden(t == 2 || t == 4 || t == 6);
  textContentLabel_->setHidden(t != 2);
  thumbnailImageView_->setHidden(t != 4 && t != 8);
  hide(actionButton1_, true);
  hide(actionButton2_, true);
  for (const auto& b : eventButtons_) hide(b, true);
  hide(eventLine_, true);
  roundProgressView_->setHidden(true);
  for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{newsimage_, newstitle_, newsdate_, user_,
                                                                               newscontent_, newsview_})
    hide(v, t != 6);
  for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{shareBackgroundView_, shareTitleLabel_,
                                                                               shareThumbImageView_})
    hide(v, t != 7);
  // This is the first of several decisions about the source line. Links show it, texts and
  // pictures show it only with a source name, and files settle it at the end of the method,
  // overriding what was set here.
  shareSourceAppLabel_->setHidden(t != 7);
  if (t == 2 || t == 4) {
    auto p = bubbleCellParam<MessageShareTextOrImageDataModel>(record);
    shareSourceAppLabel_->setHidden(!p || p->appName().empty());
  }
  if (t == 2) {
    auto p = bubbleCellParam<MessageShareTextOrImageDataModel>(record);
    roundProgressView_->setHidden(!p || p->effectiveDuration() == 0);
  }
  auto file = bubbleCellParam<MessageFileDataModel>(record);
  // A photo file uses the picture layout, so the file views stay hidden. A file message without
  // parameters still counts as a file and is drawn from an empty model by setupFileData.
  const bool fileHidden = t != 8 || (file && JXFileUtils::isPhotoExt(file->ext()));
  hide(fileBackgroundView_, fileHidden);
  hide(fileSize_, fileHidden);
  hide(fileButton_, fileHidden);
  if (t == 8) shareSourceAppLabel_->setHidden(fileHidden || !file || file->appName().empty());
}

// Redraws the whole row from the current data and may be called as often as needed. Each step
// relies on an earlier one: bubbles are placed against the avatar's frame, layouts start from the
// visibility set before them, and the voice and send marks are placed against the finished bubble.
// Nothing happens without a record or before the views are built.
void BubbleTableViewCell::setupInternalData() {
  if (!dataInternal_ || !dataInternal_->record || !headerLabel_) return;
  const RecordDataModel& record = *dataInternal_->record;
  const double screenWidth = platform::ui::Screen::mainScreen().bounds().size.width;
  const double top = topOffset();
  const bool sent = isSent();

  // 1. Time header.
  if (!dataInternal_->header) {
    headerLabel_->setHidden(true);
    headerLabel_->setText("");
  } else {
    headerLabel_->setHidden(false);
    headerLabel_->setText(*dataInternal_->header);
    // Groups of this type get a blue heading at the left in place of the centred line of the other
    // groups.
    if (dataInternal_->group && dataInternal_->group->groupType() == GroupDataModel::kNoTodo) {
      headerLabel_->setBHideLines(true);
      headerLabel_->setTextColor(bubbleCellRgb(0, 108, 255));
      headerLabel_->setFont(Font::systemFontOfSize(16));
      headerLabel_->setFrame({15, 2, 200, 24});
    } else {
      headerLabel_->setBHideLines(false);
      headerLabel_->setTextColor(bubbleCellRgb(146, 156, 165));
      headerLabel_->setFont(Font::systemFontOfSize(13));
      Size text = platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(*dataInternal_->header, Font::systemFontOfSize(13),
                                                                           {240, 1e6}, platform::ui::LineBreakMode::WordWrap);
      // The label is wider than its text by 76 and centred on the screen. A text 100 wide gives a
      // label of 176, which starts at 72 on a screen 320 wide.
      const double width = text.width + 76;
      headerLabel_->setFrame({(screenWidth - width) / 2, 21, width, 12});
    }
  }

  // 2. Avatar.
  const int t = record.msgType();
  // These four types use the full width or the centre of the row and show no sender.
  const bool avatarHidden = t == 0 || t == 1 || t == 5 || t == 6;
  headerView_->setHidden(avatarHidden);
  if (!avatarHidden) {
    auto person = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(record.fromUserId());
    if (!person) {
      // A colleague not in the contacts yet is known from the conversation.
      if (auto chat = chatViewController(); chat && chat->group())
        for (const auto& member : chat->group()->participant())
          if (member && member->personId() == record.fromUserId()) person = member;
    }
    headerView_->setPerson(person);
    // A reused cell keeps no name of the message it showed before.
    if (!record.nickname().empty()) headerView_->personNameLabel()->setText(record.nickname());
    else if (!person) headerView_->personNameLabel()->setText("");
    headerView_->personNameLabel()->setHidden(dataInternal_->personNameLabelHidden);
    // A sent message has its avatar 10 from the right edge: on a screen 320 wide it starts at 271.
    // The height is 54 with the name under the picture and 39 without. The layouts below read this
    // frame.
    headerView_->setFrame({sent ? screenWidth - 10 - 39 : 10, top, 39, dataInternal_->personNameLabelHidden ? 39.0 : 54.0});
  }

  // 3. Visibility, 4. the type's layout.
  makeViewsOfKind(t);
  // Has to follow makeViewsOfKind, so that newly made views are covered, and precede the layouts,
  // because several of them ask whether the source line or the ring is hidden before placing it.
  setUIComponentHidden(record);
  // Types without a case, texts among them, are laid out as text. The methods for pictures and
  // files work out the top offset themselves, and the card uses its own.
  switch (t) {
    case 0: layoutTip(top); break;
    case 3: layoutVoice(top); break;
    case 4: setupPicture(); break;
    case 5: layoutAttachment(top); break;
    case 6: layoutCard(); break;
    case 7: layoutLink(top); break;
    case 8: setupFileData(); break;
    default: layoutText(top); break;
  }

  // 5. Voice extras.
  const Rect bubble = bubbleImage_->frame();
  if (t == 3) {
    voiceView_->setHidden(false);
    voiceView_->setMessageDirection(record.msgDirection());
    const Size own = voiceView_->bounds().size;
    // The symbol keeps its own size, sits in the middle of the height and stays 12 from the
    // bubble's edge on the avatar's side. In a sent bubble 100 wide, a symbol 20 wide starts at
    // 68.
    voiceView_->setFrame({sent ? bubble.size.width - 12 - own.width : 12, (bubble.size.height - own.height) / 2, own.width,
                          own.height});
    const Size dot = redDotImageView_->bounds().size;
    // The dot stands 8 outside the bubble, on the side away from the avatar, level with the
    // bubble's top.
    redDotImageView_->setFrame({sent ? bubble.origin.x - dot.width - 8 : bubbleCellRight(bubble) + 8, top, dot.width, dot.height});
    // Not yet listened to: the user's own voice was heard as it was recorded,
    // whatever status the copy that comes back from the server carries.
    redDotImageView_->setHidden(sent || record.status() != 0);
  } else {
    voiceView_->setHidden(true);
    redDotImageView_->setHidden(true);
  }

  // 6. Send state.
  const double midY = bubble.origin.y + bubble.size.height / 2;
  // Failure button and spinner share one place, 8 outside the bubble at half its height. For a
  // sent bubble starting at 100, the button of 24 gets its centre at 80 and so ends at 92.
  for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{sendFailueButton_, activityIndicatorView_}) {
    const double half = v->bounds().size.width / 2;
    v->setCenter({sent ? bubble.origin.x - half - 8 : bubbleCellRight(bubble) + half + 8, midY});
  }
  if (record.msgRequestState() == RecordDataModel::kRequestInProgress) {
    activityIndicatorView_->setHidden(false);
    activityIndicatorView_->startAnimating();
  } else {
    activityIndicatorView_->stopAnimating();
    activityIndicatorView_->setHidden(true);
  }
  // Shown for a failed request, and also for play type 1, which play sets when a voice that did
  // arrive could not be decoded.
  sendFailueButton_->setHidden(!(record.msgRequestState() == RecordDataModel::kRequestFailed || record.msgPlayType() == 1));
}

// Puts the bubble 3 points from the avatar, so the avatar's frame must already be set. On a screen
// 320 wide a received bubble starts at 52, and a sent one 100 wide starts at 168 and ends 3 before
// the avatar at 271.
void BubbleTableViewCell::placeBubbleBesideAvatar(double top) {
  const Size s = dataInternal_->bubbleLabelSize;
  const Rect avatar = headerView_->frame();
  bubbleImage_->setFrame({isSent() ? avatar.origin.x - s.width - 3 : bubbleCellRight(avatar) + 3, top, s.width, s.height});
}

// Centres the notice in the cell's own width and removes both bubble pictures, so only the text
// shows. The frame still matters, as the send marks are placed against it.
void BubbleTableViewCell::layoutTip(double top) {
  const Size s = dataInternal_->bubbleLabelSize;
  bubbleImage_->setFrame({(bounds().size.width - s.width) / 2, top, s.width, s.height});
  bubbleImage_->setImage(nullptr);
  bubbleImage_->setHighlightedImage(nullptr);
  contentLabel_->setFont(Font::systemFontOfSize(12));
  contentLabel_->setTextColor(Color::blackColor());
  contentLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  contentLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setText(dataInternal_->record->content());
  contentLabel_->setFrame(dataInternal_->contentLabelFrame);
}

// Draws texts, and also any type that has no layout of its own. The source line and the ring are
// placed only if setUIComponentHidden left them visible.
void BubbleTableViewCell::layoutText(double top) {
  const RecordDataModel& record = *dataInternal_->record;
  auto p = bubbleCellParam<MessageShareTextOrImageDataModel>(record);
  // A time-limited text is drawn at size 20 instead of 17. The test is the one
  // reuseIdentifierForRecord uses, and the two must agree, or a cell would be shared between both
  // looks.
  const bool limited = record.msgType() == 2 && p && p->effectiveDuration() > 0;
  placeBubbleBesideAvatar(top);
  bubbleImage_->setImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 0));
  textContentLabel_->setFont(Font::systemFontOfSize(limited ? 20 : 17));
  textContentLabel_->setTextColor(Color::blackColor());
  textContentLabel_->setTextAlignment(0);
  textContentLabel_->setHighlightText(highlightText);
  textContentLabel_->setFrame(dataInternal_->contentLabelFrame);
  textContentLabel_->setText(record.content());
  const Rect bubble = bubbleImage_->frame();
  const bool sent = isSent();
  if (!shareSourceAppLabel_->isHidden() && p) {
    // The line lies 5 below the bubble and is as wide as the bubble. Its coordinates are the
    // cell's, which is why the bubble's origin is added.
    shareSourceAppLabel_->setFrame({bubble.origin.x, top + bubble.size.height + 5, bubble.size.width, 10});
    shareSourceAppLabel_->setText(platform::format(kSourceFormat, {p->appName()}));
    shareSourceAppLabel_->setTextAlignment(sent ? platform::ui::TextAlignment::Left : platform::ui::TextAlignment::Right);
  }
  if (!roundProgressView_->isHidden()) {
    // Only the centre is moved, so the ring keeps its size. It stands where the send marks stand,
    // 8 outside the bubble on the side away from the avatar.
    const double half = roundProgressView_->bounds().size.width / 2;
    roundProgressView_->setCenter({sent ? bubble.origin.x - half - 8 : bubbleCellRight(bubble) + half + 8,
                                   bubble.origin.y + bubble.size.height / 2});
  }
  setupCountdown(record, sent);
}

// Shows the length as a number followed by a double quote, so a length of 5 reads 5". The text is
// aligned to the side opposite the sound symbol, which setupInternalData adds afterwards on the
// avatar's side.
void BubbleTableViewCell::layoutVoice(double top) {
  const RecordDataModel& record = *dataInternal_->record;
  placeBubbleBesideAvatar(top);
  bubbleImage_->setImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 0));
  bubbleImage_->setHighlightedImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 1));
  contentLabel_->setFont(Font::systemFontOfSize(16));
  contentLabel_->setTextColor(Color::blackColor());
  contentLabel_->setTextAlignment(isSent() ? platform::ui::TextAlignment::Left : platform::ui::TextAlignment::Right);
  contentLabel_->setText(std::to_string(record.msgLen()) + "\"");
  contentLabel_->setFrame(dataInternal_->contentLabelFrame);
}

// Works from top to bottom: the text gets its final height first, because the first button is
// placed under the text and the second under the first.
void BubbleTableViewCell::layoutAttachment(double top) {
  const RecordDataModel& record = *dataInternal_->record;
  const Size s = dataInternal_->bubbleLabelSize;
  bubbleImage_->setFrame({15, top, s.width, s.height});
  bubbleImage_->setImage(JXImageUtil::chatNotificationDialogBackgroundImage());
  bubbleImage_->setHighlightedImage(JXImageUtil::chatNotificationDialogBackgroundImage());
  contentLabel_->setFont(Font::systemFontOfSize(17));
  contentLabel_->setTextColor(bubbleCellRgb(77, 77, 77));
  contentLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  contentLabel_->setText(record.content());
  Rect frame = dataInternal_->contentLabelFrame;
  // Extended at the bottom to fit its text.
  const Size fits = contentLabel_->sizeThatFits({frame.size.width, 1e6});
  // The frame only grows: a label planned at 40 high whose text needs 55 becomes 55, while one
  // that needs 30 stays at 40. The buttons below move with it.
  frame.size.height = std::max(frame.size.height, fits.height);
  contentLabel_->setFrame(frame);
  auto attach = bubbleCellParam<MessageAttachDataModel>(record);
  // Only one or two attachments give buttons; none, or more than two, leave both hidden. An empty
  // entry in the list yields a button without a title.
  const size_t n = attach ? attach->attach().size() : 0;
  auto titleOf = [&](size_t i) { return attach->attach()[i] ? attach->attach()[i]->name() : std::string(); };
  if (n == 1 || n == 2) {
    actionButton1_->setHidden(false);
    actionButton1_->setTitleForState(titleOf(0), platform::ui::kControlStateNormal);
    actionButton2_->setHidden(n != 2);
    if (n == 2) actionButton2_->setTitleForState(titleOf(1), platform::ui::kControlStateNormal);
  } else {
    actionButton1_->setHidden(true);
    actionButton2_->setHidden(true);
  }
  const Rect b1 = actionButton1_->frame();
  actionButton1_->setFrame({0, bubbleCellBottom(frame) + 10, b1.size.width, b1.size.height});
  const Rect placed = actionButton1_->frame();
  // The second button overlaps the first by one point, so the borders meet without a gap. With the
  // text ending at 60, the first runs from 70 to 101 and the second starts at 100. Both are placed
  // even while hidden.
  actionButton2_->setFrame({0, bubbleCellBottom(placed) - 1, actionButton2_->frame().size.width, actionButton2_->frame().size.height});
}

// Draws a link in one of two forms. With a title of its own it shows the title above, and a larger
// thumbnail beside up to four small lines of content; otherwise it shows only the content, in two
// larger lines. Missing parameters count as empty texts.
void BubbleTableViewCell::layoutLink(double top) {
  const RecordDataModel& record = *dataInternal_->record;
  auto p = bubbleCellParam<MessageShareNewsDataModel>(record);
  const bool sent = isSent();
  placeBubbleBesideAvatar(top);
  bubbleImage_->setImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 0));
  bubbleImage_->setHighlightedImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 1));
  const double w = bubbleImage_->frame().size.width, h = bubbleImage_->frame().size.height;
  const Rect bubble = bubbleImage_->frame();
  // The white area leaves 8 points free on the avatar's side and 2 on the other, so the bubble's
  // shape stays visible around it.
  shareBackgroundView_->setFrame({sent ? 2.0 : 8.0, 2, w - 10, h - 4});
  shareSourceAppLabel_->setHidden(false);
  shareSourceAppLabel_->setFrame({bubble.origin.x, top + h + 5, w, 10});
  // A link's line stays, but without a source name it reads nothing rather
  // than "来自:" before an empty place.
  const std::string appName = p ? p->appName() : std::string();
  shareSourceAppLabel_->setText(appName.empty() ? std::string() : platform::format(kSourceFormat, {appName}));
  shareSourceAppLabel_->setTextAlignment(sent ? platform::ui::TextAlignment::Left : platform::ui::TextAlignment::Right);
  const std::string title = p ? p->title() : "", content = p ? p->content() : "";
  std::optional<platform::URL> thumb;
  // With no address the optional stays empty and the placeholder picture is what the row has to
  // show.
  if (p && !p->thumbUrl().empty()) thumb = platform::URL::URLWithString(p->thumbUrl());
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(shareThumbImageView_, thumb,
                                                                 JXImageUtil::cellThumbnailImageWithType(2),
                                                                 ImageScaleOptionFull);
  contentLabel_->setText(content);
  contentLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  contentLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  // A title equal to the content would print the same words twice, so it counts as no title.
  // bubbleBtnTapPressed applies the same rule when it names the page it opens.
  if (!title.empty() && title != content) {
    shareTitleLabel_->setHidden(false);
    shareTitleLabel_->setFrame({sent ? 10.0 : 14.0, 4, w - 20, 25});
    shareTitleLabel_->setText(title);
    shareThumbImageView_->setFrame({sent ? 10.0 : 12.0, 39, 55, 55});
    contentLabel_->setFont(Font::systemFontOfSize(12));
    contentLabel_->setTextColor(bubbleCellRgb(77, 77, 77));
    contentLabel_->setNumberOfLines(4);
    const Rect thumbFrame = shareThumbImageView_->frame();
    // The text takes what the thumbnail leaves of the title's width. In a sent bubble 220 wide the
    // title has 200, so the text starts at 75 with a width of 135 and ends at 210, level with the
    // title.
    contentLabel_->setFrame({bubbleCellRight(thumbFrame) + 10, 39, shareTitleLabel_->frame().size.width - (thumbFrame.size.width + 10),
                             thumbFrame.size.height});
  } else {
    shareTitleLabel_->setHidden(true);
    shareThumbImageView_->setFrame({10, 10, 48, 48});
    contentLabel_->setFont(Font::systemFontOfSize(14));
    contentLabel_->setTextColor(bubbleCellRgb(32, 32, 32));
    contentLabel_->setNumberOfLines(2);
    const double x = bubbleCellRight(shareThumbImageView_->frame()) + 10;
    // The thumbnail ends at 58, so x is 68. In a bubble 220 wide the text gets 134 and ends 18
    // before the edge.
    contentLabel_->setFrame({x, 15, w - 18 - x, shareThumbImageView_->frame().size.height});
  }
}

// ---- cards ----

void BubbleTableViewCell::layoutCard() {
  const double W = platform::ui::Screen::mainScreen().bounds().size.width, H = dataInternal_->cellHeight;
  auto news = newsParam();
  const auto list = news ? news->newslist() : std::vector<std::shared_ptr<MessageNewsEachDataModel>>{};
  const bool todo = news && news->model() == 1 && news->todoNotify();
  newsview_->setUserInteractionEnabled(true);
  newsview_->setBackgroundColor(Color::clearColor());
  // With a header the card starts at 36 and ends 10 above the bottom of the cell: a cell 200 high
  // gives a card of 154. A to-do card without a header fills the whole cell on white, and other
  // cards keep the side margins. The order of the tests matters, since a to-do card with a header
  // takes the first branch.
  if (dataInternal_->header && !list.empty()) newsview_->setFrame({13.5, 36, W - 27, H - 46});
  else if (todo) {
    newsview_->setFrame({0, 0, W, H});
    newsview_->setBackgroundColor(Color::whiteColor());
  } else newsview_->setFrame({13.5, 0, W - 27, H - 10});
  const Rect card = newsview_->frame();
  // The bubble has no picture here but still follows the card, one point inside it, because
  // setupInternalData places the send marks against its frame.
  bubbleImage_->setFrame({card.origin.x + 1, card.origin.y + 1, card.size.width - 2, card.size.height - 2});
  bubbleImage_->setImage(nullptr);
  bubbleImage_->setHighlightedImage(nullptr);
  newsview_->setImage(JXImageUtil::newsBackgroundImage());
  // Frame and background only unless the card has a first article.
  backview_->setHidden(true);
  newsbackview_->setHidden(true);
  newsbtn_->setHidden(true);
  arrowView_->setHidden(true);
  cny_->setHidden(true);
  businessview_->setHidden(true);
  payview_->setHidden(true);
  collectview_->setHidden(true);
  opinionview_->setHidden(true);
  line1_->setHidden(true);
  for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{newsimage_, newstitle_, newsdate_, user_, newscontent_})
    v->setHidden(true);
  bubbleImage_->setUserInteractionEnabled(true);
  if (!news || list.empty() || !list.front()) return;
  const MessageNewsEachDataModel& first = *list.front();
  newsbtn_->setHidden(false);
  const int model = news->model();
  // Model 3 is a list of articles. Model 2, or 4 with a header picture, is one article with its
  // picture. Model 1 that is no to-do, or 4 without a picture, is one article of text. A to-do of
  // model 1 has its own layout. For other models the button is hidden again, so an empty card
  // takes no taps.
  if (model == 3) layoutSeveralArticles(list);
  else if (model == 2 || (model == 4 && first.hasHeaderPicture())) layoutSingleArticle(first, true);
  else if ((model == 1 && !news->todoNotify()) || model == 4) layoutSingleArticle(first, false);
  else if (todo) layoutTodo(first);
  else newsbtn_->setHidden(true);
}

// Shows the first article large, with its title over the picture, and each further one as a row 74
// high below it. The list must not be empty and its first entry must be present, which layoutCard
// has checked.
void BubbleTableViewCell::layoutSeveralArticles(const std::vector<std::shared_ptr<MessageNewsEachDataModel>>& list) {
  const double W = platform::ui::Screen::mainScreen().bounds().size.width;
  const MessageNewsEachDataModel& first = *list.front();
  bubbleImage_->setUserInteractionEnabled(false);
  newscontent_->setHidden(true);
  newsbackview_->setHidden(false);
  backview_->setHidden(false);
  newsimage_->setHidden(false);
  newstitle_->setHidden(false);
  newsdate_->setHidden(false);
  newsimage_->setFrame({9, 9, 271, 130});
  newsimage_->setImagev(list.front());
  // These are the picture's coordinates: since the picture starts at 9, the strip begins at the
  // card's left edge and runs from 89 to 139, behind the title and date, whose frames are given in
  // the card's coordinates.
  backview_->setFrame({-9, 80, 310, 50});
  newstitle_->setFrame({15, 95, 270, 20});
  newstitle_->setText(first.title());
  newstitle_->setTextColor(Color::whiteColor());
  newsdate_->setFrame({15, 120, 270, 10});
  newsdate_->setText(first.date());
  newsdate_->setTextColor(Color::whiteColor());
  // Tall enough for the articles after the first: three articles give 148, a single one gives 0.
  newsbackview_->setFrame({9, 148, W - 20, 74.0 * static_cast<double>(list.size() - 1)});
  newsbackview_->setBackgroundColor(Color::clearColor());
  newsbtn_->setFrame({0, 0, newsview_->frame().size.width, 144});
  // newsbtn_ lives as long as the card, while this method runs at each layout; the flag makes the
  // preparation happen once. The row buttons below are new each time and are prepared each time.
  if (!newsbtnPressable_) {
    newsbtnPressable_ = true;
    makeArticleButton(*newsbtn_);
  }
  // The rows are built afresh at each layout, so the old ones have to go first or they would pile
  // up under the new ones.
  for (const auto& sub : newsbackview_->subviews()) sub->removeFromSuperview();
  auto self = selfAs<BubbleTableViewCell>();
  for (size_t i = 1; i < list.size(); ++i) {
    const double y = 74.0 * static_cast<double>(i - 1);
    // An empty article stands in for a missing entry, so the row keeps its place and the following
    // tags still match the list. newsclick ignores a tap on such a row.
    auto article = list[i] ? list[i] : MessageNewsEachDataModel::init();
    auto rule = platform::ui::View::initWithFrame({0, y, 271, 1});
    rule->setBackgroundColor(bubbleCellRgb(207, 207, 207));
    newsbackview_->addSubview(rule);
    auto title = bubbleCellLabel(15, Color::blackColor());
    title->setNumberOfLines(0);
    title->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
    title->setText(article->text());
    // A row with a named picture keeps the right side free for it, so the title is 190 wide
    // instead of 270; it ends at 195 and the picture starts at 198.
    if (!article->name().empty()) {
      auto picture = JXNewsImage::initWithFrame({198, y + 9, 73, 56});
      picture->setImagev(article);
      newsbackview_->addSubview(picture);
      title->setFrame({5, y + 5, 190, 40});
    } else {
      title->setFrame({5, y + 5, 270, 40});
    }
    newsbackview_->addSubview(title);
    auto date = bubbleCellLabel(13, Color::blackColor());
    date->setFrame({5, y + 49, 260, 10});
    date->setText(article->date());
    newsbackview_->addSubview(date);
    auto button = QZBubbleCellNewButton::button();
    button->setFrame({5, y, 260, 74});
    // The tag is the position in the full list, so the first row below the picture has 1; 0
    // belongs to newsbtn_.
    button->setTag(static_cast<int>(i));
    makeArticleButton(*button);
    button->addTargetActionForControlEvents(self, &BubbleTableViewCell::newsclick, platform::ui::kControlEventTouchUpInside,
                                            "newsclick:");
    newsbackview_->addSubview(button);
  }
}

// Draws one article, with or without the large picture. The text is placed before the event
// buttons, which are measured from its lower edge.
void BubbleTableViewCell::layoutSingleArticle(const MessageNewsEachDataModel& article, bool withPicture) {
  const double W = platform::ui::Screen::mainScreen().bounds().size.width;
  newstitle_->setHidden(false);
  newsdate_->setHidden(false);
  newscontent_->setHidden(false);
  newsimage_->setHidden(!withPicture);
  newstitle_->setTextColor(bubbleCellRgb(32, 32, 32));
  newsdate_->setTextColor(bubbleCellRgb(32, 32, 32));
  newstitle_->setFrame({9, 9, 270, 15});
  newstitle_->setText(article.title());
  newsdate_->setFrame({9, 31, 270, 10});
  newsdate_->setText(article.date());
  if (withPicture) {
    newsimage_->setFrame({9, 49, W - 49, 130});
    // The picture view takes the shared article, which the reference parameter cannot supply, so
    // it is fetched again from the list. layoutCard has already checked that the first entry
    // exists.
    newsimage_->setImagev(newsParam()->newslist().front());
  }
  // The picture runs from 49 to 179, so the text under it starts at 187; without a picture it
  // starts at 53. The height was measured beforehand and comes with the data.
  newscontent_->setFrame({9, withPicture ? 187.0 : 53.0, 270, dataInternal_->bubbleLabelSize.height});
  newscontent_->setNumberOfLines(0);
  newscontent_->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
  newscontent_->setText(article.text());
  newsbtn_->setFrame({0, 0, newsview_->frame().size.width, newsview_->frame().size.height});
  layoutEventButtons(article);
}

// Draws a to-do in one of three ways by its status. "undo" shows the system's icon, the text and
// up to four detail lines; "done" shows the icon, the text and a picture of the decision; any
// other status shows an ordinary article with title, date and text. In the first two, title, date
// and user come from the article's text and from the numbered fields.
void BubbleTableViewCell::layoutTodo(const MessageNewsEachDataModel& article) {
  const double W = platform::ui::Screen::mainScreen().bounds().size.width;
  const RecordDataModel& record = *dataInternal_->record;
  // An empty parameter object replaces a missing one, so the fields can be read below without a
  // test each time.
  const std::shared_ptr<MessageParamDataModel> R = record.param() ? record.param() : MessageParamDataModel::init();
  const std::string& S = record.todoStatus();
  const Rect card = newsview_->frame();
  newsbtn_->setFrame({0, 0, card.size.width, card.size.height});
  line1_->setHidden(false);
  line1_->setBackgroundColor(bubbleCellRgb(240, 240, 240));
  // Starts exactly where the card ends, so the line separates this row from the next.
  line1_->setFrame({0, card.size.height, W, 2});
  newsimage_->setHidden(false);
  newstitle_->setHidden(false);
  newsdate_->setHidden(false);
  newstitle_->setTextColor(bubbleCellRgb(32, 32, 32));
  newstitle_->setFont(Font::systemFontOfSize(16));
  newsdate_->setTextColor(bubbleCellRgb(109, 109, 109));
  auto systemIcon = JXImageUtil::imageNamed(bubbleCellSystemIcon(R->sysfrom()));
  if (S != "undo" && S != "done") {
    newsimage_->setFrame({10, 10, 40, 40});
    newsimage_->layer()->setCornerRadius(2);
    newsimage_->setImagev(newsParam()->newslist().front());
    const double X = bubbleCellRight(newsimage_->frame());
    newstitle_->setText(article.title());
    newstitle_->setFrame({X + 10, 15, 200, 15});
    newsdate_->setText(article.date());
    newsdate_->setFrame({X + 10, bubbleCellBottom(newstitle_->frame()) + 3, 200, 15});
    newscontent_->setHidden(false);
    newscontent_->setFont(Font::systemFontOfSize(14));
    newscontent_->setNumberOfLines(0);
    newscontent_->setTextAlignment(platform::ui::TextAlignment::Justified);
    newscontent_->setText(article.text());
    newscontent_->setFrame({X + 10, bubbleCellBottom(newsdate_->frame()) + 5, 200, dataInternal_->bubbleLabelSize.height});
  } else {
    const bool pending = S == "undo";
    newsimage_->setFrame(pending ? Rect{10, 10, 40, 40} : Rect{10, 13, 35, 35});
    newsimage_->layer()->setCornerRadius(2);
    if (!pending) newsimage_->setImagev(newsParam()->newslist().front());
    newsimage_->setImage(systemIcon);
    const double X = bubbleCellRight(newsimage_->frame());
    newstitle_->setText(article.text());
    newstitle_->setFrame({X + 10, 15, 250, 15});
    const double titleBottom = bubbleCellBottom(newstitle_->frame());
    newsdate_->setText(R->field2().value_or(""));
    newsdate_->setFrame(pending ? Rect{X + 90, titleBottom + 3, 200, 15} : Rect{X + 80, titleBottom + 3, 150, 15});
    user_->setHidden(false);
    user_->setText(R->field1().value_or(""));
    user_->setTextColor(bubbleCellRgb(109, 109, 109));
    user_->setFrame(pending ? Rect{X + 10, titleBottom + 3, 70, 15} : Rect{X + 10, titleBottom + 3, 65, 15});
    if (pending) {
      cny_->setText(R->field3().value_or(""));
      cny_->setTextColor(Color::redColor());
      buscontent_->setText(R->field4().value_or(""));
      paycontent_->setText(R->field5().value_or(""));
      collectcontent_->setText(R->field6().value_or(""));
      for (const auto& l : {buscontent_, paycontent_, collectcontent_}) l->setFrame({0, 0, 250, 15});
      // The title ends at 30, so the first line is at 50. With each field filled, the four lines
      // are at 50, 75, 95 and 115; if field3 is empty, the second moves up to 50. The last step is
      // 0 because nothing follows.
      double y = titleBottom + 20;
      // Empty fields leave no line.
      struct Line {
        std::shared_ptr<platform::ui::View> view;
        const std::optional<std::string>& field;
        double step;
      };
      const Line lines[] = {{cny_, R->field3(), 25}, {businessview_, R->field4(), 20}, {payview_, R->field5(), 20},
                            {collectview_, R->field6(), 0}};
      for (const auto& line : lines) {
        // Hiding has to be done for each empty field, since y is not advanced and the next line
        // takes the same place.
        if (!bubbleCellNonEmpty(line.field)) {
          line.view->setHidden(true);
          continue;
        }
        line.view->setHidden(false);
        line.view->setFrame({X + 10, y, 250, 20});
        y += line.step;
      }
    } else {
      opinionview_->setHidden(false);
      opinionview_->setFrame({X + 200, titleBottom + 3, 35, 17});
      const std::string opinion = R->opinion().value_or("");
      // The two known answers are compared as exact texts. Anything else, an absent opinion
      // included, gets the "complete" picture.
      opinionview_->setImage(JXImageUtil::imageNamed(opinion == "同意" ? "agree" : opinion == "驳回" ? "refuse" : "complete"));
    }
  }
  if (!article.date().empty()) {
    // The text moves directly under the date. Its frame counts even while it is hidden, as for
    // "undo" and "done", because layoutEventButtons measures from its lower edge.
    Rect c = newscontent_->frame();
    newscontent_->setFrame({c.origin.x, bubbleCellBottom(newsdate_->frame()) + 5, c.size.width, c.size.height});
  } else {
    newsdate_->setHidden(true);
  }
  arrowView_->setHidden(false);
  arrowView_->setFrame({card.size.width - 10 - 10, newstitle_->frame().size.height, 10, 10});
  layoutEventButtons(article);
}

// Places up to three buttons under the text, each a third of the card wide and pushed to the
// right. On a card 300 wide, two buttons stand at 100 and 200, and one stands at 200. Further
// buttons are left out. With none, line and buttons stay hidden as setUIComponentHidden left them.
void BubbleTableViewCell::layoutEventButtons(const MessageNewsEachDataModel& article) {
  if (article.buttons().empty()) return;
  const double cardWidth = newsview_->frame().size.width;
  const double bottom = bubbleCellBottom(newscontent_->frame());
  eventLine_->setHidden(false);
  eventLine_->setFrame({1, bottom + 5, cardWidth - 2, 0.5});
  const size_t n = std::min<size_t>(article.buttons().size(), 3);
  const double b = cardWidth / 3;
  for (size_t i = 0; i < n; ++i) {
    const auto& button = eventButtons_[i];
    button->setHidden(false);
    button->setTitleForState(article.buttons()[i] ? article.buttons()[i]->title() : "", platform::ui::kControlStateNormal);
    button->setFrame({cardWidth - static_cast<double>(n) * b + static_cast<double>(i) * b, bottom + 10, b, 23});
    // newsbtn_ can cover the whole card, so each button is raised above it to get its own taps.
    newsview_->bringSubviewToFront(button);
  }
}

// ---- pictures and files ----

Size BubbleTableViewCell::fittedPictureSize(Size picture) {
  double a = picture.width, b = picture.height;
  if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return {0, 0};
  if (a > 200 || b > 90) {
    const double k = std::min(200 / a, 90 / b);
    a *= k;
    b *= k;
  }
  return {a, b};
}

// Places bubble, thumbnail and source line from the size held in the data. It runs once before the
// picture is loaded and again from pictureDidLoad when the true size is known, so it must depend
// on nothing but the current data.
void BubbleTableViewCell::placePicture(double top) {
  const RecordDataModel& record = *dataInternal_->record;
  const Size s = dataInternal_->bubbleLabelSize;
  placeBubbleBesideAvatar(top);
  bubbleImage_->setImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 0));
  const bool sent = isSent();
  // The margins of 27 and 20 are the ones pictureDidLoad adds, so the thumbnail gets exactly the
  // fitted size. The wider margin of 17 lies on the avatar's side.
  thumbnailImageView_->setFrame({sent ? 10.0 : 17.0, 10, s.width - 27, s.height - 20});
  if (!shareSourceAppLabel_->isHidden()) {
    auto p = bubbleCellParam<MessageShareTextOrImageDataModel>(record);
    shareSourceAppLabel_->setText(platform::format(kSourceFormat, {p ? p->appName() : std::string()}));
    shareSourceAppLabel_->setFrame({bubbleImage_->frame().origin.x, top + s.height + 5, s.width, 10});
    shareSourceAppLabel_->setTextAlignment(sent ? platform::ui::TextAlignment::Left : platform::ui::TextAlignment::Right);
  }
}

// Shows a picture at the size the data has so far and starts loading it. Photo files come here
// too, by way of setupFileData.
void BubbleTableViewCell::setupPicture() {
  const RecordDataModel& record = *dataInternal_->record;
  const double top = topOffset();
  placePicture(top);
  std::optional<std::string> address;
  auto file = bubbleCellParam<MessageFileDataModel>(record);
  const bool expression = record.strEmojiType() && *record.strEmojiType() == "original";
  // An "original" expression is looked up among the app's own resources. If its id is unknown or
  // the resource is missing, address stays empty and the thumbnail's address is used, as for other
  // pictures.
  if (expression && file) {
    if (auto name = QZExpressionManager::fileNameOfFileId(file->file_id()))
      if (auto path = platform::Bundle::mainBundle()->pathForResource(*name, ""))
        address = platform::URL::fileURLWithPath(*path).absoluteString();
  }
  if (!address) address = record.thumbnailPictureUrl();
  pictureAddress_ = address;
  std::optional<platform::URL> url;
  if (address) url = platform::URL::URLWithString(*address);
  std::weak_ptr<BubbleTableViewCell> weak = selfAs<BubbleTableViewCell>();
  auto data = dataInternal_;
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScaleCompleted(
      thumbnailImageView_, url, JXImageUtil::cellThumbnailImageWithType(record.msgDirection() == 0 ? 0 : 1),
      ImageScaleOptionFull,
      [weak, data, top](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL>, ImageCacheType) {
        auto cell = weak.lock();
        // Loading may end after the cell was given other data or is gone. The captured data is
        // compared by address, so a late picture cannot resize the bubble of a different message.
        if (!cell || !image || cell->dataInternal_ != data) return;
        cell->pictureDidLoad(image->size(), top);
      });
}

// Stores the fitted size in the data before placing the picture, so later layouts of this row
// begin with the right size. A picture of 120 by 90 gives a bubble of 147 by 110. An unusable size
// leaves the row as it was.
void BubbleTableViewCell::pictureDidLoad(Size size, double top) {
  if (!dataInternal_) return;
  const Size fitted = fittedPictureSize(size);
  if (fitted.width <= 0) return;
  dataInternal_->bubbleLabelSize = {fitted.width + 27, fitted.height + 20};
  placePicture(top);
  const auto& emoji = dataInternal_->record->strEmojiType();
  // Expressions are shown without a bubble. This has to follow placePicture, which sets the
  // bubble's picture each time.
  if (emoji && *emoji == "original") bubbleImage_->setImage(nullptr);
}

// Draws a file row with icon, name and size, or passes a photo on to setupPicture. Missing
// parameters are replaced by an empty model, so the row still appears, with an empty name.
void BubbleTableViewCell::setupFileData() {
  const RecordDataModel& record = *dataInternal_->record;
  auto p = bubbleCellParam<MessageFileDataModel>(record);
  if (p && JXFileUtils::isPhotoExt(p->ext())) {
    setupPicture();
    return;
  }
  if (!p) p = MessageFileDataModel::init();
  const double top = topOffset();
  const bool sent = isSent();
  const Size s = dataInternal_->bubbleLabelSize;
  // The bubble is 58 wider than the measured name, which makes room for the icon. Its height is at
  // least 62: a name up to 47 high gives 62 and one of 48 gives 63, so there is no jump, and the
  // icon of 45 fits.
  const double w = s.width + 58, h = s.height > 47 ? s.height + 15 : 62;
  const Rect avatar = headerView_->frame();
  bubbleImage_->setFrame({sent ? avatar.origin.x - w - 3 : bubbleCellRight(avatar) + 3, top, w, h});
  bubbleImage_->setImage(JXImageUtil::chatDialogBackgroundImageWithDirectionState(record.msgDirection(), 0));
  fileButton_->setFrame({0, 0, w, h});
  fileBackgroundView_->setFrame({sent ? 2.0 : 8.0, 2, w - 10, h - 4});
  contentLabel_->setFrame({sent ? 58.0 : 65.0, 6, s.width - 18, s.height - 10});
  contentLabel_->setFont(Font::systemFontOfSize(17));
  contentLabel_->setTextColor(bubbleCellRgb(46, 52, 61));
  contentLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  contentLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setText(p->name());
  thumbnailImageView_->setImage(JXImageUtil::imageNamed(JXFileUtils::thumbnailImageWithExt(p->ext())));
  thumbnailImageView_->setFrame({sent ? 9.0 : 16.0, 9, 45, 45});
  fileSize_->setFrame({sent ? 58.0 : 65.0, contentLabel_->frame().size.height + 5, 60, 15});
  fileSize_->setText(JXFileUtils::fileSize(p->size()));
  // Name, icon and size are drawn under the button, so a tap anywhere on the bubble reaches
  // fileButtonClick.
  bubbleImage_->bringSubviewToFront(fileButton_);
  if (!shareSourceAppLabel_->isHidden()) {
    shareSourceAppLabel_->setFrame({bubbleImage_->frame().origin.x, top + h + 5, w, 10});
    shareSourceAppLabel_->setText(p->appName());
    shareSourceAppLabel_->setTextAlignment(sent ? platform::ui::TextAlignment::Left : platform::ui::TextAlignment::Right);
  }
}

// ---- taps ----

void BubbleTableViewCell::manuStartPlayAudio() {
  std::weak_ptr<BubbleTableViewCell> weak = selfAs<BubbleTableViewCell>();
  // The tap is queued with no delay instead of being called directly, so it goes through the same
  // pending list that the destructor cancels. The weak pointer means that waiting does not keep
  // the cell alive.
  platform::performAfterDelay(this, "manuStartPlayAudio", 0, [weak] {
    if (auto cell = weak.lock()) cell->bubbleBtnTapPressed();
  });
}

void BubbleTableViewCell::cancelBubbleImageHighlighted() { bubbleImage_->setHighlighted(false); }

// Lights the bubble briefly and then acts by type. Types without a case, such as texts, tips and
// cards, only light up here; links inside texts and the buttons of cards have their own handlers.
void BubbleTableViewCell::bubbleBtnTapPressed() {
  if (!dataInternal_) return;
  bubbleImage_->setHighlighted(true);
  std::weak_ptr<BubbleTableViewCell> weak = selfAs<BubbleTableViewCell>();
  platform::performAfterDelay(this, "cancelBubbleImageHighlighted", 0.2, [weak] {
    if (auto cell = weak.lock()) cell->cancelBubbleImageHighlighted();
  });
  const RecordDataModel& record = *dataInternal_->record;
  // While a request is running a further tap does nothing, so a voice is not fetched twice at
  // once.
  if (record.msgRequestState() == RecordDataModel::kRequestInProgress) return;
  if (record.strEmojiType() && *record.strEmojiType() == "original") return;
  switch (record.msgType()) {
    case 3: {
      // Taken before anything is played or fetched, because getContentSuccess sets the status to 1
      // and the first listening could then no longer be told.
      isSpeechFirstRead = record.status() == 0;
      if (auto path = record.jxFilePath()) {
        play(*path);
      } else {
        // The state is set and drawn before the request starts, so the spinner is visible and an
        // answer, however quick, comes after it and is not overwritten.
        dataInternal_->record->setMsgRequestState(RecordDataModel::kRequestInProgress);
        setupInternalData();
        getContent();
      }
      break;
    }
    case 7: {
      auto p = bubbleCellParam<MessageShareNewsDataModel>(record);
      if (!p) return;
      const std::string title = !p->title().empty() && p->title() != p->content() ? p->title() : p->content();
      openWithUrlAppIdTitleShare(p->webpageUrl(), p->lightAppId(), title, nullptr);
      break;
    }
    case 4: openImageView(); break;
    case 8: {
      auto p = bubbleCellParam<MessageFileDataModel>(record);
      // Other files are opened by fileButtonClick, whose button covers the bubble.
      if (p && JXFileUtils::isPhotoExt(p->ext())) openImageView();
      break;
    }
    default: break;
  }
}

// Opens the browser on the conversation's pictures, starting at the one tapped, so the user can
// leaf through the others. It needs a chat controller, which presents the browser.
void BubbleTableViewCell::openImageView() {
  auto chat = chatViewController();
  if (!dataInternal_ || !chat) return;
  const RecordDataModel& record = *dataInternal_->record;
  const std::string groupId = dataInternal_->group ? dataInternal_->group->groupId() : record.groupId();
  std::string index;
  // The query also fills index, as text, with the position of this message's picture in the
  // returned list.
  auto pictures = JXDataBaseDao::sharedDatabaseDaoInstance()->queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex(
      groupId, std::string(), record.msgId(), record.sendTime(), &index);
  std::vector<platform::media::Photo> photos;
  for (const auto& r : pictures) {
    if (!r) continue;
    platform::media::Photo photo = platform::media::Photo::photoWithUrl(r->originalPictureUrl().value_or(""), nullptr,
                                                                        r->thumbnailPictureUrl().value_or(""));
    photo.originUrl = r->bigPictureUrl().value_or("");
    photos.push_back(std::move(photo));
  }
  // Empty text means that the position was not found and becomes -1, which the range test below
  // rejects. A position past the end is rejected too, so the browser gets only an index that
  // exists.
  const long long at = index.empty() ? -1 : std::atoll(index.c_str());
  if (photos.empty() || at < 0 || at >= static_cast<long long>(photos.size())) return;
  auto browser = platform::media::PhotoBrowser::initWithPhotos(std::move(photos));
  browser->setCurrentPhotoIndex(static_cast<unsigned>(at));
  chat->showPhotoBrowser(browser);
}

// Serves both the large button and the row buttons of a card. The tag is the article's index and
// is checked against the current list, since the data may have changed after the button was made.
// The page is named after the group, or left unnamed without one.
void BubbleTableViewCell::newsclick(platform::ui::Control& sender) {
  auto news = newsParam();
  auto chat = chatViewController();
  if (!news) return;
  const int tag = sender.tag();
  if (tag < 0 || tag >= static_cast<int>(news->newslist().size()) || !news->newslist()[static_cast<size_t>(tag)]) return;
  const auto& article = news->newslist()[static_cast<size_t>(tag)];
  openWithUrlAppIdTitleShare(article->url(), article->appId(),
                             chat && chat->group() ? chat->group()->groupName() : std::string(), article);
}

// The event buttons belong to the first article, whatever the number of articles. The action is
// left to the chat controller, so without one the tap has no effect.
void BubbleTableViewCell::eventClick(platform::ui::Control& sender) {
  auto news = newsParam();
  auto chat = chatViewController();
  if (!news || news->newslist().empty() || !news->newslist().front() || !chat) return;
  const auto& buttons = news->newslist().front()->buttons();
  const int tag = sender.tag();
  if (tag < 0 || tag >= static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(tag)]) return;
  chat->handleEventModel(buttons[static_cast<size_t>(tag)]);
}

// Decides what a link does. Its kind is read from the address and picks a page, another
// application, the avatar settings or a join-group question; a kind without a case does nothing.
// With an empty address only the app id can lead somewhere, so that case is passed straight on.
void BubbleTableViewCell::openWithUrlAppIdTitleShare(const std::string& url, const std::string& appId,
                                                     const std::string& title,
                                                     const std::shared_ptr<PUXBaseDataModel>& share) {
  if (url.empty()) {
    openLightAppWithUrlAppIdTitleShare("", appId, title, share);
    return;
  }
  // Both scheme calls report through this variable; 0 has no case below, so a link that is not
  // recognised is ignored.
  int kind = 0;
  // The platform's link detector finds web links only: a module link of one
  // word (not a join-group link) is read by the module's scheme as it is.
  const bool moduleLink = url.starts_with(NSString_Scheme::kModuleScheme) && !url.starts_with(NSString_Scheme::kAddGroupLink) &&
                          std::none_of(url.begin(), url.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  if (moduleLink) {
    NSString_Scheme::vaporDenSchemeWithType(url, kind);
  } else {
    NSString_Scheme::schemeInfoWithType(url, kind);
  }
  switch (kind) {
    case 1:
    case 3:
    case 4: openLightAppWithUrlAppIdTitleShare(url, appId, title, share); break;
    case 2: {
      auto& app = platform::ui::Application::sharedApplication();
      // The system is asked first, so an address for which no application is present is dropped
      // quietly.
      if (app.canOpenURL(url)) app.openURL(url);
      break;
    }
    case 12: {
      pushScreen(QZAvatarSettingViewController::init());
      auto setting = PUXSetting::sharedSetting();
      setting->showAvatarFlag = 1;
      if (!setting->saveSetting()) platform::log::warning(kBubbleCellTag, "the settings could not be saved");
      break;
    }
    case 13: {
      // A request already answered only brings up a notice; the question is not put again.
      if (dataInternal_ && dataInternal_->record->todoStatus() == kJoinRequestHandled) {
        platform::ui::AlertView::initWithTitleMessage(kHandledTitle, kHandledMessage, {}, kOk, {})->show();
        break;
      }
      auto parts = bubbleCellSplitCommas(url);
      // The request's text is the seventh part; a shorter link is malformed.
      if (parts.size() < 7) {
        platform::log::warning(kBubbleCellTag, "a join-group link with " + std::to_string(parts.size()) + " parts is ignored");
        break;
      }
      // The parts and the record are stored in the cell because the alert is answered after this
      // method has returned, when the cell may already show another message.
      addGroupAry_ = std::move(parts);
      addGroupRecord_ = dataInternal_ ? dataInternal_->record : nullptr;
      auto alert = platform::ui::AlertView::initWithTitleMessage(kJoinGroupTitle, addGroupAry_[6],
                                                                 selfAs<BubbleTableViewCell>(), kJoinGroupAgree,
                                                                 {kJoinGroupRefuse});
      alert->setTag(kJoinGroupAlertTag);
      alert->show();
      break;
    }
    default: break;
  }
}

// Picks how the page is opened. An app id comes first, even with an empty address; next, a public
// chat with exactly one participant opens the address with that participant's id; anything else is
// a plain page. If both address and app id are empty, nothing opens.
void BubbleTableViewCell::openLightAppWithUrlAppIdTitleShare(const std::string& url, const std::string& appId,
                                                             const std::string& title,
                                                             const std::shared_ptr<PUXBaseDataModel>& share) {
  if (url.empty() && appId.empty()) return;
  auto chat = chatViewController();
  std::shared_ptr<QZWebViewController> page;
  const auto group = chat ? chat->group() : nullptr;
  if (!appId.empty()) page = QZWebViewController::initWithUrlStringAppId(url, appId);
  else if (chat && chat->ispublic() && group && group->participant().size() == 1 && group->participant().front())
    page = QZWebViewController::initWithUrlStringPubAccIdMenuId(url, group->participant().front()->personId(), "pubmessagelink");
  else page = QZWebViewController::initWithUrlString(url);
  // The page gets the sender and the article to share only if the first participant permits
  // sharing; otherwise it opens without them.
  if (group && !group->participant().empty() && group->participant().front() && group->participant().front()->share()) {
    page->setPersonDataModel(group->participant().front());
    page->setShareNewsDataModel(share);
  }
  page->setTitle(title);
  pushScreen(page);
}

void BubbleTableViewCell::fileButtonClick() {
  if (!dataInternal_) return;
  auto p = bubbleCellParam<MessageFileDataModel>(*dataInternal_->record);
  if (!p) return;
  // The detail screen works on a FileModel, so the message's fields are passed over under the key
  // names used here. A message without file parameters opens nothing.
  auto file = FileModel::initWithDictionary({{"id", p->file_id()}, {"fileName", p->name()}, {"uploadDate", p->uploadDate()},
                                             {"fileExt", p->ext()}, {"length", p->size()}});
  auto screen = JXFileDetailViewController::initWithFile(file);
  screen->setIsSpeciaFile(false);
  screen->setBShouldNotPopToRootVC(true);
  pushScreen(screen);
}

void BubbleTableViewCell::personHeaderClickedPerson(JXPersonHeaderView&, const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!dataInternal_) return;
  // In a group of type 4 the avatars of received messages open no detail page. A click that brings
  // no person is ignored as well.
  if (dataInternal_->group && dataInternal_->group->groupType() == 4 && dataInternal_->record->msgDirection() == 0) return;
  if (!person) return;
  pushScreen(JXPersonDetailViewController::initWithSimplePersonWith(person, person->isPublicAccount()));
}

// Sorts a tapped link by its prefix and returns false each time, so the label does not open the
// link on its own. "tel:123" calls 123 and "mailto:" passes on the address after the colon. The
// prefixes are compared with case, and whatever matches neither opens as a web page titled with
// the group's name.
bool BubbleTableViewCell::linkLabelShouldFollowLink(platform::ui::LinkLabel&, const std::string& url) {
  static constexpr std::string_view kMailto = "mailto:";
  static constexpr std::string_view kTel = "tel:";
  // rfind with position 0 can match only at the start, so this is a test for a prefix and does not
  // search the rest of the address.
  if (url.rfind(kTel, 0) == 0) {
    JXTELHandle::sharedTELHandle()->telWithPhoneNumbel(url.substr(kTel.size()));
  } else if (url.rfind(kMailto, 0) == 0) {
    auto mail = JXMAILHandle::sharedMAILHandle();
    mail->setController(chatViewController());
    mail->mailWithEmailAddress(url.substr(kMailto.size()));
  } else if (!url.empty()) {
    auto chat = chatViewController();
    auto page = QZWebViewController::initWithUrlString(url);
    page->setTitle(chat && chat->group() ? chat->group()->groupName() : std::string());
    pushScreen(page);
  }
  return false;
}

// Texts report links, numbers and mail addresses through separate calls, so no prefix has to be
// removed here. The page is named after the group, as in linkLabelShouldFollowLink.
void BubbleTableViewCell::expressionLabelDidClickUrl(QZExpressionLabel&, const std::string& url) {
  if (url.empty()) return;
  auto chat = chatViewController();
  auto page = QZWebViewController::initWithUrlString(url);
  page->setTitle(chat && chat->group() ? chat->group()->groupName() : std::string());
  pushScreen(page);
}

void BubbleTableViewCell::expressionLabelDidClickPhoneNumber(QZExpressionLabel&, const std::string& number) {
  if (!number.empty()) JXTELHandle::sharedTELHandle()->telWithPhoneNumbel(number);
}

void BubbleTableViewCell::expressionLabelDidClickEmail(QZExpressionLabel&, const std::string& email) {
  if (email.empty()) return;
  auto mail = JXMAILHandle::sharedMAILHandle();
  // The helper is shared, so the controller is set anew before each mail; it could otherwise still
  // hold one from another chat.
  mail->setController(chatViewController());
  mail->mailWithEmailAddress(email);
}

// A tapped keyword lights the bubble and makes it first responder, and the source of the action is
// noted. Unlike a tap on the bubble, no timer ends the highlight here; setDataInternal clears it
// when another message arrives. Nothing happens while the message's request is running.
void BubbleTableViewCell::expressionLabelDidClickKeyword(QZExpressionLabel&, const std::string&) {
  if (!dataInternal_ || dataInternal_->record->msgRequestState() == RecordDataModel::kRequestInProgress) return;
  bubbleImage_->setHighlighted(true);
  bubbleImage_->becomeFirstResponder();
  totaskSource = "关键字点击";
}

// The screens this cell pushes go through here. If the row has no chat, or the chat is in no
// navigation controller, the request is dropped without a message. The bottom bar flag is set
// before the push, because it is read when the screen is pushed.
void BubbleTableViewCell::pushScreen(const std::shared_ptr<platform::ui::ViewController>& screen) {
  auto chat = chatViewController();
  auto nav = chat ? chat->navigationController() : nullptr;
  if (!nav || !screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  nav->pushViewControllerAnimated(screen, true);
}
