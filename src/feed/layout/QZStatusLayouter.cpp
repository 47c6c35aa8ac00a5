/*
 * Turns a status or a comment into a tree of layouter nodes, each holding the data, text style or
 * size that its view needs. A builder first looks for a tree stored on the record; if there is
 * none it makes a root, stores it, sets the width and adds a node for each part the record has.
 * Row, group and detail trees share one build function and differ by a shape value, while comments
 * have a builder of their own under the same storage key. Each node's update copies what it needs
 * from its record, calculatedBounds measures from those copies, and viewClass returns a function
 * that makes the matching view.
 */
#include "feed/layout/QZStatusLayouter.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"
#include "feed/layout/QZLayouterFooterView.h"
#include "feed/layout/QZLayouterHeaderView.h"
#include "feed/layout/QZStatusView.h"
#include "platform/core/Format.h"

#include <cfloat>

using platform::ui::Rect;

namespace {

// Makes a node, hangs it under the parent and gives it its record. The order of these calls in the
// builders is the order of the nodes in the tree.
template <class Node>
std::shared_ptr<Node> statusLayouterAdd(const std::shared_ptr<QZLayouter>& parent,
                                        const std::shared_ptr<QZStatus>& data) {
  // The parent first, so that `update` may already rely on it.
  auto node = std::make_shared<Node>();
  parent->addSubLayouter(node);
  node->setData(data);
  return node;
}

bool statusLayouterHasText(const std::optional<std::string>& s) { return s && !s->empty(); }

// The greys the row views draw texts in (`QZStatusView.cpp`).
platform::ui::Color statusLayouterTextGrey(int n) { return {n / 255.0, n / 255.0, n / 255.0, 1}; }

// Adds the box for shared content, with a child for each part that is present. The nodes are given
// the status itself, not its extendStatus, because their update methods reach the shared content
// through the status.
void statusLayouterAddExtend(const std::shared_ptr<QZLayouter>& parent, const std::shared_ptr<QZStatus>& s) {
  if (!s->extendStatus) return;
  const auto& extend = *s->extendStatus;
  auto box = statusLayouterAdd<QZExtendStatusLayouter>(parent, s);
  if (extend.content) statusLayouterAdd<QZExtendStatusCoreTextLayouter>(box, s);
  if (extend.forwardedContent) statusLayouterAdd<QZExtendStatusForwardedStatusCoreTextLayouter>(box, s);
  if (extend.compositeImageSource) statusLayouterAdd<QZExtendStatusThumbnailsLayouter>(box, s);
}

bool statusLayouterIsVote(const QZStatus& s) { return s.extraMessage && s.extraMessage->isVote(); }

// The forwarded status's own parts; never its own forward, so a chain of
// forwards shows one level.
void statusLayouterAddForwarded(const std::shared_ptr<QZLayouter>& root, const std::shared_ptr<QZStatus>& f,
                                bool withExtend) {
  // From here on the nodes carry the forwarded status, so they read its author, text and pictures
  // and not those of the status that forwards it. The text node is always added; the others depend
  // on the content.
  auto box = statusLayouterAdd<QZSubStatusLayouter>(root, f);
  statusLayouterAdd<QZSubStatusCoreTextLayouter>(box, f);
  if (statusLayouterIsVote(*f)) statusLayouterAdd<QZVoteLayouter>(box, f);
  // False for a detail tree, which leaves out shared content at both levels.
  if (withExtend) statusLayouterAddExtend(box, f);
  if (f->compositeImageSource) statusLayouterAdd<QZStatusThumbnailsLayouter>(box, f);
  if (f->hasAttachments()) statusLayouterAdd<QZSubStatusDocumentLayouter>(box, f);
  if (f->hasAddress()) statusLayouterAdd<QZLocationLayouter>(box, f);
}

enum class StatusLayouterShape { Row, Group, Detail };

// Returns null for a null status, and also when the record already holds a tree whose root is not
// a status root, such as one made by the comment builder. Callers must handle both.
std::shared_ptr<QZStatusLayouter> statusLayouterBuild(const std::shared_ptr<QZStatus>& s, double width,
                                                      StatusLayouterShape shape) {
  if (!s) return nullptr;
  // Neither width nor shape is compared with the stored tree: a detail call after a row call gets
  // the row tree, footer included.
  if (auto stored = QZStatusLayouter::storedLayouter(*s)) {
    // Another builder's tree is kept too; a row only hosts a status root.
    return std::dynamic_pointer_cast<QZStatusLayouter>(stored);
  }
  auto root = std::make_shared<QZStatusLayouter>();
  root->setData(s);
  // Stored before the children are added, so the record holds the same root that is filled in
  // below.
  s->setObjectForExtensionClass(root, QZStatusLayouter::kLayouterKey);
  // The width has to be in place before the tree is measured through root->frame() at the end.
  root->setConstrainedWidth(width);
  statusLayouterAdd<QZStatusHeaderLayouter>(root, s);
  // Decides whether the group's name is shown. A row shows it for a group status unless the object
  // is itself a QZGroupStatus; a detail shows it for either; a group tree never does. So a
  // QZGroupStatus for which isGroup() is true has the flag in its detail but not in its row.
  const bool flag = shape == StatusLayouterShape::Row     ? s->isGroup() && !dynamic_cast<QZGroupStatus*>(s.get())
                    : shape == StatusLayouterShape::Detail ? s->isGroup()
                                                           : false;
  if (flag) statusLayouterAdd<QZGroupFlagLayouter>(root, s);
  statusLayouterAdd<QZStatusCoreTextLayouter>(root, s);
  if (statusLayouterIsVote(*s)) statusLayouterAdd<QZVoteLayouter>(root, s);
  if (shape != StatusLayouterShape::Detail) statusLayouterAddExtend(root, s);
  if (s->compositeImageSource) statusLayouterAdd<QZStatusThumbnailsLayouter>(root, s);
  if (s->hasAttachments()) statusLayouterAdd<QZStatusDocumentLayouter>(root, s);
  if (s->hasAddress()) statusLayouterAdd<QZLocationLayouter>(root, s);
  if (s->forwardedStatus) statusLayouterAddForwarded(root, s->forwardedStatus, shape != StatusLayouterShape::Detail);
  // A detail tree ends here, without a footer and unmeasured; its first frame request does the
  // measuring.
  if (shape == StatusLayouterShape::Detail) return root;
  statusLayouterAdd<QZFooterLayoutr>(root, s);
  // Measured whole before the caller asks for anything.
  (void)root->frame();
  return root;
}

}  // namespace

// ---- builders ----

std::shared_ptr<QZLayouter> QZStatusLayouter::storedLayouter(const QZStatus& status) {
  // The cast is not checked at run time, so whatever is stored under kLayouterKey must be a
  // QZLayouter. The builders then test for the kind of root they need with a dynamic cast.
  return std::static_pointer_cast<QZLayouter>(status.objectForExtensionClass(kLayouterKey));
}

std::shared_ptr<QZStatusLayouter> QZStatusLayouter::statusLayouterConstrainedWidth(
    const std::shared_ptr<QZStatus>& status, double width) {
  return statusLayouterBuild(status, width, StatusLayouterShape::Row);
}

std::shared_ptr<QZStatusLayouter> QZStatusLayouter::groupStatusLayouterConstrainedWidth(
    const std::shared_ptr<QZStatus>& status, double width) {
  return statusLayouterBuild(status, width, StatusLayouterShape::Group);
}

std::shared_ptr<QZStatusLayouter> QZStatusLayouter::statusDetailLayouterConstrainedWidth(
    const std::shared_ptr<QZStatus>& status, double width) {
  return statusLayouterBuild(status, width, StatusLayouterShape::Detail);
}

// Uses the same key as the status builders, so a record that already has a status tree gives null
// here instead of a root of the wrong kind. The tree is not measured ahead, and votes, locations,
// shared content and forwards get no nodes.
std::shared_ptr<QZCommentCellLayouter> QZCommentCellLayouter::layouterConstrainedWidth(
    const std::shared_ptr<QZStatus>& comment, double width) {
  if (!comment) return nullptr;
  if (auto stored = QZStatusLayouter::storedLayouter(*comment))
    return std::dynamic_pointer_cast<QZCommentCellLayouter>(stored);
  auto root = std::make_shared<QZCommentCellLayouter>();
  root->setData(comment);
  comment->setObjectForExtensionClass(root, QZStatusLayouter::kLayouterKey);
  root->setConstrainedWidth(width);
  statusLayouterAdd<QZCommentHeadLayouter>(root, comment);
  statusLayouterAdd<QZCommentStatusCoreTextLayouter>(root, comment);
  if (comment->compositeImageSource) statusLayouterAdd<QZStatusThumbnailsLayouter>(root, comment);
  if (comment->hasAttachments()) statusLayouterAdd<QZStatusDocumentLayouter>(root, comment);
  return root;
}

// ---- nodes ----

QZLayouter::ViewMaker QZStatusLayouter::viewClass() const {
  // Only the function is returned; a view is made when it is called, so building and measuring a
  // tree creates no views.
  return [] { return QZStatusView::init(); };
}
QZLayouter::ViewMaker QZSubStatusLayouter::viewClass() const {
  return [] { return QZSubStatusView::init(); };
}
QZLayouter::ViewMaker QZStatusHeaderLayouter::viewClass() const {
  return [] { return QZLayouterHeaderView::init(); };
}

// Copies the header's fields from the record. Later changes to the record's author, date or source
// show only after another update; with no data the old values stay.
void QZStatusHeaderLayouter::update() {
  auto s = data();
  if (!s) return;
  user = s->author;
  time = s->createdAtDateAsString();
  from = s->source;
}

QZLayouter::ViewMaker QZGroupFlagLayouter::viewClass() const {
  return [] { return QZGroupFlagLayouterView::init(); };
}

void QZGroupFlagLayouter::update() {
  if (auto s = data()) groupName_ = s->groupName.value_or("");
}

// The size comes from the tip view's own text measuring and depends on groupName_, so update has
// to run first.
Rect QZGroupFlagLayouter::calculatedBounds() {
  return {{0, 0}, QZStatusFromGroupTipView::sizeWithTextConstrainedWidth(groupName_, constrainedWidth())};
}

// Counts UTF-8 characters, not bytes, and cuts at the first byte of character 2001. With
// three-byte characters that is byte 6000; with ASCII it is byte 2000. A text of exactly 2000
// characters is returned whole.
std::string QZLimitedCoreTextLayouter::shownPart(const std::string& text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A character starts at any byte that does not continue one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kShownCharacters)
      return text.substr(0, i);
  }
  return text;
}

// Always takes the full constrained width; only the height follows the text. The height given to
// the measurer is practically unlimited, which leaves the line limit as the only cut.
Rect QZLimitedCoreTextLayouter::calculatedBounds() {
  const double width = constrainedWidth();
  bool more = false;
  double height = QZStatusExpressionLabel::
      heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
          text, {width, FLT_MAX}, type, 0, textColor, platform::ui::Font::systemFontOfSize(fontSize),
          QZStatusLayouter::kTextLineLimit, &more);
  return {0, 0, width, height};
}

QZLayouter::ViewMaker QZStatusCoreTextLayouter::viewClass() const {
  return [] { return QZStatusCoreTextView::init(); };
}

// Sets the text, font size, type and colour that calculatedBounds measures with, so these must be
// set before the node is measured.
void QZStatusCoreTextLayouter::update() {
  auto s = data();
  if (!s) return;
  text = shownPart(s->text.value_or(""));
  fontSize = 16;
  type = QZExpressionLabelTypeExpression;
  textColor = statusLayouterTextGrey(62);
}

QZLayouter::ViewMaker QZSubStatusCoreTextLayouter::viewClass() const {
  return [] { return QZSubStatusCoreTextView::init(); };
}

void QZSubStatusCoreTextLayouter::update() {
  auto s = data();
  if (!s) return;
  const std::string body = s->text.value_or("");
  // The author's name is put before the text, as in "Ann: hello"; without a usable name the text
  // stands alone.
  if (s->author && statusLayouterHasText(s->author->screenName))
    text = platform::format("%@: %@", {*s->author->screenName, body});
  else
    text = body;
  // Cut after the name is added, so the name counts toward the 2000 characters.
  text = shownPart(text);
  fontSize = 15;
  type = QZExpressionLabelTypeExpression;
  textColor = statusLayouterTextGrey(109);
}

QZLayouter::ViewMaker QZCommentStatusCoreTextLayouter::viewClass() const {
  return [] { return QZCommentStatusCoreTextView::init(); };
}

// Unlike the status texts, a comment is not shortened by shownPart, since this class derives from
// QZCoreTextLayouter directly.
void QZCommentStatusCoreTextLayouter::update() {
  auto s = data();
  if (!s) return;
  const std::string body = s->text.value_or("");
  // A record that is not a QZCommentStatus, or has no reply name, shows its plain text. A reply
  // "ok" to Ann becomes "回复@Ann:ok".
  auto* comment = dynamic_cast<QZCommentStatus*>(s.get());
  if (comment && statusLayouterHasText(comment->replyScreenName))
    text = platform::format("回复@%@:%@", {*comment->replyScreenName, body});
  else
    text = body;
  fontSize = 16;
  // The flags are combined, so web addresses and user names are handled in a comment as well as
  // expressions.
  type = QZExpressionLabelTypeExpression | QZExpressionLabelTypeURL | QZExpressionLabelTypeUser;
  textColor = statusLayouterTextGrey(109);
}

QZLayouter::ViewMaker QZVoteLayouter::viewClass() const {
  return [] { return QZVoteLayouterView::init(); };
}

void QZVoteLayouter::update() {
  auto s = data();
  // The builders add this node only when the extra message is a vote, so its referenceId is taken
  // as the vote's id.
  if (s && s->extraMessage) voteId_ = s->extraMessage->referenceId;
}

// Takes the status's pictures and, for a video, also leaves the attachment list and the status id
// on the image source under kAttachmentsKey and kDataIdKey. Without a video the source's
// properties are not touched.
void QZStatusThumbnailsLayouter::update() {
  auto s = data();
  if (!s) return;
  imageSource_ = s->compositeImageSource;
  if (!imageSource_ || !s->hasVideo()) return;
  // A tap on a video's cover opens the player, which reads these.
  platform::Value list = platform::Value::array();
  // The list is dereferenced directly, so this relies on hasVideo() being true only when there are
  // attachments. Null entries are skipped, so positions in the new list can differ from those in
  // attachments.
  for (const auto& a : *s->attachments)
    if (a)
      list.push_back({{"fileId", a->fileId}, {"filename", a->filename}, {"contentType", a->contentType},
                      {"url", a->url}, {"fileSize", a->fileSize}});
  imageSource_->setPropertyForKey(list, kAttachmentsKey);
  // A status without an id stores an empty value, which replaces any id set earlier on the same
  // source.
  imageSource_->setPropertyForKey(s->statusId ? platform::Value(*s->statusId) : platform::Value(), kDataIdKey);
}

QZLayouter::ViewMaker QZStatusDocumentLayouter::viewClass() const {
  return [] { return QZStatusDocumentLayouterView::init(); };
}

void QZStatusDocumentLayouter::update() {
  // Takes the whole attachment list without filtering by type.
  if (auto s = data()) docs_ = s->attachments;
}

QZLayouter::ViewMaker QZSubStatusDocumentLayouter::viewClass() const {
  return [] { return QZSubStatusDocumentLayouterView::init(); };
}

// Only the view differs from QZStatusDocumentLayouter; the documents come from its inherited
// update, here with the forwarded status as data.
QZLayouter::ViewMaker QZExtendStatusLayouter::viewClass() const {
  return [] { return QZExtendStatusLayouterView::init(); };
}

QZLayouter::ViewMaker QZExtendStatusCoreTextLayouter::viewClass() const {
  return [] { return QZExtendStatusCoreTextLayouterView::init(); };
}

// Returns early unless there is shared content with a text, which the dereferences below need. The
// sender's name is joined without a space, as in "Ann:hello", unlike the forwarded text's "Ann:
// hello".
void QZExtendStatusCoreTextLayouter::update() {
  auto s = data();
  if (!s || !s->extendStatus || !s->extendStatus->content) return;
  const auto& e = *s->extendStatus;
  text = statusLayouterHasText(e.senderName) ? platform::format("%@:%@", {*e.senderName, *e.content}) : *e.content;
  fontSize = 15;
  type = QZExpressionLabelTypeExpression;
  textColor = statusLayouterTextGrey(109);
}

QZLayouter::ViewMaker QZExtendStatusForwardedStatusCoreTextLayouter::viewClass() const {
  return [] { return QZExtendStatusForwardedStatusCoreTextLayouterView::init(); };
}

// Works like the node above, but on the text and sender that the shared item itself forwarded.
void QZExtendStatusForwardedStatusCoreTextLayouter::update() {
  auto s = data();
  if (!s || !s->extendStatus || !s->extendStatus->forwardedContent) return;
  const auto& e = *s->extendStatus;
  text = statusLayouterHasText(e.forwardedSenderName)
             ? platform::format("%@:%@", {*e.forwardedSenderName, *e.forwardedContent})
             : *e.forwardedContent;
  fontSize = 15;
  type = QZExpressionLabelTypeExpression;
  textColor = statusLayouterTextGrey(109);
}

QZLayouter::ViewMaker QZExtendStatusThumbnailsLayouter::viewClass() const {
  return [] { return QZExtendStatusThumbnailsView::init(); };
}

// The pictures are those of the shared item, not the status's own, which
// QZStatusThumbnailsLayouter shows.
void QZExtendStatusThumbnailsLayouter::update() {
  auto s = data();
  if (s && s->extendStatus) imageSource_ = s->extendStatus->compositeImageSource;
}

// The footer and the comment head have fixed heights and no update of their own, so they copy no
// fields from the record here.
QZLayouter::ViewMaker QZFooterLayoutr::viewClass() const {
  return [] { return QZLayouterFooterView::init(); };
}

QZLayouter::ViewMaker QZCommentCellLayouter::viewClass() const {
  return [] { return QZCommentCellLayouterView::init(); };
}

QZLayouter::ViewMaker QZCommentHeadLayouter::viewClass() const {
  return [] { return QZCommentHeadLayouterView::init(); };
}
