/*
 * Builds a dialog that shares text, a picture, a file or a news item as a new status. build() lays
 * out a white box for one share type, and the setters then fill it and resize it around the
 * picture. Confirming writes the typed comment or the news text into the view's single draft,
 * turns that into a status and hands an upload task to the shared pool; the posting itself happens
 * there. Both buttons end in close(), which tells the delegate 0 for cancel or 1 for confirm, but
 * a confirm without content or with a refused id leaves the dialog open.
 */
#include "feed/screens/QZCommunityShareView.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "foundation/NSString+QZ_Additions.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "media/PixvaneManager.h"
#include "media/QZStatusUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Format.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/ImageRenderer.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;
namespace text = platform::text;

namespace {
// Takes the grey as a 0 to 255 level: 221 becomes 221 / 255, about 0.87 white.
Color shareGrey(int level, double alpha = 1) { return Color::colorWithWhiteAlpha(level / 255.0, alpha); }
const Color kShareBlue = Color::colorWithRedGreenBlueAlpha(26 / 255.0, 133 / 255.0, 1, 1);
// Indexed by the share type number, so the order must follow the type constants. build() checks
// for 0 to 3 first and uses an empty word for any other type.
constexpr const char* kKindWords[] = {"对话", "图片", "文件", "新闻"};

void shareBorder(View& v) {
  v.layer()->setBorderWidth(1);
  v.layer()->setBorderColor(shareGrey(221));
  v.layer()->setCornerRadius(5);
}

// Looks only at the picture cache on disk and starts no download. An address that gives no URL, a
// lacking manager and a picture not yet cached all give nullopt, which the callers take as "no
// picture to show".
std::optional<std::string> cachedFullSizePath(const std::string& address) {
  auto url = platform::URL::URLWithString(address);
  auto manager = PixvaneManager::sharedManager();
  if (!url || !manager || !manager->diskImageExistsForURL(url)) return std::nullopt;
  return manager->diskImagePathForURLImageScale(url, 0);
}
}  // namespace

// The frame must be set before build(), which sizes the background button from bounds(), and
// build() needs the view already owned by a shared_ptr because it registers the view as target and
// delegate. News uses the tall layout on every screen, so isForIPhone5_ keeps the caller's flag
// while tall_ keeps the layout in use.
std::shared_ptr<QZCommunityShareView> QZCommunityShareView::initWithFrameTypeIsForIPhone5(const Rect& frame, int type,
                                                                                         bool isForIPhone5) {
  auto v = std::make_shared<QZCommunityShareView>();
  v->setFrame(frame);
  v->build(type, isForIPhone5 || type == kNews);
  v->isForIPhone5_ = isForIPhone5;
  return v;
}

QZCommunityShareView::~QZCommunityShareView() = default;

// Must run once, before any setter, since the setters use the views made here. The tall layout has
// a bar of two 44 point buttons under the content; the short one puts a close button in the top
// corner and the confirm button beside the field.
void QZCommunityShareView::build(int type, bool tall) {
  tall_ = tall;
  type_ = type;
  draft_ = QZDraft::initWithType(QZDraft::kNewStatus);
  auto self = selfAs<QZCommunityShareView>();
  setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.7));
  // Covers the whole view and is added before the box, so it gets only the taps outside the box.
  // Such a tap ends editing and does not close the dialog.
  backgroundButton_ = Button::buttonWithType(ButtonType::Custom);
  backgroundButton_->setFrame(bounds());
  backgroundButton_->addTargetActionForControlEvents(self, &QZCommunityShareView::backgroundButtonTap,
                                                     kControlEventTouchUpInside, "backgroundButtonTap:");
  addSubview(backgroundButton_);

  // The height of 250 is provisional: both layouts below replace it once the bottom of the content
  // is known. The width of 280 stays.
  backgroundView_ = View::initWithFrame({20, 60, 280, 250});
  backgroundView_->setBackgroundColor(Color::colorWithWhiteAlpha(1, 0.95));
  backgroundView_->layer()->setCornerRadius(8);
  addSubview(backgroundView_);
  const double boxW = backgroundView_->bounds().width();

  // The short layout's label is narrower to leave the corner to the close button: it ends at 15 +
  // 230 = 245, where a 20 point wide close button starts (280 - 20 - 15).
  tipsLabel_ = Label::initWithFrame({15, 15, tall ? 250.0 : 230.0, 18});
  tipsLabel_->setFont(Font::systemFontOfSize(14));
  tipsLabel_->setTextColor(Color::blackColor());
  tipsLabel_->setBackgroundColor(Color::clearColor());
  std::string company;
  if (auto c = QZManagerContext::globalManagerContext().communityManager().currentCompany()) company = c->name().value_or("");
  const std::string kind = type >= 0 && type <= 3 ? kKindWords[type] : "";
  tipsLabel_->setText(platform::format(kTitleFormat, {kind, company}));
  backgroundView_->addSubview(tipsLabel_);
  const double top = tipsLabel_->frame().maxY() + 15;
  const double fieldW = tall ? 250 : 200;

  // Made for every type so that the setters can use it unchecked, though a text share never adds
  // it to the box. It has no size until a picture arrives; setShareImage() keeps this origin and
  // changes only the size.
  imageView_ = ImageView::initWithFrame({15, top, 0, 0});
  double last = top;
  // Creates the one-line comment field at the given height and moves `last` to its bottom edge,
  // from which the box height is worked out.
  auto makeField = [&](double y) {
    textField_ = TextField::initWithFrame({15, y, fieldW, 40});
    textField_->setBackgroundColor(Color::whiteColor());
    textField_->setFont(Font::systemFontOfSize(14));
    textField_->setPlaceholder(kPlaceholder);
    textField_->setReturnKeyType(ReturnKeyType::Done);
    // An empty 10 point view, there only to keep the text off the field's left border.
    textField_->setLeftView(View::initWithFrame({0, 0, 10, 40}));
    textField_->setLeftViewMode(TextFieldViewMode::Always);
    textField_->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    shareBorder(*textField_);
    backgroundView_->addSubview(textField_);
    last = textField_->frame().maxY();
  };
  switch (type) {
    case kText:
      textView_ = TextView::initWithFrame({15, top, fieldW, tall ? 60.0 : 80.0});
      textView_->setDelegate(std::static_pointer_cast<TextViewDelegate>(self));
      shareBorder(*textView_);
      backgroundView_->addSubview(textView_);
      last = textView_->frame().maxY();
      break;
    case kPicture:
      backgroundView_->addSubview(imageView_);
      // The picture is still empty, so its bottom is `top` and the field sits 15 below it.
      // setShareImage() uses the same gap once the picture has a height.
      makeField(top + 15);
      break;
    case kFile: {
      auto icon = Image::imageNamed("file_img_weizhi");
      imageView_->setImage(icon);
      imageView_->setFrame({15, top, icon ? icon->size().width : 40, icon ? icon->size().height : 40});
      backgroundView_->addSubview(imageView_);
      const double nameX = imageView_->frame().maxX() + 10;
      // The width leaves the 10 point gap to the icon and a 15 point right margin: with a 40 point
      // icon the label starts at 65, is 280 - 55 - 25 = 200 wide and ends at 265.
      fileNameLabel_ = Label::initWithFrame({nameX, top, boxW - imageView_->frame().maxX() - 25, 16});
      fileNameLabel_->setFont(Font::systemFontOfSize(14));
      // This name and the size below are shown only until setFileDataModel() puts in the real
      // ones.
      fileNameLabel_->setText("互联网企业安全体系建设.doc");
      backgroundView_->addSubview(fileNameLabel_);
      fileSizeLabel_ = Label::initWithFrame({nameX, fileNameLabel_->frame().maxY() + 12, fileNameLabel_->frame().width(), 14});
      fileSizeLabel_->setFont(Font::systemFontOfSize(12));
      fileSizeLabel_->setTextColor(shareGrey(128));
      fileSizeLabel_->setText("3M");
      backgroundView_->addSubview(fileSizeLabel_);
      makeField(imageView_->frame().maxY() + 15);
      break;
    }
    // News comes here: a picture and no input field, so textField_ and textView_ both stay null
    // and other methods must check them.
    default:
      backgroundView_->addSubview(imageView_);
      break;
  }

  if (tall) {
    Rect f = backgroundView_->frame();
    // Content, a 15 point gap, then the button bar. For text, `top` is 48 and the field 60 high,
    // so the box is 108 + 15 + 44 = 167 high.
    backgroundView_->setFrame({f.x(), f.y(), f.width(), last + 15 + 44});
    cancelButton_ = Button::buttonWithType(ButtonType::Custom);
    confirmButton_ = Button::buttonWithType(ButtonType::Custom);
    for (auto& [b, title, color] : {std::tuple{cancelButton_, "取消", Color::blackColor()},
                                    std::tuple{confirmButton_, "确认", kShareBlue}}) {
      b->setTitleForState(std::string(title), kControlStateNormal);
      b->setTitleColorForState(color, kControlStateNormal);
      b->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
      b->titleLabel()->setFont(Font::systemFontOfSize(16));
      b->layer()->setBorderWidth(0.5);
      b->layer()->setBorderColor(shareGrey(221));
      backgroundView_->addSubview(b);
    }
    // Has to follow the resize above, because the bar is placed from the box's current height.
    layoutButtonsBar();
  } else {
    cancelButton_ = Button::buttonWithType(ButtonType::Custom);
    auto close = Image::imageNamed("common_btn_close");
    cancelButton_->setImageForState(close, kControlStateNormal);
    Size s = close ? close->size() : Size{20, 20};
    cancelButton_->setFrame({boxW - s.width - 15, 10, s.width, s.height});
    backgroundView_->addSubview(cancelButton_);
    confirmButton_ = Button::buttonWithType(ButtonType::Custom);
    confirmButton_->setTitleForState(std::string("确认"), kControlStateNormal);
    confirmButton_->setTitleColorForState(kShareBlue, kControlStateNormal);
    confirmButton_->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
    confirmButton_->titleLabel()->setFont(Font::systemFontOfSize(16));
    confirmButton_->sizeToFit();
    // Whichever input the type has; the confirm button is lined up with its top, 10 points to its
    // right. It is null for a type with no input, and the box then ends 15 below `last`.
    std::shared_ptr<View> field = textView_ ? std::static_pointer_cast<View>(textView_) : textField_;
    if (field) {
      Rect cf = confirmButton_->frame();
      confirmButton_->setFrame({field->frame().maxX() + 10, field->frame().y(), cf.width(), cf.height()});
    }
    backgroundView_->addSubview(confirmButton_);
    Rect f = backgroundView_->frame();
    backgroundView_->setFrame({f.x(), f.y(), f.width(), (field ? field->frame().maxY() : last) + 15});
  }
  // Done after the two branches because each makes its own pair of buttons.
  cancelButton_->addTargetActionForControlEvents(self, &QZCommunityShareView::cancelButonTap,
                                                 kControlEventTouchUpInside, "cancelButonTap:");
  confirmButton_->addTargetActionForControlEvents(self, &QZCommunityShareView::confimButtonTap,
                                                  kControlEventTouchUpInside, "confimButtonTap:");
}

// Splits the bottom 44 points of the box into two equal halves, 140 points each for a width of
// 280. It reads the box's frame, so in the tall layout it must be called again after every change
// of the box's height.
void QZCommunityShareView::layoutButtonsBar() {
  Rect box = backgroundView_->frame();
  const double h = box.height(), half = box.width() / 2;
  cancelButton_->setFrame({0, h - 44, half, 44});
  confirmButton_->setFrame({half, h - 44, half, 44});
}

// ---- content ----

void QZCommunityShareView::setContentText(const std::optional<std::string>& t) {
  // Setting the same text again returns early, so it does not overwrite what the user has typed
  // since. Other types only remember the text, where it still keeps setPersonUrl() from taking
  // effect.
  if (contentText_ == t) return;
  contentText_ = t;
  if (type_ == kText && textView_) textView_->setText(t.value_or(""));
}

// A null path is ignored and leaves the earlier picture in place. Confirming sends the file at
// this path, so the scaling done for display does not touch what is posted.
void QZCommunityShareView::setImagePath(const std::optional<std::string>& path) {
  if (!path || imagePath_ == path) return;
  imagePath_ = path;
  setShareImage(Image::imageWithContentsOfFile(*path));
}

bool QZCommunityShareView::shouldScaleImage(const Image& image) {
  Size s = image.size();
  return s.width > kMaxImageWidth || s.height > kMaxImageHeight;
}

// Takes the smaller of the two ratios so that both sides fit and the proportions hold: a picture
// twice the maximum width and three times the maximum height gets min(1/3, 1/2) = 1/3. An empty
// size gives 1, which avoids a division by zero.
double QZCommunityShareView::calculateImageScaleSize(const Image& image) {
  Size s = image.size();
  if (s.width <= 0 || s.height <= 0) return 1;
  return std::min(kMaxImageHeight / s.height, kMaxImageWidth / s.width);
}

std::shared_ptr<Image> QZCommunityShareView::scaleImageToScale(const std::shared_ptr<Image>& image, double scale) {
  if (!image) return nullptr;
  Size s{std::round(image->size().width * scale), std::round(image->size().height * scale)};
  // A very long, thin picture can round to nothing on its short side. Null is returned then, and
  // setShareImage() shows the unscaled picture.
  if (s.width < 1 || s.height < 1) return nullptr;
  ImageRenderer renderer(s, false, 1);
  image->drawInRect(renderer.context(), {0, 0, s.width, s.height});
  return renderer.image();
}

// Shows the picture and lays out again everything below it. With a picture 100 high at y 48, the
// field goes to 163 and ends at 203, so the box becomes 262 high in the tall layout and 218 in the
// short one. The box keeps its current origin, so a shift made for the keyboard survives.
void QZCommunityShareView::setShareImage(const std::shared_ptr<Image>& image) {
  if (!image) return;
  auto shown = image;
  if (shouldScaleImage(*image)) {
    auto scaled = scaleImageToScale(image, calculateImageScaleSize(*image));
    if (scaled) shown = scaled;
  }
  imageView_->setImage(shown);
  Rect f = imageView_->frame();
  imageView_->setFrame({f.x(), f.y(), shown->size().width, shown->size().height});
  Rect box = backgroundView_->frame();
  const double imageBottom = imageView_->frame().maxY();
  if (type_ == kNews) {
    backgroundView_->setFrame({box.x(), box.y(), box.width(), imageBottom + 15 + 44});
    layoutButtonsBar();
  } else if (textField_) {
    textField_->setFrame({15, imageBottom + 15, tall_ ? 250.0 : 200.0, 40});
    if (tall_) {
      backgroundView_->setFrame({box.x(), box.y(), box.width(), textField_->frame().maxY() + 15 + 44});
      layoutButtonsBar();
    } else {
      // Without a button bar only the margin is added, and the confirm button has to be moved
      // along with the field it stands beside.
      backgroundView_->setFrame({box.x(), box.y(), box.width(), textField_->frame().maxY() + 15});
      Rect c = confirmButton_->frame();
      confirmButton_->setFrame({textField_->frame().maxX() + 10, textField_->frame().y(), c.width(), c.height()});
    }
  }
  setNeedsDisplay();
}

// The extension is matched exactly and without a dot; an empty or unlisted one gets the same icon
// that build() shows at first.
std::string QZCommunityShareView::fileImageNameForExt(const std::string& ext) {
  if (ext == "docx" || ext == "doc") return "file_img_word";
  if (ext == "xlsx" || ext == "xls") return "file_img_xls";
  if (ext == "pptx" || ext == "ppt") return "file_img_ppt";
  if (ext == "jpg" || ext == "jpeg" || ext == "gif" || ext == "png" || ext == "bmp") return "file_img_tupian";
  if (ext == "txt") return "file_img_txt";
  if (ext == "pdf") return "file_img_pdf";
  if (ext == "zip") return "file_img_zip";
  return "file_img_weizhi";
}

void QZCommunityShareView::setFileImageByExtName(const std::string& ext) {
  imageView_->setImage(Image::imageNamed(fileImageNameForExt(ext)));
}

// The byte count arrives as text and is shown in units of 1024 whatever its size: "1536" gives
// "1.50K" and "5242880" gives "5120.00K".
std::string QZCommunityShareView::fileSizeText(const std::string& size) {
  return platform::format("%0.2fK", {platform::text::doubleValue(size) / 1024});
}

void QZCommunityShareView::setFileDataModel(const std::shared_ptr<MessageFileDataModel>& file) {
  if (!file) return;
  fileDataModel_ = file;
  if (fileNameLabel_) fileNameLabel_->setText(file->name());
  if (fileSizeLabel_) fileSizeLabel_->setText(fileSizeText(file->size()));
  setFileImageByExtName(file->ext());
}

// The item's name() is used as the address of its picture. If that is not in the cache, the news
// is still kept and can be posted without a picture.
void QZCommunityShareView::setTheNewDataMedel(const std::shared_ptr<MessageNewsEachDataModel>& news) {
  if (!news) return;
  news_ = news;
  if (auto path = cachedFullSizePath(news->name())) setImagePath(path);
}

void QZCommunityShareView::setPersonUrl(const std::optional<std::string>& url) {
  if (!url || personUrl_ == url) return;
  // The person's picture is only a fallback: it is ignored once there is text or a picture, so the
  // order of the setter calls matters. A cached picture found here sets imagePath_ too, and a
  // later, different address is then ignored.
  if ((contentText_ && !contentText_->empty()) || (imagePath_ && !imagePath_->empty())) return;
  personUrl_ = url;
  if (auto path = cachedFullSizePath(*url)) setImagePath(path);
}

// ---- keyboard ----

void QZCommunityShareView::becomeFirstResponderShareView() {
  if (type_ == kText && textView_) textView_->becomeFirstResponder();
  else if (textField_) textField_->becomeFirstResponder();
}

void QZCommunityShareView::resignFirstResponderShareView() {
  if (textField_ && textField_->isFirstResponder()) textField_->resignFirstResponder();
  else if (textView_ && textView_->isFirstResponder()) textView_->resignFirstResponder();
}

void QZCommunityShareView::backgroundButtonTap() { resignFirstResponderShareView(); }

// Moves relative to where the box is, so each -50 when editing begins needs its +50 when editing
// ends: from y 60 to 10 and back to 60. The block holds the box itself, not the dialog.
void QZCommunityShareView::moveBox(double dy) {
  auto box = backgroundView_;
  View::animateWithDurationAnimations(0.3, [box, dy] {
    Rect f = box->frame();
    box->setFrame({f.x(), f.y() + dy, f.width(), f.height()});
  });
}

bool QZCommunityShareView::textFieldShouldBeginEditing(TextField&) {
  moveBox(-50);
  return true;
}
bool QZCommunityShareView::textFieldShouldEndEditing(TextField&) {
  moveBox(50);
  return true;
}
bool QZCommunityShareView::textFieldShouldReturn(TextField& field) {
  // Ending the edit here also runs textFieldShouldEndEditing(), which brings the box back down.
  field.resignFirstResponder();
  return true;
}
bool QZCommunityShareView::textViewShouldBeginEditing(TextView&) {
  moveBox(-50);
  return true;
}
bool QZCommunityShareView::textViewShouldEndEditing(TextView&) {
  moveBox(50);
  return true;
}
bool QZCommunityShareView::textViewShouldChangeTextInRangeReplacementText(TextView& view, Range16,
                                                                          const std::string& t) {
  // The return key serves as "done": a lone line break ends editing and is not inserted. Pasted
  // text that merely contains line breaks goes in unchanged.
  if (t != "\n") return true;
  view.resignFirstResponder();
  return false;
}

// ---- the two buttons ----

void QZCommunityShareView::close(int index) {
  // Keeps the view alive to the end of the method, since the delegate's answer or the removal may
  // release its last other owner.
  auto keep = selfAs<QZCommunityShareView>();
  if (auto d = delegate.lock()) d->shareViewDidSelectButtonAtIndex(index);
  removeFromSuperview();
}

void QZCommunityShareView::cancelButonTap() {
  resignFirstResponderShareView();
  close(0);
}

// Joins title, text and address by line breaks, leaving the title out when it is empty or the same
// as the text. Only the text is shortened, so title and address stay whole: with 20 units of title
// and 30 of address it may keep kNewsLimit - 50. Lengths are UTF-16 units, and the line breaks are
// not counted.
std::string QZCommunityShareView::newsContent(const std::string& title, const std::string& body, const std::string& url) {
  if (title == body || title.empty()) return platform::format("%@\n%@", {body, url});
  const size_t t = text::length16(title), b = text::length16(body), u = text::length16(url);
  if (t + b + u > kNewsLimit - 1) {
    // The room left for the text never goes below nothing, and the cut
    // never splits a character.
    const size_t used = t + u;
    const size_t room = used >= kNewsLimit ? 0 : kNewsLimit - used;
    return platform::format("%@\n%@\n%@", {title, text::composedPrefix16(body, room), url});
  }
  return platform::format("%@\n%@\n%@", {title, body, url});
}

// Only the file id is escaped; the base is used as given and should not end in a slash. Id "12"
// gives the base followed by "/filesvr/12".
std::string QZCommunityShareView::fileURL(const std::string& networkBase, const std::string& fileId) {
  return platform::format("%@/filesvr/%@", {networkBase, NSString_QZ_Additions::escapeAsURLQueryParameter(fileId)});
}

// Each case writes the draft's content before it asks the draft for the status. A text share with
// nothing typed, and a file or news share whose model was never set, return with the dialog still
// open.
void QZCommunityShareView::confimButtonTap() {
  std::shared_ptr<QZStatus> status;
  switch (type_) {
    case kText: {
      resignFirstResponderShareView();
      if (!textView_ || textView_->text().empty()) return;
      draft_->content = textView_->text();
      status = draft_->sendingStatusVideoPath(std::nullopt, std::nullopt);
      break;
    }
    case kPicture: {
      // The comment is optional here: an empty field leaves the draft's content as it was.
      if (textField_ && !textField_->text().empty()) draft_->content = textField_->text();
      std::vector<std::string> images;
      if (imagePath_ && !imagePath_->empty()) images.push_back(*imagePath_);
      status = draft_->sendingStatusVideoPath(images, std::nullopt);
      break;
    }
    case kFile: {
      if (!fileDataModel_) return;
      const std::string comment = textField_ ? textField_->text() : "";
      // A file share always carries some text, the default one when no comment was typed.
      draft_->content = comment.empty() ? std::string(kDefaultFileText) : comment;
      status = draft_->sendingStatusVideoPath(std::nullopt, std::nullopt);
      auto attachment = QZAttachment::init();
      attachment->fileId = fileDataModel_->file_id();
      attachment->filename = fileDataModel_->name();
      attachment->fileSize = platform::text::longLongValue(fileDataModel_->size());
      std::string network;
      if (auto c = QZManagerContext::globalManagerContext().communityManager().currentCompany())
        network = c->wbNetworkId().value_or("");
      auto context = QZDudizServicesContext::defaultContext();
      const std::string base =
          platform::format("%@/%@", {context ? context->serverSNSBaseURL() : std::string(), network});
      attachment->url = fileURL(base, fileDataModel_->file_id());
      // The attachment points back to its status by id, so it can only be filled in after the
      // draft has made the status.
      attachment->objectId = status->statusId.value_or("");
      attachment->attachmentType = 1;
      attachment->contentType = fileDataModel_->ext();
      status->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
      status->attachments->push_back(attachment);
      break;
    }
    case kNews: {
      if (!news_) return;
      draft_->content = newsContent(news_->title(), news_->text(), news_->url());
      // Stays nullopt, rather than an empty list, when the news has no cached picture.
      std::optional<std::vector<std::string>> images;
      if (imagePath_ && !imagePath_->empty()) images = std::vector<std::string>{*imagePath_};
      status = draft_->sendingStatusVideoPath(images, std::nullopt);
      break;
    }
    default:
      return;
  }
  if (!status) return;
  // Every share's draft has its own id, so its status and entity id are its own.
  auto pool = QZUploadTaskHelper::shareUploadTaskHelper();
  const auto& id = status->statusId;
  if (!id || id->empty() || *id == "-1" || *id == "0" || pool->taskPool().count(*id)) {
    // The pool would refuse it: nothing is posted, so the dialog stays with its content.
    QZErrorDisplayView::showErrorMessageInView(kRefusedMessage, sharedView());
    return;
  }
  // The task is handed over and postedStatus_ set before close(), so both are in place when the
  // delegate hears of the confirm.
  pool->handleTaskEntityId(QZStatusUploadTask::taskByDraftStatus(draft_, status), id);
  postedStatus_ = status;
  close(1);
}
