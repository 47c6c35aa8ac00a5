// What the chat screen does while the user types: mentions of members, the
// return key that sends at once, the box that grows with its text, the
// expression keyboard's taps and the drafts kept between visits.
#include "contacts/JXSelectPersonsView.h"
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/MessageParamDataModel.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Regex.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "web/QZChooseContentCollectionViewController.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kChatInputTag = "JXChatViewController";
// An expression code: "[", characters that are no brackets, "]".
constexpr const char* kChatInputCodePattern = "\\[[^\\[\\]]+\\]";
// A run of "@" with the word characters after it, so a lone "@" matches too, with nothing behind
// it.
constexpr const char* kChatInputNamePattern = "[@]+\\w*";
constexpr const char* kChatInputNotifyType = "1";
// The longest bracketed run a chunk boundary keeps whole; longer runs are text.
constexpr size_t kChatInputLongestCode = 16;

// Lengths are counted in UTF-16 units because the text view's ranges and the regex matches count
// in them; a character outside the basic plane counts as two.
size_t chatInputLength16(const std::string& s) { return platform::text::toUtf16(s).size(); }

// The text with a UTF-16 range replaced.
std::string chatInputReplacing(const std::string& text, platform::ui::Range16 range, const std::string& with) {
  std::u16string t = platform::text::toUtf16(text);
  // The range is clamped to the text, so one that reaches past the end cannot throw: {5, 3} on a
  // text of 6 units replaces just the last unit.
  const size_t at = std::min(range.location, t.size());
  t.replace(at, std::min(range.length, t.size() - at), platform::text::toUtf16(with));
  return platform::text::fromUtf16(t);
}

// The last two composed characters of `current` with `typed` after it, read
// from their end: a window of the text's end, or the whole when the window
// holds no sure start of a character.
std::vector<std::string> chatInputLastTwoCharacters(const std::string& current, const std::string& typed) {
  // Counted in bytes of UTF-8. It keeps the work per keystroke small however long the text has
  // grown.
  constexpr size_t kWindow = 256;
  size_t from = current.size() > kWindow ? current.size() - kWindow : 0;
  while (from > 0 && (static_cast<unsigned char>(current[from]) & 0xC0) == 0x80) --from;
  std::string joined = current.substr(from) + typed;
  // Two characters that begin right at the window's edge may be the tail of a longer composed
  // character, so the whole text is read instead.
  if (from > 0 && platform::text::startOfLastComposedCharacters(joined, 2) == 0) joined = current + typed;
  return platform::text::lastComposedCharacters(joined, 2);
}

// Compiled once, on first use. The pattern must stay valid, since the result of make is
// dereferenced at once.
const platform::text::Regex& chatInputCodeRegex() {
  static const platform::text::Regex regex = *platform::text::Regex::make(kChatInputCodePattern);
  return regex;
}

}  // namespace

// ---------------------------------------------------------------------------
// Chunks and mentions

std::vector<std::string> JXChatViewController::chunksOfText(const std::string& text, size_t limit) {
  // Fills each chunk greedily up to `limit` UTF-16 units. The chunks joined in order give back the
  // text exactly, and the return key relies on this when it puts unsent chunks back into the
  // field.
  std::vector<std::string> chunks;
  if (text.empty() || limit == 0) return chunks;
  // Cut between composed characters only, and never inside an expression code.
  const std::vector<std::string> characters = platform::ui::TextInput::composedCharacters(text);
  std::vector<size_t> units;
  units.reserve(characters.size());
  for (const auto& c : characters) units.push_back(chatInputLength16(c));
  // For each character, the first character of the code it lies in (or itself).
  std::vector<size_t> codeStart(characters.size());
  // A character outside any code points at itself, which the cutting loop below reads as "free to
  // cut before this one".
  for (size_t i = 0; i < characters.size(); ++i) codeStart[i] = i;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] != "[") continue;
    size_t length = 1;
    // Looks for the "]" that closes this "[". It gives up at another "[", which gets its own turn
    // in the outer loop, or once the run, brackets included, is over the longest code length.
    for (size_t j = i + 1; j < characters.size() && length <= kChatInputLongestCode; ++j) {
      length += units[j];
      if (characters[j] == "[") break;
      if (characters[j] == "]") {
        // "[]" has nothing between its brackets and is no code, so it may be cut like plain text.
        if (j > i + 1 && length <= kChatInputLongestCode)
          for (size_t k = i; k <= j; ++k) codeStart[k] = i;
        break;
      }
    }
  }
  size_t begin = 0;
  while (begin < characters.size()) {
    // With a limit of 5, "abc[de]f" first reaches "abc[d"; the next character "e" belongs to the
    // code starting at 3, so the cut moves back there. The chunks are "abc" and "[de]f".
    size_t end = begin, used = 0;
    while (end < characters.size() && used + units[end] <= limit) used += units[end++];
    // A chunk must take at least one character even if that exceeds the limit; otherwise `begin`
    // would never advance and the loop would not end.
    if (end == begin) end = begin + 1;  // one character longer than a chunk
    // Back up to the start of a code cut in two, unless it fills the whole chunk.
    if (end < characters.size() && codeStart[end] != end && codeStart[end] > begin) end = codeStart[end];
    std::string chunk;
    for (size_t i = begin; i < end; ++i) chunk += characters[i];
    chunks.push_back(std::move(chunk));
    begin = end;
  }
  return chunks;
}

std::vector<std::string> JXChatViewController::namesWithSourceText(const std::string& text) {
  // Gives each mention with its "@", in text order and with repeats: "hi @bob @" gives "@bob" and
  // "@".
  std::vector<std::string> names;
  static const platform::text::Regex regex = *platform::text::Regex::make(kChatInputNamePattern);
  // The matches carry UTF-16 positions, so the pieces are cut from this copy and not from the
  // UTF-8 text.
  const std::u16string text16 = platform::text::toUtf16(text);
  for (const auto& m : regex.matches(std::u16string_view(text16))) {
    const auto r = m.range();
    names.push_back(platform::text::fromUtf16(std::u16string_view(text16).substr(r.location, r.length)));
  }
  if (names.empty()) platform::log::debug(kChatInputTag, "not match");
  return names;
}

std::vector<std::string> JXChatViewController::mentionedIdsOfText(const std::string& text) const {
  std::vector<std::string> ids;
  if (!group_) return ids;
  // Someone mentioned twice is listed once, at the place of the first mention. The set works on
  // ids, not names, so two members who share a name are both notified.
  std::set<std::string> seen;
  for (const auto& name : namesWithSourceText(text)) {
    // Each match starts with "@", so there is a first byte to drop; a lone "@" leaves an empty
    // name.
    const std::string bare = name.substr(1);
    for (const auto& person : group_->participant())
      if (person && person->personName() == bare && seen.insert(person->personId()).second) ids.push_back(person->personId());
  }
  return ids;
}

std::shared_ptr<RecordDataModel> JXChatViewController::returnKeyRecordWithContentNotifyTo(
    const std::string& chunk, const std::vector<std::string>& notifyTo) const {
  auto record = textRecordWithContent(chunk);
  auto param = MessageParamDataModel::init();
  param->setType(4);
  // The ids stay an array even when nobody is mentioned, so "notifyTo" is present in each record
  // sent by the return key.
  platform::Value ids = platform::Value::array();
  for (const auto& id : notifyTo) ids.push_back(id);
  param->setParamString(platform::json::write(platform::Value{{"notifyType", kChatInputNotifyType}, {"notifyTo", ids}}));
  record->setParam(param);
  return record;
}

// ---------------------------------------------------------------------------
// Text view delegate

bool JXChatViewController::textViewShouldChangeTextInRangeReplacementText(platform::ui::TextView& textView,
                                                                        platform::ui::Range16,
                                                                        const std::string& text) {
  const std::string& current = textView.text();
  // Kept for textViewDidChange, which is not told what was typed and opens the member picker only
  // after a plain "@".
  lastString_ = text;
  // Cleared on each change, so that the answer for an earlier keystroke cannot hold back the
  // picker now.
  typedAfterWordCharacter_ = false;
  if (text != "\n") {
    // After "bob", typing "@" gives "b" and "@": the flag is set and no picker opens, as in a mail
    // address. After "bob " the character before is a space, and the picker may open. In an empty
    // field there is no character before, so the flag stays off.
    const std::vector<std::string> last = chatInputLastTwoCharacters(current, text);
    if (last.size() >= 2) {
      const std::string& before = last.front();
      // One byte means an ASCII character; a letter of another script before "@" does not hold
      // back the picker. The cast is needed because isalnum is undefined for negative values.
      typedAfterWordCharacter_ = before.size() == 1 && (std::isalnum(static_cast<unsigned char>(before[0])) ||
                                                        before[0] == '_' || before[0] == '-');
    }
    return true;
  }
  // A field with nothing but spaces and tabs sends nothing, and the line break is refused as well.
  if (current.find_first_not_of(" \t") == std::string::npos) return false;
  const std::string sent = current;
  // Taken from the whole text before it is cut, so each chunk's record names all those mentioned,
  // even if their names stand in another chunk.
  const std::vector<std::string> notifyTo = mentionedIdsOfText(sent);
  const std::vector<std::string> chunks = chunksOfText(sent, kTextChunkLength);
  for (size_t i = 0; i < chunks.size(); ++i) {
    auto record = returnKeyRecordWithContentNotifyTo(chunks[i], notifyTo);
    // The record joins the list before it is sent; whether it is still listed afterwards tells if
    // it was accepted.
    recordsList_.push_back(record);
    sendWithRecord(record);
    if (isListed(record)) continue;
    // The store would not take it: it was not sent, and what is not sent
    // stays in the input.
    std::string unsent;
    // If the second of three chunks is refused, the field keeps the second and third joined. The
    // first has gone out and must not be sent again. The stored draft is left alone on this path.
    for (size_t j = i; j < chunks.size(); ++j) unsent += chunks[j];
    textView.setText(unsent);
    changeTextViewFrame(textView);
    return false;
  }
  textView.setText("");
  textView.setContentSize({textView.frame().size.width, 30});
  changeTextViewFrame(textView);
  // Reached only when all chunks were taken. A draft left behind would come back through
  // fetchDraft on the next visit.
  removeDraft();
  content_.clear();
  // Refusing the change keeps the line break itself out of the cleared field.
  return false;
}

void JXChatViewController::textViewDidChange(platform::ui::TextView& textView) {
  changeTextViewFrame(textView);
  if (typedAfterWordCharacter_) return;
  // The typed string must be exactly "@", so pasting "hi @" opens nothing. The pushing flag keeps
  // a second picker from being pushed while the first is on its way.
  if (lastString_ != "@" || !group_ || group_->groupType() != GroupDataModel::kMultiPerson || pushingToChooseVC_) return;
  pushingToChooseVC_ = true;
  showMemberPicker();
}

bool JXChatViewController::textViewShouldEndEditing(platform::ui::TextView& textView) {
  // Drops the expression keyboard, so the next edit starts with the ordinary one.
  textView.setInputView(nullptr);
  return true;
}

void JXChatViewController::showMemberPicker() {
  auto nav = navigationController();
  if (!nav || !group_) return;
  auto picker = QZChooseContentCollectionViewController::init();
  const platform::ui::Rect b = nav->view()->bounds();
  // The bar is made once and reused; its frame, delegate and visibility are set again on each
  // opening, because confirming hides it.
  if (!selectPersonsView_) selectPersonsView_ = JXSelectPersonsView::initWithFrame({});
  selectPersonsView_->setFrame({0, b.size.height - 44, b.size.width, 44});
  selectPersonsView_->setDelegate(std::static_pointer_cast<JXSelectPersonsViewDelegate>(self()));
  selectPersonsView_->setHidden(false);
  picker->setSelectedPersonsView(selectPersonsView_);
  picker->setCollectionDatas(group_->participant());
  picker->setTitle(group_->groupName());
  // The bar goes into the navigation controller's view, so it stays in place over the pushed
  // picker. Popping the picker does not remove it, which is why confirming has to hide it.
  nav->view()->addSubview(selectPersonsView_);
  nav->pushViewControllerAnimated(picker, true);
}

// Fits the box to its text within the two height limits and moves its surroundings by the same
// difference. Growing from 30 to 50 shortens the table by 20 and raises the toolbar's top by 20
// while its bottom edge stays put.
void JXChatViewController::changeTextViewFrame(platform::ui::TextView& textView) {
  const double h = textView.frame().size.height;
  // The huge height lets the text report what it needs at the present width, unbounded by the box.
  const double c = textView.sizeThatFits({textView.frame().size.width, 1e9}).height;
  double height = h;
  if (h < c) {
    if (h >= kTextBoxMaxHeight) return;
    height = std::min(c, kTextBoxMaxHeight);
  } else {
    // Also taken when the height already fits; the difference is then zero and nothing is moved.
    if (h <= kTextBoxMinHeight) return;
    height = std::max(c, kTextBoxMinHeight);
  }
  const double d = height - h;
  if (d == 0) return;
  if (bubbleTable_) {
    platform::ui::Rect f = bubbleTable_->frame();
    f.size.height -= d;
    bubbleTable_->setFrame(f);
  }
  // The remembered positions shift together with the live frames; otherwise a layout based on them
  // would undo the change in height.
  bubbleTableStartHeight_ -= d;
  if (toolbarImageView_) {
    platform::ui::Rect f = toolbarImageView_->frame();
    f.origin.y -= d;
    f.size.height += d;
    toolbarImageView_->setFrame(f);
  }
  toolbarImageViewStartY_ -= d;
  platform::ui::Rect f = textView.frame();
  f.size.height = height;
  textView.setFrame(f);
  // The table has just changed height, so the newest message is brought back into view.
  if (!bubbleArray_.empty()) scrollRowAnimated(static_cast<int>(bubbleArray_.size()) - 1, false);
  textView.setContentOffsetAnimated({0, 0}, true);
}

// ---------------------------------------------------------------------------
// Expressions

void JXChatViewController::expressionInputViewDidTapExpression(QZExpressionInputView& view, const std::string& code) {
  // Codes of set 0 go into the text at the caret; a tap in set 1 sends at once and leaves the
  // field untouched. Other sets do nothing.
  if (view.iSelectedEmojiIndex() == 0) {
    if (contentView_) addTextText(*contentView_, code);
  } else if (view.iSelectedEmojiIndex() == 1) {
    sendEmojiFileWithExpressionCodeExpresstionType(code, 0);
  }
}

void JXChatViewController::addTextText(platform::ui::TextView& textView, const std::string& text) {
  platform::ui::Range16 selection = textView.selectedRange();
  // With no selection the code is appended at the end of the text.
  if (!selection.found()) selection = {chatInputLength16(textView.text()), 0};
  textView.setText(chatInputReplacing(textView.text(), selection, text));
  // Puts the caret behind the insertion: "[x]" put into "ab" at 1 gives "a[x]b" with the caret at
  // 4.
  textView.setSelectedRange({selection.location + chatInputLength16(text), 0});
  changeTextViewFrame(textView);
}

void JXChatViewController::didTapDeleteInExpressionInputView(QZExpressionInputView&) {
  if (!contentView_) return;
  platform::ui::TextView& textView = *contentView_;
  const std::string text = textView.text();
  const platform::ui::Range16 selection = textView.selectedRange();
  // At the very start of the text there is nothing in front of the caret to delete.
  if (text.empty() || !selection.found() || selection.location == 0) return;
  const std::u16string text16 = platform::text::toUtf16(text);
  const size_t L = selection.location;
  const size_t searched = std::min(text16.size(), L + selection.length);
  size_t remove = 1;
  // Only a code that ends right at the caret goes as a whole: in "ab[hi]" with the caret at 6,
  // four units go and "ab" stays. Inside a code the key deletes a single character.
  for (const auto& m : chatInputCodeRegex().matches(std::u16string_view(text16), 0, platform::ui::Range16{0, searched}))
    if (m.range().end() == L) remove = m.range().length;
  // A low surrogate before the caret is the second half of a pair; removing it alone would leave a
  // broken character.
  if (remove == 1 && L >= 2 && text16[L - 1] >= 0xDC00 && text16[L - 1] <= 0xDFFF) remove = 2;
  const platform::ui::Range16 gone{L - remove, remove};
  textView.setText(chatInputReplacing(text, gone, ""));
  textView.setSelectedRange({L - remove, 0});
  changeTextViewFrame(textView);
}

void JXChatViewController::didTapSendInExpressionInputView(QZExpressionInputView&) { sendBtnClick(); }

// ---------------------------------------------------------------------------
// Drafts and mentions

void JXChatViewController::fetchDraft() {
  if (!group_ || group_->groupId().empty() || !contentView_) return;
  auto draft = JXDataBaseDao::sharedDatabaseDaoInstance()->queryDraftWithGroupId(group_->groupId());
  // Without a stored draft the field keeps what it has and the keyboard stays down.
  if (!draft || draft->empty()) return;
  contentView_->setText(*draft);
  changeTextViewFrame(*contentView_);
  contentView_->becomeFirstResponder();
}

void JXChatViewController::updateDraft(const std::string& text) {
  // Drafts are stored under the group id, so a chat without one keeps none.
  if (!group_ || group_->groupId().empty()) return;
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateDraftWithGroupId(text, group_->groupId()))
    platform::log::warning(kChatInputTag, "the draft could not be stored");
}

void JXChatViewController::removeDraft() {
  if (!group_ || group_->groupId().empty()) return;
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->removeDraftWithGroupId(group_->groupId()))
    platform::log::warning(kChatInputTag, "the draft could not be removed");
}

void JXChatViewController::selectPersonViewDidConfirm(const std::vector<std::shared_ptr<PersonSimpleDataModel>>& persons) {
  std::string draft;
  if (group_ && !group_->groupId().empty())
    draft = JXDataBaseDao::sharedDatabaseDaoInstance()->queryDraftWithGroupId(group_->groupId()).value_or("");
  // The stored draft comes first; the field's own text is used only when there is none.
  if (draft.empty() && contentView_) draft = contentView_->text();
  if (!draft.empty()) {
    // The "@" that opened the picker goes, since each name brings its own: "hi @" with Ann and Bob
    // picked becomes "hi @Ann @Bob ".
    if (draft.back() == '@') draft.pop_back();
    if (!draft.empty()) content_ = draft;
    for (const auto& p : persons)
      if (p) content_ += "@" + p->personName() + " ";
    updateDraft(content_);
    if (contentView_) {
      contentView_->setText(content_);
      // The picker still covers the chat: the field takes the keys once the
      // chat shows again.
      if (!contentView_->becomeFirstResponder()) focusFieldOnAppear_ = true;
    }
  }
  // The bar is hidden and the picker closed even when there was no text to add names to.
  if (selectPersonsView_) selectPersonsView_->setHidden(true);
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void JXChatViewController::personHeaderLongPressedPerson(platform::ui::View&, const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!group_ || group_->groupType() != GroupDataModel::kMultiPerson || !person || person->personName().empty()) return;
  if (!contentView_) return;
  if (changeButton_ && changeButton_->tag() == 1) changeBtnClick();
  if (!contentView_->isFirstResponder()) contentView_->becomeFirstResponder();
  // The space after the name ends the mention, so what is typed next does not run into it.
  contentView_->setText(contentView_->text() + "@" + person->personName() + " ");
  changeTextViewFrame(*contentView_);
}

// ---------------------------------------------------------------------------
// A message's file saved to the user's files

void JXChatViewController::fileDidFinishedCollect(const platform::Notification& notification) {
  auto outcome = notification.object.as<std::string>();
  // A missing object, or one that is no string, counts as failure.
  const bool success = outcome && *outcome == "Success";
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (success && !defaults->boolForKey(kCollectGuideKey)) {
    // The first success shows the guide in place of the short notice. The flag is set before
    // showing it, so later ones get the notice.
    defaults->setBoolForKey(true, kCollectGuideKey);
    platform::ui::AlertView::initWithTitleMessage(kCollectGuideTitle, kCollectGuideMessage, {}, kCollectGuideButton, {})->show();
    return;
  }
  auto box = progressHud();
  if (!box) return;
  box->setMode(platform::ui::ProgressHudMode::CustomView);
  box->setCustomView(success ? std::static_pointer_cast<platform::ui::View>(platform::ui::ImageView::initWithImage(
                                   platform::ui::Image::imageNamed("Checkmark.png")))
                             : nullptr);
  box->setLabelText(success ? kCollected : kCollectFailed);
  box->setMargin(30);
  box->setDimBackground(false);
  if (!box->superview()) view()->addSubview(box);
  box->show(true);
  box->hideAfterDelay(true, 1.0);
}
