/*
 * Runs the screen where a post is written, then sent or kept as a draft. Pictures are tracked in
 * two lists, selectedImagesAssetUrl_ for library ids and pickedImageCachePath_ for JPEG files;
 * with a video the second holds its cover. Picture files are written and deleted on one serial
 * queue. Both send() and saveAsDraft() copy text and attachments into draft_ and store it; a send
 * then waits for library lookups and file writes before the upload task gets the status.
 * setDraft() and setPickedImage() come before the view is built, and textView_ is null until then
 * and again after viewDidUnload().
 */
#include "feed/screens/PostViewController.h"

#include "dazarur_common/Classes/Database/DAO/QZAttachmentDAO.h"
#include "dazarur_common/Classes/Database/QZDraftManager.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "media/QZVideoPlayerController.h"
#include "feed/screens/DraftViewController.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZCommon.h"
#include "foundation/QZUtility.h"
#include "foundation/TwitterText.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/QZImagePickerController.h"
#include "media/QZImagePostPreviewView.h"
#include "media/QZStatusUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "media/QZVideoCaptureManager.h"
#include "media/QZVideoPickerViewController.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/core/Timer.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

using namespace platform::ui;
namespace text = platform::text;

namespace {

Color postEditorGrey(int level) { return Color::colorWithRedGreenBlueAlpha(level / 255.0, level / 255.0, level / 255.0, 1); }

// These are the same five line breaks that postEditorWithoutTrailingLineBreaks() knows as UTF-8
// bytes. The two must agree, or the counter would count a different text from the one that is
// sent.
bool postEditorIsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

// The text less its trailing line breaks, read back from its end.
std::string_view postEditorWithoutTrailingLineBreaks(std::string_view s) {
  // Works on UTF-8 bytes without a copy: U+0085 takes two bytes and U+2028 and U+2029 take three,
  // so each is matched and cut whole. The returned view is good only as long as the text behind
  // it.
  for (;;) {
    if (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    else if (s.ends_with("\xC2\x85")) s.remove_suffix(2);
    else if (s.ends_with("\xE2\x80\xA8") || s.ends_with("\xE2\x80\xA9")) s.remove_suffix(3);
    else return s;
  }
}

// Every "[…]" code of the text: an opening bracket, one or more characters
// that are not brackets, a closing bracket (UTF-16 ranges).
std::vector<Range16> postEditorExpressionCodes(const std::u16string& s) {
  std::vector<Range16> out;
  size_t open = std::u16string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    // A later opening bracket replaces an earlier one, so "[a[bc]" gives the one code "[bc]" at
    // location 2, length 4. An empty pair "[]" gives none, because the closing bracket must lie
    // beyond open + 1.
    if (s[i] == u'[') open = i;
    else if (s[i] == u']') {
      if (open != std::u16string::npos && i > open + 1) out.push_back({open, i - open + 1});
      open = std::u16string::npos;
    }
  }
  return out;
}

// The range the backspace of the expression panel or keyboard takes when a
// code ends at `at` (UTF-16), or nothing.
std::optional<Range16> postEditorCodeEndingAt(const std::u16string& s, size_t at) {
  for (const auto& r : postEditorExpressionCodes(s))
    if (r.end() == at) return r;
  return std::nullopt;
}

// One character (a whole surrogate pair) before `at`.
Range16 postEditorCharacterBefore(const std::u16string& s, size_t at) {
  if (at == 0) return {0, 0};
  size_t start = at - 1;
  // A pair is a high surrogate followed by a low one. In "a" plus one emoji outside the basic
  // plane, at = 3 gives {1, 2}, so a delete does not leave half a character.
  if (start > 0 && (s[start] & 0xFC00) == 0xDC00 && (s[start - 1] & 0xFC00) == 0xD800) --start;
  return {start, at - start};
}

// What a deletion without a caret takes from the end: an expression code
// ending there whole, else the last character.
Range16 postEditorLastCut(const std::u16string& u) {
  // For "hi[ok]" the cut is {2, 4}, for "hi[ok]!" just the last character. An empty text gives {0,
  // 0}, and erasing that changes nothing.
  auto codes = postEditorExpressionCodes(u);
  return (!codes.empty() && codes.back().end() == u.size()) ? codes.back() : postEditorCharacterBefore(u, u.size());
}

std::string postEditorReplacing(const std::string& s, Range16 range, const std::string& with) {
  std::u16string u = text::toUtf16(s);
  // Ranges count UTF-16 units while the strings are UTF-8, hence the conversion both ways.
  // Location and length are held to the text, so a location past the end appends and a length of 0
  // inserts.
  size_t at = std::min(range.location, u.size());
  size_t n = std::min(range.length, u.size() - at);
  u.replace(at, n, text::toUtf16(with));
  return text::fromUtf16(u);
}

// The editor's ground: a tap on it, below the text and above the bars,
// writes on at the end of the text.
class PostEditorGround : public View {
 public:
  std::function<void()> tapped;
  void touchesEndedWithEvent(const TouchSet&, const Event*) override {
    if (tapped) tapped();
  }
};

void postEditorDeleteFile(const std::string& path) {
  if (platform::FileManager::fileExistsAtPath(path)) platform::FileManager::removeItemAtPath(path);
  const std::string thumb = PostViewController::pickedImageLocalThumbnailCachePath(path);
  if (platform::FileManager::fileExistsAtPath(thumb)) platform::FileManager::removeItemAtPath(thumb);
}

}  // namespace

// ---- making ----

std::shared_ptr<PostViewController> PostViewController::init() {
  // Every observer is filed under c.get(), which the destructor uses to remove them, and captures
  // a weak pointer, so the notification center does not keep the editor alive.
  auto c = std::make_shared<PostViewController>();
  std::weak_ptr<PostViewController> weak = c;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(c.get(), kKeyboardWillShowNotification, {}, [weak](const platform::Notification& n) {
    const platform::Value* end = platform::find(n.userInfo, kKeyboardFrameEndUserInfoKey);
    if (auto s = weak.lock()) s->keyboardWillShow(end ? rectValue(*end).height() : Keyboard::kHeight);
  });
  center.addObserver(c.get(), kKeyboardWillHideNotification, {}, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->keyboardWillHide();
  });
  for (const char* name : {kQZServiceStatusesProgressNotification, "VideoProgress"}) {
    center.addObserver(c.get(), name, {}, [weak](const platform::Notification& n) {
      if (auto s = weak.lock()) s->statusesProgress(n);
    });
  }
  center.addObserver(c.get(), platform::kApplicationDidReceiveMemoryWarningNotification, {},
                     [weak](const platform::Notification&) {
                       if (auto s = weak.lock()) s->didReceiveMemoryWarning();
                     });
  return c;
}

PostViewController::~PostViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The cached picture files go with the editor; the video stays (a sent or
  // stored draft refers to it).
  if (operationQueue_) {
    // Waiting writes are cancelled before the deletion is queued, and one already running ends
    // before it, because the queue is serial. No picture file is then written after its deletion.
    operationQueue_->cancelAllOperations();
    auto queue = operationQueue_;
    // The block outlives this object, so it gets its own copy of the paths and touches no member.
    auto paths = pickedImageCachePath_;
    queue->addOperationWithBlock([paths] {
      for (const auto& p : paths) postEditorDeleteFile(p);
    });
  } else {
    for (const auto& p : pickedImageCachePath_) postEditorDeleteFile(p);
  }
}

std::shared_ptr<PostViewController> PostViewController::self() {
  return std::static_pointer_cast<PostViewController>(sharedController());
}

void PostViewController::setDraft(std::shared_ptr<QZDraft> draft) {
  draft_ = std::move(draft);
  if (draft_ && draft_->groupId) maxwordLimit_ = kMaxWordLimit;
}

// ---- building ----

void PostViewController::loadView() {
  auto ground = std::make_shared<PostEditorGround>();
  ground->setFrame(Screen::mainScreen().applicationFrame());
  ground->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // The editor owns this view, so the handler keeps a weak pointer; a strong one would tie the two
  // into a cycle and neither would go.
  ground->tapped = [weak = std::weak_ptr(self())] {
    if (auto s = weak.lock()) s->writeOnAtTheEnd();
  };
  setView(ground);
}

void PostViewController::writeOnAtTheEnd() {
  if (!textView_) return;
  auto inner = textView_->internalTextView();
  // Without focus there is no caret to place, so a refused becomeFirstResponder() ends it here.
  // The end is counted in UTF-16 units, as selected ranges are.
  if (!inner->isFirstResponder() && !inner->becomeFirstResponder()) return;
  const Range16 end{text::length16(inner->text()), 0};
  inner->setSelectedRange(end);
  inner->scrollRangeToVisible(end);
}

// The text view (with the pictures under its text) grows no further than
// the counter riding above the bars; past that it scrolls.
void PostViewController::fitTextViewToRoom() {
  if (!textView_ || !wordLimitsLabel_) return;
  // In a view 460 high without the extra strip the counter starts at 460 - 44 - 20 = 396, so the
  // text may grow to 396. The floor of 1 keeps the limit positive when little room is left.
  textView_->setHeightLimit(std::max(1.0, wordLimitsLabel_->frame().minY() - textView_->frame().minY()));
}

void PostViewController::viewDidLoad() { buildViews(); }

void PostViewController::buildViews() {
  // Order matters: textView_ must exist before attachStrip() gives it the preview, and the counter
  // must have its final place before fitTextViewToRoom() measures up to it.
  auto root = view();
  auto me = self();
  root->setBackgroundColor(postEditorGrey(250));
  Rect b = root->bounds();

  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(me, [weak = std::weak_ptr(me)] {
    if (auto s = weak.lock()) s->cancelPostStatus();
  }));
  auto right = QZCommon::rightNavigationItemWithTitleTargetAction(kSendTitle, me, [weak = std::weak_ptr(me)] {
    if (auto s = weak.lock()) s->send();
  });
  sendItem_ = right.empty() ? nullptr : right.back();
  navigationItem()->setRightBarButtonItems(right);

  textView_ = GrowingTextView::initWithFrame({0, 0, b.width(), 40});
  textView_->setContentInset({0, 5, 0, 5});
  textView_->setBackgroundColor(postEditorGrey(250));
  textView_->internalTextView()->setBackgroundColor(postEditorGrey(250));
  textView_->setFont(Font::systemFontOfSize(18));
  textView_->setMinNumberOfLines(1);
  textView_->setMaxNumberOfLines(100);
  textView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  textView_->setDelegate(std::static_pointer_cast<GrowingTextViewDelegate>(me));
  root->addSubview(textView_);

  // The attachment strip, filled from the draft: a stored video, or stored
  // pictures. A view built again after an unload takes back the strip it had.
  if (viewUnloaded_) {
    if (imagePreviewView_ && !imagePreviewView_->isHidden()) attachStrip();
  } else if (draft_ && draft_->videoPath && !draft_->videoPath->empty()) {
    videoPath_ = draft_->videoPath;
    auto cover = QZVideoCaptureManager::thumbnailImageForVideoAtTime(*videoPath_, 0);
    auto size = platform::FileManager::attributesOfItemAtPath(*videoPath_);
    attachStrip();
    imagePreviewView_->setVideoThumbnailWithSize(
        cover, platform::format("%dkb", {static_cast<long long>(size ? size->size / 1024 : 0)}));
    // The cover joins pickedImageCachePath_, the list updateWordLimitsLabel() checks, so a video
    // without text can be sent.
    if (cover) savePickedImage(cover);
  } else if (!selectedImagesAssetUrl_.empty()) {
    attachStrip();
  }

  wordLimitsLabel_ = Label::initWithFrame({b.width() - 45, b.height() - 20, 40, 20});
  wordLimitsLabel_->setBackgroundColor(Color::clearColor());
  wordLimitsLabel_->setFont(Font::systemFontOfSize(17));
  wordLimitsLabel_->setTextColor(postEditorGrey(109));
  wordLimitsLabel_->setTextAlignment(TextAlignment::Center);
  wordLimitsLabel_->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleTopMargin);
  root->addSubview(wordLimitsLabel_);

  actionMenuView_ = QZPostActionMenuView::initWithFrame({0, b.height() - 44, b.width(), 44});
  actionMenuView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  actionMenuView_->delegate = std::static_pointer_cast<QZPostActionMenuViewDelegate>(me);
  root->addSubview(actionMenuView_);

  const unsigned type = draft_ ? draft_->type : 0;
  std::optional<std::string> strip;
  if (type == QZDraft::kForward) strip = platform::format(kAlsoReplyFormat, {draft_->replyScreenName.value_or("")});
  else if ((type == QZDraft::kComment || type == QZDraft::kReply) && !draft_->groupId) strip = kAlsoForward;
  if (strip) {
    extentView_ = QZDMChatInputExtendView::initWithFrame({0, b.height() - 39, b.width(), 39});
    extentView_->textLabel()->setText(*strip);
    extentView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
    extentView_->setDelegate(std::static_pointer_cast<QZDMChatInputExtendViewDelegate>(me));
    root->addSubview(extentView_);
    // The strip sits just above the bar so that both stay in reach.
    extentView_->setFrame({0, b.height() - 44 - 39, b.width(), 39});
    // The counter rides on top of the strip: at height 460 the strip starts at 377 and the counter
    // at 357, against 396 without the strip.
    wordLimitsLabel_->setFrame({b.width() - 45, b.height() - 44 - 39 - 20, 40, 20});
  } else {
    wordLimitsLabel_->setFrame({b.width() - 45, b.height() - 44 - 20, 40, 20});
  }
  fitTextViewToRoom();
}

void PostViewController::attachStrip() {
  if (!imagePreviewView_) {
    imagePreviewView_ = QZImagePostPreviewView::initWithFrame({0, 0, view()->bounds().width(), 0});
    imagePreviewView_->setUserInteractionEnabled(true);
    imagePreviewView_->delegate = std::static_pointer_cast<QZImagePostPreviewViewDelegate>(self());
    imagePreviewView_->setHidden(true);
  }
  imagePreviewView_->setHidden(false);
  // With a video the preview holds a thumbnail set by the caller, so the picture ids are left out.
  if (!videoPath_) {
    imagePreviewView_->setShowAddedButton(showAddImageButton());
    imagePreviewView_->setAssetURLs(selectedImagesAssetUrl_);
  }
  if (textView_) textView_->setAttachedView(imagePreviewView_);
}

void PostViewController::detachStrip() {
  if (textView_ && textView_->attachedView() == imagePreviewView_) textView_->setAttachedView(nullptr);
  if (imagePreviewView_) imagePreviewView_->setHidden(true);
}

// ---- lifecycle ----

void PostViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // setPostViewContent() clears initialized_, so coming back from a pushed screen does not write
  // the draft's text over what was typed. After an unload it must run again to fill the new views.
  if (initialized_ || viewUnloaded_) setPostViewContent();
  if (textView_) textView_->internalTextView()->becomeFirstResponder();
}

void PostViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // A presented editor is in no window yet at its will-appear: the keys come now.
  if (textView_ && !textView_->internalTextView()->isFirstResponder()) textView_->internalTextView()->becomeFirstResponder();
  // The rebuilt text view may hold the draft's text at this point; what was typed before the
  // unload goes over it and is counted afresh.
  if (viewUnloaded_ && contentBackup_ && textView_) {
    textView_->setText(*contentBackup_);
    updateWordLimitsLabel();
  }
  // This flag is cleared last: buildViews(), viewWillAppear() and appendText() all depend on it
  // until the text is back.
  viewUnloaded_ = false;
  if (extentView_ && draft_) extentView_->setChecked(draft_->doExtraCommentOrForward);
}

void PostViewController::didReceiveMemoryWarning() {
  ViewController::didReceiveMemoryWarning();
  // Only a view off screen (another screen pushed over the editor) goes.
  if (isViewLoaded() && !view()->window()) viewDidUnload();
}

void PostViewController::viewDidUnload() {
  // The text is saved before its view goes. The preview outlives the unload, so it is taken off
  // the old text view and can be attached to the next.
  if (textView_ && !textView_->text().empty()) contentBackup_ = textView_->text();
  if (textView_ && imagePreviewView_ && textView_->attachedView() == imagePreviewView_) textView_->setAttachedView(nullptr);
  textView_.reset();
  actionMenuView_.reset();
  wordLimitsLabel_.reset();
  extentView_.reset();
  expressionView_.reset();
  isExpressionViewShown_ = false;
  // New bars are built at rest, so the raise must restart at 0. With 216 left over, a keyboard of
  // 216 would give a difference of 0 and the bars would stay beneath it.
  barsRaise_ = 0;
  viewUnloaded_ = true;
  setView(nullptr);
}

void PostViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (textView_) textView_->internalTextView()->resignFirstResponder();
}

void PostViewController::setPostViewContent() {
  // Clearing the flag makes the fill run once per view. The view() call that follows loads the
  // view if needed, since textView_ is used below without a test.
  initialized_ = false;
  (void)view();
  const unsigned type = draft_ ? draft_->type : 0;
  if (draft_) {
    textView_->setText(draft_->content.value_or(""));
    // A fresh forward opens before the quoted chain; a stored draft goes on where it ended.
    if (type == QZDraft::kForward && !draft_->saved) textView_->setSelectedRange({0, 0});
  }
  // Buttons are hidden by what the type can carry: a forward has no location, picture or video, a
  // comment or reply has no location, and an unknown type shows none of the three.
  switch (type) {
    case QZDraft::kNewStatus:
    case QZDraft::kNewStatusElsewhere:
      setTitle(kTitleNew);
      setLocationMenuButtonItemHidden(false);
      setPickPhotoMenuButtonItemHidden(false);
      setVideoMenuButtonItemHidden(false);
      break;
    case QZDraft::kForward:
      setTitle(kTitleForward);
      setLocationMenuButtonItemHidden(true);
      setPickPhotoMenuButtonItemHidden(true);
      setVideoMenuButtonItemHidden(true);
      break;
    case QZDraft::kComment:
    case QZDraft::kReply:
      setTitle(kTitleReply);
      setLocationMenuButtonItemHidden(true);
      setPickPhotoMenuButtonItemHidden(false);
      setVideoMenuButtonItemHidden(false);
      break;
    default:
      setTitle("");
      setLocationMenuButtonItemHidden(true);
      setPickPhotoMenuButtonItemHidden(true);
      setVideoMenuButtonItemHidden(true);
  }
  if (actionMenuView_) {
    // A video's cover is in the same list, so the picture button lights only when there is no
    // video.
    actionMenuView_->setImageButtonHighlighted(!videoPath_ && !pickedImageCachePath_.empty());
    actionMenuView_->setVideoHighlighted(videoPath_ && !videoPath_->empty());
  }
  updateWordLimitsLabel();
}

void PostViewController::setPickPhotoMenuButtonItemHidden(bool hidden) {
  if (actionMenuView_) actionMenuView_->menuButtonItemHiddenAtIndex(hidden, QZPostActionMenuView::kPictures);
}
void PostViewController::setLocationMenuButtonItemHidden(bool hidden) {
  if (actionMenuView_) actionMenuView_->menuButtonItemHiddenAtIndex(hidden, QZPostActionMenuView::kLocation);
}
void PostViewController::setVideoMenuButtonItemHidden(bool hidden) {
  if (actionMenuView_) actionMenuView_->menuButtonItemHiddenAtIndex(hidden, QZPostActionMenuView::kVideo);
}

// ---- counting ----

std::string PostViewController::trimLastNewlineCharacterSet(const std::string& s) {
  // Breaks inside the text stay and trailing spaces stay; a text of nothing but line breaks
  // becomes empty, and send() then treats it as no text.
  std::u16string u = text::toUtf16(s);
  size_t end = u.size();
  while (end > 0 && postEditorIsLineBreak(u[end - 1])) --end;
  return text::fromUtf16(u.substr(0, end));
}

std::string PostViewController::stringTobeCounted() const {
  return textView_ ? trimLastNewlineCharacterSet(textView_->text()) : std::string();
}

void PostViewController::postContentsEnabled(bool enabled) {
  sendEnabled_ = enabled;
  if (sendItem_) {
    sendItem_->setEnabled(enabled);
    if (auto custom = std::dynamic_pointer_cast<Control>(sendItem_->customView())) custom->setEnabled(enabled);
  }
}

void PostViewController::updateWordLimitsLabel() {
  if (!textView_) return;
  const int limit = static_cast<int>(maxwordLimit_);
  // The same count as remainingCharacterCountInMaxCount of stringTobeCounted(),
  // kept up from key to key.
  const int remaining = limit - counted_.tweetLength(postEditorWithoutTrailingLineBreaks(textView_->text()));
  // Nothing counted means there is no text to send. A forward with an empty text may still go, as
  // send() fills in kDefaultForwardText, and so may a post with picture files.
  if (remaining == limit) {
    const bool forward = draft_ && draft_->type == QZDraft::kForward;
    postContentsEnabled(forward || !pickedImageCachePath_.empty());
  } else {
    // Using up the limit exactly is allowed. With a limit of 140 and 150 counted, remaining is
    // -10: sending is off and the number turns red.
    postContentsEnabled(remaining >= 0);
  }
  if (wordLimitsLabel_) {
    wordLimitsLabel_->setText(std::to_string(remaining));
    wordLimitsLabel_->setTextColor(remaining < 0 ? Color::redColor() : postEditorGrey(155));
  }
}

// ---- text ----

void PostViewController::appendText(const std::optional<std::string>& inserted) {
  if (!inserted) return;
  // Pickers are pushed over the editor, and a memory warning may unload it meanwhile. The text
  // then goes to the backup, which viewDidAppear() puts into the rebuilt view.
  if (viewUnloaded_) {
    contentBackup_ = contentBackup_.value_or("") + *inserted;
    return;
  }
  if (!textView_) return;
  const std::string& t = textView_->text();
  if (t.empty()) {
    textView_->setText(*inserted);
  } else {
    Range16 sel = textView_->selectedRange();
    const size_t len = text::length16(t);
    if (!sel.found() || sel.location >= len) {
      textView_->setText(t + *inserted);
    } else {
      // The insertion replaces nothing, even with a selection, and the caret is set behind it: "@x
      // " put at 1 in "ab" gives "a@x b" with the caret at 4.
      std::string joined = postEditorReplacing(t, {sel.location, 0}, *inserted);
      textView_->setText(joined);
      textView_->setSelectedRange({sel.location + text::length16(*inserted), 0});
    }
  }
  updateWordLimitsLabel();
}

void PostViewController::replaceTextKeepingHeight(const std::function<void()>& edit) {
  textView_->setResizingSuspended(true);
  edit();
  textView_->setResizingSuspended(false);
}

std::optional<bool> PostViewController::frequentContactsPickViewControllerPickedUsers(
    QZFrequentContactsPickViewController&, const std::vector<std::shared_ptr<QZUser>>& users) {
  std::string mentions;
  for (const auto& u : users)
    if (u && u->username) mentions += platform::format("@%@ ", {*u->username});
  if (!mentions.empty()) appendText(mentions);
  if (auto nav = navigationController()) nav->popToViewControllerAnimated(sharedController(), true);
  return true;
}

// ---- expressions ----

void PostViewController::switchExpressionView() {
  // The panel is made just below the visible area and is not slid up here. Giving up the focus
  // leads to keyboardWillHide(), which raises it, and taking the focus leads to
  // keyboardWillShow(), which lowers it.
  if (!expressionView_) {
    Rect b = view()->bounds();
    expressionView_ = QZExpressionInputView::initWithFrame({0, b.height(), b.width(), 216});
    expressionView_->setDelegate(std::static_pointer_cast<QZExpressionInputViewDelegate>(self()));
    expressionView_->setSendButtonShown(false);
    view()->addSubview(expressionView_);
  }
  auto inner = textView_->internalTextView();
  if (inner->isFirstResponder()) inner->resignFirstResponder();
  else inner->becomeFirstResponder();
}

// The keys and the panel come up over the bottom of the view; the action
// bar (whose expression button switches between them), the extra strip and
// the counter ride on top of whichever is up, so that they stay in sight and
// in reach.
void PostViewController::keyboardWillHide() {
  // Until switchExpressionView() has made the panel, hiding the keys just lets the bars down to 0.
  // The flag keeps a second notice from sliding the panel twice, since slides are relative.
  if (expressionView_ && !isExpressionViewShown_) {
    isExpressionViewShown_ = true;
    slideBy({expressionView_}, -expressionView_->frame().height());
  }
  raiseBottomBars(isExpressionViewShown_ && expressionView_ ? expressionView_->frame().height() : 0);
}

void PostViewController::keyboardWillShow(double keyboardHeight) {
  if (expressionView_ && isExpressionViewShown_) {
    isExpressionViewShown_ = false;
    slideBy({expressionView_}, expressionView_->frame().height());
  }
  raiseBottomBars(std::max(0.0, keyboardHeight));
}

void PostViewController::raiseBottomBars(double raise) {
  // Turns a wanted height into a step from the present one, with y growing downward: from 216 to
  // 252 gives -36, a move up by 36, and back to 0 gives 252.
  const double dy = barsRaise_ - raise;
  barsRaise_ = raise;
  if (dy != 0) slideBy({actionMenuView_, extentView_, wordLimitsLabel_}, dy);
  fitTextViewToRoom();
}

void PostViewController::slideBy(const std::vector<std::shared_ptr<View>>& moving, double dy) {
  // Views that were not built, such as an absent strip, are null in the list and skipped. The list
  // is copied into the block, so it stays valid if the block runs later.
  View::animateWithDurationAnimations(0.25, [moving, dy] {
    for (const auto& v : moving)
      if (v) {
        Rect f = v->frame();
        v->setFrame({f.x(), f.y() + dy, f.width(), f.height()});
      }
  });
}

void PostViewController::expressionInputViewDidTapExpression(QZExpressionInputView&, const std::string& code) {
  replaceTextKeepingHeight([&] {
    const std::string t = textView_->text();
    // Without a saved place the code goes to the end and the view scrolls there; otherwise it
    // takes the place of the saved range.
    if (!caret_.found()) {
      textView_->setText(t + code);
      textView_->scrollRangeToVisible({text::length16(textView_->text()), 0});
    } else {
      textView_->setText(postEditorReplacing(t, caret_, code));
      // The next tap goes behind this code: with caret 1 in "ab", "[ok]" gives "a[ok]b" and caret
      // 5.
      caret_.location += text::length16(code);
    }
  });
  updateWordLimitsLabel();
}

void PostViewController::didTapDeleteInExpressionInputView(QZExpressionInputView&) {
  const std::string t = textView_->text();
  if (t.empty() || caret_.location == 0) return;
  replaceTextKeepingHeight([&] {
    std::u16string u = text::toUtf16(t);
    if (!caret_.found()) {
      Range16 cut = postEditorLastCut(u);
      u.erase(cut.location, cut.length);
    } else {
      size_t at = std::min(caret_.location, u.size());
      // A code goes as a whole: at 5 in "a[ok]b" the range {1, 4} is cut, leaving "ab" with the
      // caret at 1.
      if (auto code = postEditorCodeEndingAt(u, at)) {
        u.erase(code->location, code->length);
        caret_.location = code->location;
      } else {
        Range16 cut = postEditorCharacterBefore(u, at);
        u.erase(cut.location, cut.length);
        caret_.location = cut.location;
      }
    }
    textView_->setText(text::fromUtf16(u));
  });
  updateWordLimitsLabel();
}

bool PostViewController::growingTextViewShouldChangeTextInRangeReplacementText(GrowingTextView& view, Range16,
                                                                               const std::string& replacement) {
  // Only deletions matter here, and those arrive with an empty replacement. False tells the text
  // view that the change was already made, so it does not delete one more character.
  if (!replacement.empty()) return true;
  const std::string t = view.text();
  if (t.empty() || caret_.location == 0) return true;
  caret_ = view.selectedRange();
  std::u16string u = text::toUtf16(t);
  if (!caret_.found()) {
    Range16 cut = postEditorLastCut(u);
    u.erase(cut.location, cut.length);
    view.setText(text::fromUtf16(u));
    return false;
  }
  if (auto code = postEditorCodeEndingAt(u, std::min(caret_.location, u.size()))) {
    u.erase(code->location, code->length);
    // The caret is put back where the code began, after setText(), so that a caret move by the new
    // text does not stick.
    Range16 sel{code->location, caret_.length};
    view.setText(text::fromUtf16(u));
    caret_ = sel;
    view.setSelectedRange(sel);
    return false;
  }
  return true;
}

void PostViewController::growingTextViewDidBeginEditing(GrowingTextView& v) {
  if (actionMenuView_) actionMenuView_->setExpressButtonHighlighted(false);
  v.setResizingSuspended(false);
}

// The place is saved as the focus goes, for the expression panel to insert and delete at while the
// keyboard is away.
void PostViewController::growingTextViewDidEndEditing(GrowingTextView& v) { caret_ = v.selectedRange(); }

void PostViewController::growingTextViewWillBeginDragging(GrowingTextView& v) {
  if (actionMenuView_ && isExpressionViewShown_) actionMenuView_->setExpressButtonHighlighted(true);
  v.internalTextView()->resignFirstResponder();
}

// ---- the bar ----

void PostViewController::postActionMenuViewClickOnMenuItem(QZPostActionMenuView& bar, Button& item) {
  switch (item.tag()) {
    case QZPostActionMenuView::kPicturesTag:
      // Pictures and a video exclude each other. A video brings a cover into
      // pickedImageCachePath_, so this passes with no attachment or with pictures, but not with a
      // video and its cover.
      if (pickedImageCachePath_.empty() || !videoPath_) showPhotoActionOptions();
      bar.setImageButtonHighlighted(!videoPath_ && !pickedImageCachePath_.empty());
      break;
    case QZPostActionMenuView::kVideoTag:
      if (pickedImageCachePath_.empty()) takeVideo();
      bar.setVideoHighlighted(videoPath_ && !videoPath_->empty());
      break;
    case QZPostActionMenuView::kMentionTag:
      if (auto nav = navigationController()) {
        auto picker = QZFrequentContactsPickViewController::initWithType(QZFrequentContactsPickViewController::kMention);
        picker->setDelegate(std::static_pointer_cast<QZFrequentContactsPickViewControllerDelegate>(self()));
        nav->pushViewControllerAnimated(picker, true);
      }
      break;
    case QZPostActionMenuView::kExpressionTag:
      switchExpressionView();
      bar.setExpressButtonHighlighted(isExpressionViewShown_ || !textView_->isFirstResponder());
      break;
    case QZPostActionMenuView::kTopicTag:
      importPopularTopic();
      break;
    default:  // location keeps its flipped look
      break;
  }
}

void PostViewController::importPopularTopic() {
  auto nav = navigationController();
  if (!nav) return;
  auto picker = QZTrendEditorViewController::initWithNibNameBundle();
  picker->setDelegate(std::static_pointer_cast<QZTrendEditorViewControllerDelegate>(self()));
  nav->pushViewControllerAnimated(picker, true);
}

void PostViewController::checkButtonTapped(Button& checkBox) {
  if (draft_) draft_->doExtraCommentOrForward = checkBox.isSelected();
}

// ---- sending and leaving ----

void PostViewController::putAttachmentsIntoDraft() {
  // Pictures are kept as library ids, because their cached files go when the editor does. A video
  // keeps its path, with the cover file in assetURLs. With neither, the draft's attachment fields
  // are emptied and leftover files removed. draft_ must be set.
  if (!selectedImagesAssetUrl_.empty()) draft_->assetURLs = selectedImagesAssetUrl_;
  if (videoPath_ && !videoPath_->empty()) {
    draft_->videoPath = videoPath_;
    draft_->assetURLs = pickedImageCachePath_;
  } else if (selectedImagesAssetUrl_.empty()) {
    draft_->videoPath.reset();
    draft_->assetURLs.clear();
    removeLocalCachedPickImage();
    removeLocalCachedVideo();
  }
}

void PostViewController::send() {
  // dismissed_ is set once the editor starts to close, so a second tap during the closing
  // animation does nothing.
  if (!draft_ || !textView_ || dismissed_) return;
  const unsigned type = draft_->type;
  if (type == QZDraft::kForward && textView_->text().empty()) textView_->setText(kDefaultForwardText);
  textView_->setText(trimLastNewlineCharacterSet(textView_->text()));
  std::string content = textView_->text();
  const bool hasVideo = videoPath_ && !videoPath_->empty();
  // Line breaks were cut above, so a text of breaks alone with no attachment also ends here and
  // the editor stays open.
  if (content.empty() && selectedImagesAssetUrl_.empty() && !hasVideo) return;
  if (content.empty() && (type == QZDraft::kNewStatus || type == QZDraft::kComment || type == QZDraft::kReply ||
                          type == QZDraft::kNewStatusElsewhere)) {
    // The video is tested first because its cover makes pickedImageCachePath_ non-empty too.
    if (hasVideo) content = kDefaultVideoText;
    else if (!pickedImageCachePath_.empty()) content = kDefaultPictureText;
    textView_->setText(content);
  }
  // The send may run later, so it works on copies of the paths taken now rather than on members
  // that can change meanwhile.
  const auto imagePaths = pickedImageCachePath_;
  putAttachmentsIntoDraft();
  draft_->content = content;
  // The draft is in the table before the task has it, so nothing typed is
  // lost whatever happens to the task; the task marks it sending itself.
  draft_->sending = false;
  // Nothing is sent that the drafts could not keep: the editor stays.
  if (!storeDraft()) return;
  // The status reads the picture files: it is made once every file of the
  // pictures is written (a reloaded draft's may still be on their way).
  auto me = self();
  auto video = videoPath_;
  const bool wasSaved = draft_->saved;
  // The block holds the editor through me, so the editor lives on after dismiss() until the
  // pictures are written. sendWhenPicturesAreWritten() moves the block out of pendingSend_, which
  // ends the cycle of editor and block.
  pendingSend_ = [me, imagePaths, video, wasSaved] {
    auto status = me->draft_->sendingStatusVideoPath(imagePaths, video);
    // Picking, taking or editing pictures sets photosChanged_; reloading a stored draft's own
    // pictures does not, and its upload flag is then kept.
    if (me->photosChanged_) me->draft_->resetUploadFlag();
    if (wasSaved) me->removeStaleLocalCopies(status->statusId.value_or(""), status->groupId.has_value());
    handOverWhenCached(me->draft_, status, 0);
  };
  removeDraftFlags();
  sendWhenPicturesAreWritten();
  dismiss();
}

void PostViewController::handOverWhenCached(const std::shared_ptr<QZDraft>& draft,
                                            const std::shared_ptr<QZStatus>& status, int attempt) {
  // The status's pictures are copied into the picture cache on the cache's
  // own queue; the upload reads them there, so it starts once they are in.
  bool cached = true;
  if (status->compositeImageSource && status->compositeImageSource->imageSources())
    for (const auto& source : *status->compositeImageSource->imageSources()) {
      auto path = QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL(source->original),
                                                                      QZCacheImageTypeOriginal);
      if (path && !platform::FileManager::fileExistsAtPath(*path)) cached = false;
    }
  // Checks again every 0.02 seconds, up to kCacheWaitAttempts times; 50 attempts would be one
  // second. After the last the upload starts anyway, so an absent file cannot hold the post back
  // for good.
  if (!cached && attempt < kCacheWaitAttempts) {
    // No editor is needed any more, so the address of a static serves as owner of the delayed
    // call. The status id in the name keeps waits for different posts apart.
    static int owner;
    platform::performAfterDelay(&owner, "post.cached." + status->statusId.value_or(""), 0.02,
                                [draft, status, attempt] { handOverWhenCached(draft, status, attempt + 1); });
    return;
  }
  auto task = QZStatusUploadTask::taskByDraftStatus(draft, status);
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, status->statusId);
}

void PostViewController::sendWhenPicturesAreWritten() {
  // Called by send() and at the end of each picture lookup; whichever comes last, with nothing
  // left to look up, starts the send.
  if (!pendingSend_ || pendingLookups_ > 0) return;
  if (!operationQueue_ || operationQueue_->operationCount() == 0) {
    // The block is moved out and the member cleared before it runs, so a call from within finds
    // nothing to do and the post goes out once. A moved-from function has no guaranteed state,
    // hence the explicit null.
    auto run = std::move(pendingSend_);
    pendingSend_ = nullptr;
    run();
    return;
  }
  // Behind every write on the serial queue, then back on the main thread.
  auto run = std::make_shared<std::function<void()>>(std::move(pendingSend_));
  pendingSend_ = nullptr;
  operationQueue_->addOperationWithBlock([run] { platform::performOnMainThread([run] { (*run)(); }, false); });
}

bool PostViewController::storeDraft() {
  if (QZDraftManager::shareDraftManager().storeDraft(draft_)) return true;
  auto window = view()->window();
  QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(window ? window : view(), kDraftNotStored,
                                                                               QZNotificationView::kTypeRedWarning);
  return false;
}

void PostViewController::removeStaleLocalCopies(const std::string& statusId, bool group) {
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [statusId, group](platform::db::Database& db) -> std::any {
        // The rows are all keyed by the status id, and the group flag picks the status table.
        // Results are ignored, so one failed removal does not hold up the others.
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        if (group) (void)daos.statusDAO()->removeGroupStatusWithIdDatabase(statusId, db);
        else (void)daos.statusDAO()->removeStatusWithIdDatabase(statusId, db);
        (void)daos.attachmentDAO()->removeAttachmentsForObjectIdDatabase(statusId, db);
        (void)daos.compositeImageSourceDAO()->removeCompositeImageSourceWithEntityIdDatabase(statusId, db);
        return true;
      },
      nullptr);
}

bool PostViewController::canSaveAsDraft() const {
  // An editor opened from the list offers saving even when emptied, since leaving would otherwise
  // drop a change to a stored draft without asking. A video counts through its cover.
  return draftViewController_.lock() || (textView_ && !textView_->text().empty()) || !pickedImageCachePath_.empty();
}

void PostViewController::cancelPostStatus() {
  if (canSaveAsDraft()) {
    sheet_ = ActionSheet::initWithTitle("", std::static_pointer_cast<ActionSheetDelegate>(self()), std::string(kCancel),
                                        std::nullopt, {kSaveDraft, kDontSave});
    sheet_->setTag(kLeaveSheetTag);
    sheet_->showInView(view());
    return;
  }
  removeDraftFlags();
  dismiss();
}

void PostViewController::removeDraftFlags() {
  if (!draft_) return;
  // A saved draft stays in the table, so lifting the block lets the list open it again. An unsaved
  // one loses its picture files and video here; a draft to be kept must be stored before this is
  // called.
  if (draft_->saved) {
    draft_->setPropertyForKey(nullptr, DraftViewController::kBlockedKey);
  } else {
    removeLocalCachedPickImage();
    if (videoPath_) postEditorDeleteFile(*videoPath_);
  }
}

bool PostViewController::saveAsDraft() {
  if (!draft_ || !textView_) return false;
  std::string content = trimLastNewlineCharacterSet(textView_->text());
  const unsigned type = draft_->type;
  if (textView_->text().empty() && (type == QZDraft::kNewStatus || type == QZDraft::kComment || type == QZDraft::kReply)) {
    if (videoPath_ && !videoPath_->empty()) content = kDefaultVideoText;
    else if (!pickedImageCachePath_.empty()) content = kDefaultPictureText;
  }
  draft_->content = content;
  putAttachmentsIntoDraft();
  if (!storeDraft()) return false;
  // The list blocked the draft when it opened it. The block is lifted and the row refreshed after
  // a successful store; a failed one returns above with the editor still open.
  if (auto list = draftViewController()) {
    removeDraftFlags();
    list->didSaveDraftToDatabase(draft_);
  }
  return true;
}

void PostViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
  if (sheet.tag() == kLeaveSheetTag) {
    if (index == sheet.cancelButtonIndex()) return;
    const std::string title = sheet.buttonTitleAtIndex(index);
    if (title == kSaveDraft) {
      // The list shows drafts that are not sending, so the mark has to go before the draft is
      // stored.
      if (draft_) draft_->sending = false;
      if (!saveAsDraft()) return;
      auto window = view()->window();
      QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(
          window, platform::Bundle::mainBundle()->localizedString("SAVE_AS_DRAFT_SUCCESS"), QZNotificationView::kTypeInfo);
      dismiss();
    } else if (title == kDontSave) {
      removeDraftFlags();
      dismiss();
    }
    return;
  }
  if (sheet.tag() == kPictureSheetTag) {
    if (index == sheet.cancelButtonIndex()) return;
    if (sheet.buttonTitleAtIndex(index) == kTakePhoto) {
      // The camera adds one picture, so it is refused once the list is full: with a maximum of 9,
      // 8 pictures pass and 9 do not. The library picker is given the limit itself.
      if (pickedImageCachePath_.size() > kMaxPictures - 1) {
        auto delegate = DIVadovOduZedorida::getAppDelegate();
        QZErrorDisplayView::showErrorMessageInView(kTooManyPictures, delegate ? delegate->window() : view());
        return;
      }
      showImagePicker(true);
    } else {
      showImagePicker(false);
    }
  }
}

void PostViewController::dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  if (actionMenuView_) actionMenuView_->explicitlyStopVedioAnimation();
  // Dismissing may release the last other reference to the editor; this one keeps it alive to the
  // end of the method.
  auto keep = sharedController();
  // Inside a navigation controller it is that controller which was presented, so its presenter is
  // asked.
  auto presenter = navigationController() ? navigationController()->presentingViewController() : presentingViewController();
  if (presenter) presenter->dismissViewControllerAnimatedCompletion(true, nullptr);
  else if (auto nav = navigationController()) nav->dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PostViewController::statusesProgress(const platform::Notification& note) {
  auto overlay = DIVadovOduZedorida::getAppDelegate() ? DIVadovOduZedorida::getAppDelegate()->getOverlay() : nullptr;
  if (!overlay) return;
  auto info = note.object.as<platform::Value>();
  const platform::Value& values = info ? *info : note.userInfo;
  if (!values.is_object()) return;
  if (draft_ && draft_->hasVideo()) {
    auto monitor = values.find("progressMonitor");
    if (monitor == values.end() || !monitor->is_number()) return;
    // The fraction is cut, not rounded: 0.999 shows as 99. A video's 0 percent is not shown.
    int percent = static_cast<int>(monitor->get<double>() * 100);
    if (percent > 0) overlay->postMessageAnimated(platform::format(kVideoProgressFormat, {percent}), false);
    return;
  }
  auto progress = values.find("progress");
  if (progress == values.end() || !progress->is_number()) return;
  int percent = static_cast<int>(progress->get<double>() * 100);
  overlay->postMessageAnimated(platform::format(kPictureProgressFormat, {percent}), false);
}

// ---- attachments ----

std::string PostViewController::newPicturePath() {
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kPictureDirectory, kDomainMask, true);
  // The stamp changes once a second, so the random tail tells apart pictures saved within one
  // second. Without a folder the file goes to /tmp.
  platform::DateFormatter formatter("yyyyMMddHHmmss");
  return folder.value_or("/tmp") + "/" + formatter.stringFromDate(platform::Date::now()) + "_" + NSString_QZ_Additions::randomStringWithWide(6);
}

std::string PostViewController::newVideoPath() {
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kVideoDirectory, kDomainMask, true);
  return folder.value_or("/tmp") + "/" +
         platform::format("__Video__%f.mp4", {platform::Date::now().timeIntervalSinceReferenceDate()});
}

// True means the data is over the size limit and has to be encoded again. Whole kilobytes are
// compared: with a limit of 500, 500.9 KB still passes as small enough.
bool PostViewController::isCompressed(const platform::Data& data) { return data.length() / 1024 > kCompressAboveKB; }

bool PostViewController::writePictureFile(const std::shared_ptr<Image>& image, const std::string& path) {
  // Uses nothing but its arguments, so it can run on the picture queue. False covers a null image,
  // a failed encoding and a failed write.
  if (!image) return false;
  auto picture = image;
  Size s = picture->size();
  if (s.width > kPictureSide || s.height > kPictureOtherSide)
    picture = UIImage_QZ_Utility::scaleToSizeType(picture, {kPictureSide, kPictureOtherSide}, 2);
  auto data = JPEGRepresentation(picture, 1.0);
  if (data && isCompressed(*data)) data = JPEGRepresentation(picture, kCompressedQuality);
  return data && data->writeToFileAtomically(path);
}

std::shared_ptr<platform::OperationQueue> PostViewController::pictureQueue() {
  if (!operationQueue_) {
    operationQueue_ = std::make_shared<platform::OperationQueue>();
    // One operation at a time is what the rest relies on: a deletion runs after the writes queued
    // before it, and the send block after every write.
    operationQueue_->setMaxConcurrentOperationCount(1);
    operationQueue_->setName("post.pictures");
  }
  return operationQueue_;
}

void PostViewController::savePickedImage(const std::shared_ptr<Image>& image) {
  if (!image) return;
  const std::string path = newPicturePath();
  // The path is listed at once, before its file exists; whoever reads the file has to wait for the
  // queue, as sendWhenPicturesAreWritten() does.
  pickedImageCachePath_.push_back(path);
  auto op = platform::BlockOperation::blockOperationWithBlock({});
  // The block gets a weak pointer to its own operation; a strong one would make the operation own
  // itself.
  std::weak_ptr<platform::Operation> weakOp = op;
  op->addExecutionBlock([image, path, weakOp] {
    auto me = weakOp.lock();
    if (me && me->isCancelled()) return;
    if (!writePictureFile(image, path)) platform::log::error("PostViewController", "picture file not written: " + path);
  });
  pictureQueue()->addOperation(op);
}

void PostViewController::waitForPictureWrites() {
  if (operationQueue_) operationQueue_->waitUntilAllOperationsAreFinished();
}

void PostViewController::deleteFilesOnQueue(std::vector<std::string> paths) {
  // For clearing all pictures: the cancel below hits each waiting write, not just those for these
  // paths.
  if (paths.empty()) return;
  auto queue = pictureQueue();
  // Writes still waiting are dropped; one that runs finishes before the
  // deletion behind it on the same queue.
  queue->cancelAllOperations();
  queue->addOperationWithBlock([paths = std::move(paths)] {
    for (const auto& p : paths) postEditorDeleteFile(p);
  });
}

void PostViewController::removeLocalCachedPickImage() {
  auto paths = std::move(pickedImageCachePath_);
  pickedImageCachePath_.clear();
  // Lookups still under way carry the old number, so their answers are counted off but bring back
  // no picture and drop none.
  ++reloadGeneration_;
  deleteFilesOnQueue(std::move(paths));
}

void PostViewController::removeLocalCachedPickImageNotIn(const std::vector<std::string>& keep) {
  // Unlike removeLocalCachedPickImage() this cancels no write, since pictures that stay may still
  // be waiting for theirs. The list itself is left for handlePreviewResult() to replace.
  std::vector<std::string> gone;
  for (const auto& p : pickedImageCachePath_)
    if (std::find(keep.begin(), keep.end(), p) == keep.end()) gone.push_back(p);
  if (gone.empty()) return;
  // Queued behind any write of these paths, so nothing is written after.
  auto queue = pictureQueue();
  queue->addOperationWithBlock([gone] {
    for (const auto& p : gone) postEditorDeleteFile(p);
  });
}

void PostViewController::removeLocalCachedVideo() {
  if (videoPath_ && platform::FileManager::fileExistsAtPath(*videoPath_))
    platform::FileManager::removeItemAtPath(*videoPath_);
  videoPath_.reset();
}

std::string PostViewController::videoSizeText(long long bytes) {
  // 1048575 bytes show as 1023KB and 1572864 as 1.50MB.
  if (bytes < 1048576) return platform::format("%dKB", {bytes / 1024});
  return platform::format("%.2fMB", {static_cast<double>(bytes) / 1024 / 1024});
}

std::string PostViewController::videoSize() const {
  if (!videoPath_) return videoSizeText(0);
  auto a = platform::FileManager::attributesOfItemAtPath(*videoPath_);
  return videoSizeText(a ? static_cast<long long>(a->size) : 0);
}

void PostViewController::setPickedImage(const std::vector<std::string>& assetURLs) {
  // Brings back a stored draft's pictures: the ids are known, but the files have to be written
  // again from the library. Positions in the two lists match if pickedImageCachePath_ was empty
  // before.
  selectedImagesAssetUrl_ = assetURLs;
  // Answers compare this number with the current one, and a later clearing or reload makes them
  // stale.
  const unsigned long long generation = ++reloadGeneration_;
  // Paths go out now, in identifier order, so the two lists match whatever
  // order the library answers in.
  std::vector<std::string> paths;
  for (size_t i = 0; i < assetURLs.size(); ++i) {
    paths.push_back(newPicturePath());
    // Names from the same second must differ.
    while (std::find(pickedImageCachePath_.begin(), pickedImageCachePath_.end(), paths.back()) !=
               pickedImageCachePath_.end() ||
           std::count(paths.begin(), paths.end(), paths.back()) > 1)
      paths.back() = newPicturePath();
  }
  pickedImageCachePath_.insert(pickedImageCachePath_.end(), paths.begin(), paths.end());
  std::weak_ptr<PostViewController> weak = std::static_pointer_cast<PostViewController>(sharedController());
  auto library = platform::media::PhotoLibrary::shared();
  // All lookups are counted before the first is started. Counting one by one would let a quick
  // answer bring the count to 0 and start the send too early.
  pendingLookups_ += assetURLs.size();
  for (size_t i = 0; i < assetURLs.size(); ++i) {
    const std::string id = assetURLs[i], path = paths[i];
    library->assetForURLResultBlockFailureBlock(
        id,
        [weak, generation, path, id](std::shared_ptr<platform::media::Asset> asset) {
          auto self = weak.lock();
          if (!self) return;
          // A null asset means the picture is gone and is dropped; a stale answer just takes
          // itself off the count. A waiting send is tried in both cases.
          if (self->reloadGeneration_ != generation || !asset) {
            --self->pendingLookups_;
            if (self->reloadGeneration_ == generation) self->dropReloadedPicture(id, path);
            self->sendWhenPicturesAreWritten();
            return;
          }
          // Nine whole pictures decoded at once stall the screen: each is
          // decoded and written on the picture queue, and the main thread
          // only hears whether it could be. The answer goes back when the
          // operation is gone, run or cancelled.
          struct Answer {
            std::weak_ptr<PostViewController> editor;
            unsigned long long generation;
            std::string id, path;
            // Set on the picture queue and read wherever the last reference falls, hence atomic.
            std::atomic<bool> undecodable{false};
            ~Answer() {
              // The destructor can run on any thread, so it sends copies of the fields to the main
              // queue, where the count and the lists are changed.
              platform::dispatch::mainQueue().async(
                  [editor = editor, generation = generation, id = id, path = path, gone = undecodable.load()] {
                    auto self = editor.lock();
                    if (!self) return;
                    --self->pendingLookups_;
                    if (gone && self->reloadGeneration_ == generation) self->dropReloadedPicture(id, path);
                    self->sendWhenPicturesAreWritten();
                  });
            }
          };
          auto answer = std::make_shared<Answer>();
          answer->editor = weak;
          answer->generation = generation;
          answer->id = id;
          answer->path = path;
          auto op = platform::BlockOperation::blockOperationWithBlock({});
          std::weak_ptr<platform::Operation> weakOp = op;
          op->addExecutionBlock([asset, path, weakOp, answer] {
            auto me = weakOp.lock();
            if (me && me->isCancelled()) return;
            auto image = asset->fullScreenImage();
            if (!image) {
              // The main thread reads this later and drops the picture from both lists.
              answer->undecodable = true;
              return;
            }
            if (!writePictureFile(image, path)) platform::log::error("PostViewController", "picture file not written");
          });
          auto queue = self->pictureQueue();
          queue->addOperation(op);
          // On a suspended queue the operation would not run, and its lookup would stay counted
          // and hold back the send.
          if (queue->isSuspended()) queue->setSuspended(false);
        },
        [weak, generation, path, id](const platform::Error& error) {
          platform::log::info("PostViewController", "picture of a stored draft not found: " + error.domain + " " +
                                                        std::to_string(error.code));
          auto self = weak.lock();
          if (!self) return;
          // Each way a lookup can end takes one off the count while the editor lives; one left
          // over would hold the send back for good.
          --self->pendingLookups_;
          if (self->reloadGeneration_ == generation) self->dropReloadedPicture(id, path);
          self->sendWhenPicturesAreWritten();
        });
  }
}

void PostViewController::dropReloadedPicture(const std::string& id, const std::string& path) {
  auto p = std::find(pickedImageCachePath_.begin(), pickedImageCachePath_.end(), path);
  if (p == pickedImageCachePath_.end()) return;
  const size_t index = static_cast<size_t>(p - pickedImageCachePath_.begin());
  pickedImageCachePath_.erase(p);
  // Normally both entries share a position: ids A, B, C with paths 1, 2, 3 and B not found leave
  // A, C and 1, 3. The position is tried first so that an id picked twice loses the right entry; a
  // search by id is the fallback.
  if (index < selectedImagesAssetUrl_.size() && selectedImagesAssetUrl_[index] == id)
    selectedImagesAssetUrl_.erase(selectedImagesAssetUrl_.begin() + static_cast<long>(index));
  else if (auto a = std::find(selectedImagesAssetUrl_.begin(), selectedImagesAssetUrl_.end(), id);
           a != selectedImagesAssetUrl_.end())
    selectedImagesAssetUrl_.erase(a);
  if (imagePreviewView_ && !imagePreviewView_->isHidden() && !videoPath_) {
    imagePreviewView_->setShowAddedButton(showAddImageButton());
    imagePreviewView_->setAssetURLs(selectedImagesAssetUrl_);
  }
  // Losing the last picture can leave nothing to send, so the button is checked again.
  updateWordLimitsLabel();
}

void PostViewController::showPhotoActionOptions() {
  // Offers the sources the device has. The sheet callback knows kTakePhoto by its title and takes
  // any other button but cancel as the library.
  std::vector<std::string> titles;
  if (!videoPath_) {
    if (platform::media::ImagePickerController::isSourceTypeAvailable(platform::media::ImagePickerSourceType::Camera))
      titles.push_back(kTakePhoto);
    if (platform::media::ImagePickerController::isSourceTypeAvailable(
            platform::media::ImagePickerSourceType::PhotoLibrary))
      titles.push_back(kChoosePhoto);
  }
  sheet_ = ActionSheet::initWithTitle("", std::static_pointer_cast<ActionSheetDelegate>(self()), std::string(kCancel),
                                      std::nullopt, titles);
  sheet_->setTag(kPictureSheetTag);
  sheet_->showInView(view());
}

void PostViewController::showImagePicker(bool camera) {
  if (textView_) textView_->internalTextView()->resignFirstResponder();
  if (camera) {
    auto picker = platform::media::ImagePickerController::init();
    picker->setSourceType(platform::media::ImagePickerSourceType::Camera);
    picker->setDelegate(std::static_pointer_cast<platform::media::ImagePickerControllerDelegate>(self()));
    presentViewControllerAnimatedCompletion(picker, true, nullptr);
    return;
  }
  // One library picker serves repeated openings and is dropped by didTakePicture(), so a new one
  // is made after a camera shot.
  if (!imagePickerController_) {
    imagePickerController_ = QZImagePickerController::init();
    imagePickerController_->setDelegate(std::static_pointer_cast<QZImagePickerControllerDelegate>(self()));
    imagePickerController_->setAllowsMultipleSelection(true);
    imagePickerController_->setMaximumNumberOfSelection(kMaxPictures);
    imagePickerController_->setLimitsMaximumNumberOfSelection(true);
  }
  imagePickerController_->showAssetView = true;
  // The picker starts from the present selection, so its answer is taken as the whole new
  // selection, not an addition.
  imagePickerController_->selectedAssetUrls = selectedImagesAssetUrl_;
  presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(imagePickerController_),
                                          true, nullptr);
}

void PostViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                                                            const platform::media::PickerInfo& info) {
  // Dismissing can release the picker in the middle of its own callback; this reference keeps it
  // until the end.
  auto keep = picker.sharedController();
  auto image = info.originalImage;
  if (info.mediaType() != platform::media::kMediaTypeImage || !image) {
    dismissViewControllerAnimatedCompletion(true, nullptr);
    return;
  }
  auto window = DIVadovOduZedorida::getAppDelegate() ? DIVadovOduZedorida::getAppDelegate()->window() : nullptr;
  if (window) ProgressHud::showHudAddedToAnimated(window, true);
  std::weak_ptr<PostViewController> weak = self();
  // The shot goes into the album first, because its library id is what drafts store. The answer is
  // passed to the main thread, as didTakePicture() works on views.
  platform::media::PhotoLibrary::shared()->writeImageToSavedPhotosAlbum(
      image, [weak, image](std::optional<std::string> url, std::optional<platform::Error>) {
        platform::performOnMainThread(
            [weak, image, url] {
              if (auto s = weak.lock()) s->didTakePicture(image, url);
            },
            false);
      });
  photosChanged_ = true;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PostViewController::imagePickerControllerDidCancel(platform::media::ImagePickerController&) {
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PostViewController::didTakePicture(const std::shared_ptr<Image>& image, const std::optional<std::string>& assetURL) {
  // The id must be in before attachStrip() shows the ids, and the file path before
  // updateWordLimitsLabel() decides on the send button.
  if (assetURL) selectedImagesAssetUrl_.push_back(*assetURL);
  attachStrip();
  savePickedImage(image);
  updateWordLimitsLabel();
  imagePickerController_.reset();
  if (auto d = DIVadovOduZedorida::getAppDelegate(); d && d->window()) ProgressHud::hideHudForViewAnimated(d->window(), true);
  if (actionMenuView_) actionMenuView_->setImageButtonHighlighted(true);
}

void PostViewController::handelImages(const std::vector<platform::media::PickerInfo>& picked) {
  selectedImagesAssetUrl_.clear();
  if (picked.empty()) {
    detachStrip();
    return;
  }
  if (imagePreviewView_) imagePreviewView_->setHidden(false);
  if (actionMenuView_) actionMenuView_->setImageButtonHighlighted(true);
  for (const auto& p : picked) {
    auto url = p.info.find(platform::media::kPickerReferenceURL);
    if (url != p.info.end() && url->is_string()) selectedImagesAssetUrl_.push_back(url->get<std::string>());
    savePickedImage(p.originalImage);
  }
  attachStrip();
  updateWordLimitsLabel();
}

void PostViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    QZImagePickerController& picker, const std::vector<platform::media::PickerInfo>& picked) {
  auto keep = picker.sharedController();
  // This must come before handelImages(): it cancels waiting writes and queues the deletion of the
  // old files. Called afterwards it would remove the new ones.
  removeLocalCachedPickImage();
  if (picker.allowsMultipleSelection()) handelImages(picked);
  photosChanged_ = true;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PostViewController::imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController& picker,
                                                                            const platform::media::PickerInfo& picked) {
  imagePickerControllerDidFinishPickingMediaWithInfo(picker, std::vector<platform::media::PickerInfo>{picked});
}

void PostViewController::imagePickerControllerDidCancel(QZImagePickerController&) {
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PostViewController::imagePostPreviewDidTapAtIndex(QZImagePostPreviewView&, unsigned index) {
  // The first tap just puts the keyboard away; the preview opens at the next.
  if (textView_ && textView_->isFirstResponder()) {
    textView_->internalTextView()->resignFirstResponder();
    return;
  }
  auto preview = QZPostPhotoPreviewController::init();
  preview->currentIndex = index;
  preview->delegate = std::static_pointer_cast<QZPostPhotoPreviewDelegate>(self());
  preview->setCachedImageURLs(pickedImageCachePath_);
  preview->setCachedAssetURLs(selectedImagesAssetUrl_);
  presentViewControllerAnimatedCompletion(preview, true, nullptr);
}

void PostViewController::videoThumbnailDidTapped() {
  if (!videoPath_ || videoPath_->empty()) return;
  auto player = QZVideoPlayerController::init();
  player->setDelegate(std::static_pointer_cast<QZVideoPlayerManagerDelegate>(self()));
  player->setLocalFileURL(*videoPath_);
  presentViewControllerAnimatedCompletion(player, true, nullptr);
}

void PostViewController::videoPlayFinished(QZVideoPlayerManager*) {
  // The back button reports the end twice: only a page still shown goes.
  auto player = std::dynamic_pointer_cast<QZVideoPlayerController>(presentedViewController());
  if (!player || isTransitioning()) return;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PostViewController::postPhotoPreviewDoneUserInfo(QZPostPhotoPreviewController&, bool done,
                                                      const QZPostPhotoPreviewController::UserInfo& info) {
  dismissViewControllerAnimatedCompletion(true, nullptr);
  if (!done) return;
  photosChanged_ = true;
  handlePreviewResult(info.cachedAssetURLs, info.cachedImageURLs);
}

void PostViewController::handlePreviewResult(const std::vector<std::string>& assetURLs,
                                             const std::vector<std::string>& imagePaths) {
  if (!assetURLs.empty()) {
    // The old list is compared before it is replaced below: paths 1, 2, 3 with 1 and 3 returned
    // delete file 2.
    removeLocalCachedPickImageNotIn(imagePaths);
    selectedImagesAssetUrl_ = assetURLs;
    if (imagePreviewView_) {
      imagePreviewView_->setShowAddedButton(showAddImageButton());
      imagePreviewView_->setAssetURLs(selectedImagesAssetUrl_);
    }
    pickedImageCachePath_ = imagePaths;
  } else {
    selectedImagesAssetUrl_.clear();
    if (actionMenuView_) actionMenuView_->setImageButtonHighlighted(false);
    removeLocalCachedPickImage();
    detachStrip();
  }
  updateWordLimitsLabel();
}

void PostViewController::deleteButtonClicked() {
  if (actionMenuView_) actionMenuView_->setVideoHighlighted(false);
  // Opened from the list, the editor just forgets the paths, so leaving without saving keeps the
  // stored draft whole. Saving without a new attachment empties the draft's fields in
  // putAttachmentsIntoDraft().
  if (draftViewController()) {
    // The stored draft still refers to its files.
    videoPath_.reset();
    pickedImageCachePath_.clear();
  } else {
    removeLocalCachedVideo();
    removeLocalCachedPickImage();
  }
  detachStrip();
  updateWordLimitsLabel();
}

void PostViewController::takeVideo() {
  if (!pickedImageCachePath_.empty()) return;
  auto recorder = QZVideoPickerViewController::initWithVideoPath(newVideoPath());
  recorder->delegate = std::static_pointer_cast<QZVideoPickerViewDelegate>(self());
  presentViewControllerAnimatedCompletion(recorder, true, nullptr);
}

void PostViewController::videoCaptureFinishedFilePath(bool used, const std::string& path) {
  if (used) {
    // videoPath_ is set before attachStrip(), which would otherwise fill the strip with picture
    // ids.
    videoPath_ = path;
    auto cover = QZVideoCaptureManager::thumbnailImageForVideoAtTime(path, 0);
    attachStrip();
    imagePreviewView_->setVideoThumbnailWithSize(cover, videoSize());
    // The video card is taller than the strip was: the text view makes room now.
    if (textView_) textView_->setAttachedView(imagePreviewView_);
    if (cover) savePickedImage(cover);
    if (actionMenuView_) actionMenuView_->setVideoHighlighted(true);
  } else {
    if (imagePreviewView_) imagePreviewView_->setHidden(true);
    // A refused recording may already be on disk, so its file is removed here.
    if (platform::FileManager::fileExistsAtPath(path)) platform::FileManager::removeItemAtPath(path);
    videoPath_.reset();
    removeLocalCachedPickImage();
  }
  updateWordLimitsLabel();
  dismissViewControllerAnimatedCompletion(true, nullptr);
  if (textView_) textView_->internalTextView()->becomeFirstResponder();
}
