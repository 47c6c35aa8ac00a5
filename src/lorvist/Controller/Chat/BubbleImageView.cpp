/*
 * Decides which menu items a message's type allows and carries out the chosen one.
 * canPerformActionWithSender reads the table by type; performActionWithSender does not read it
 * again. Copy and delete run here, while forward, share and collect go to the forward delegate. A
 * delete reaches the delegate only after the store has removed the message.
 */
#include "lorvist/Controller/Chat/BubbleImageView.h"

#include "foundation/QZEventAnalysis.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Log.h"
#include "platform/ui/Pasteboard.h"

#include <map>
#include <set>

namespace {

// Columns: text (2), file (8), picture (4), news (6), any other type.
struct BubbleMenuRow {
  bool text, file, picture, news, other;
};

const std::map<std::string, BubbleMenuRow>& bubbleMenuTable() {
  static const std::map<std::string, BubbleMenuRow> table = {
      {"copyText:", {true, false, false, false, false}},
      {"forward:", {false, true, false, false, false}},
      {"forwardText:", {true, false, false, false, false}},
      {"forwardPicture:", {false, false, true, false, false}},
      {"forwardNew:", {false, false, false, true, false}},
      {"collect:", {false, true, false, false, false}},
      {"deleteBubbleCell:", {true, true, true, true, true}},
      {"shareToCommunity:", {false, true, true, false, false}},
      {"shareToOther:", {true, false, true, true, false}},
      {"changeToTask:", {true, false, false, false, false}},
      {"cut:", {false, false, false, false, false}},
      {"paste:", {false, false, false, false, false}},
      {"select:", {false, false, false, false, false}},
      {"selectAll:", {false, false, false, false, false}},
  };
  return table;
}

// Actions handed on to the forward delegate, each with the event counted for it. An action missing
// here goes to the base class instead.
const std::map<std::string, const char*>& bubbleForwardEvents() {
  static const std::map<std::string, const char*> events = {
      {"forward:", "msg_forward"},        {"forwardText:", "msg_forward"},       {"forwardPicture:", "msg_forward"},
      {"forwardNew:", "msg_forward"},     {"shareToCommunity:", "msg_sharetoweibo"},
      {"shareToOther:", "msg_sharetoweibo"}, {"collect:", "msg_collect"},        {"changeToTask:", ""}};
  return events;
}

}  // namespace

std::shared_ptr<BubbleImageView> BubbleImageView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<BubbleImageView>();
  v->setFrame(frame);
  return v;
}

bool BubbleImageView::canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const {
  auto it = bubbleMenuTable().find(actionName);
  // Names outside the table are left to the base class. A row that is false throughout, such as
  // "cut:", is a refusal without asking it.
  if (it == bubbleMenuTable().end()) return ImageView::canPerformActionWithSender(actionName, sender);
  // Without a record the type is -1 and the last column applies, so only the delete item is
  // allowed.
  const int type = record_ ? record_->msgType() : -1;
  const BubbleMenuRow& row = it->second;
  switch (type) {
    case 2: return row.text;
    case 8: return row.file;
    case 4: return row.picture;
    case 6: return row.news;
    default: return row.other;
  }
}

bool BubbleImageView::performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) {
  if (actionName == "copyText:") {
    copyText();
    return true;
  }
  if (actionName == "deleteBubbleCell:" || actionName == "delecell:") {
    deleteBubbleCell();
    return true;
  }
  if (auto it = bubbleForwardEvents().find(actionName); it != bubbleForwardEvents().end()) {
    // An action with an empty event name is forwarded without being counted.
    if (*it->second) QZEventAnalysis::event(it->second);
    if (auto d = forwardDelegate()) d->bubbleForwardAction(actionName);
    // The delegate's answer is not used: the action counts as handled even if the delegate is gone
    // or declines.
    return true;
  }
  return ImageView::performActionWithSender(actionName, sender);
}

void BubbleImageView::copyText() {
  QZEventAnalysis::event("msg_copy");
  if (record_ && !record_->content().empty()) platform::ui::Pasteboard::generalPasteboard().setString(record_->content());
}

bool BubbleImageView::deleteBubbleCell() {
  QZEventAnalysis::event("msg_del");
  if (!record_) return false;
  // The store comes first: if the row went before a failed delete, the screen would no longer
  // match the store.
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteRecordWithMsgId(record_->msgId())) {
    platform::log::warning("BubbleImageView", "the message could not be deleted; the row stays");
    return false;
  }
  // The delegate may drop the row and with it the last owner of this bubble; this reference keeps
  // *this valid until the return.
  auto keep = selfAs<BubbleImageView>();
  // The cell pointer is null once the cell is gone, and it is guaranteed only for the length of
  // the call.
  if (auto d = delegate()) d->bubbleDidDeleteMsgCell(*this, cell().get());
  return true;
}
