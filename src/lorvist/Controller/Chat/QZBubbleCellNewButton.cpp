/*
 * Handles the delete action of a pressed article: the record's message leaves the store first, and
 * only then is the chat told to drop the row. The links to delegate, bubble and cell are weak, so
 * each is looked up at the moment of use.
 */
#include "lorvist/Controller/Chat/QZBubbleCellNewButton.h"

#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Log.h"

std::shared_ptr<QZBubbleCellNewButton> QZBubbleCellNewButton::button() {
  return std::make_shared<QZBubbleCellNewButton>();
}

bool QZBubbleCellNewButton::canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>&) const {
  return actionName == kDeleteAction;
}

bool QZBubbleCellNewButton::performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) {
  if (actionName == kDeleteAction) {
    deleteNews();
    return true;
  }
  return Button::performActionWithSender(actionName, sender);
}

bool QZBubbleCellNewButton::deleteNews() {
  if (!record_) return false;
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteRecordWithMsgId(record_->msgId())) {
    platform::log::warning("QZBubbleCellNewButton", "the news message could not be deleted; the row stays");
    return false;
  }
  auto delegate = deleteDelegate();
  auto bubble = bubbleImageView();
  if (delegate && bubble) {
    resignFirstResponder();
    // The temporary shared_ptr holds the cell for the length of the call; the pointer is null if
    // the cell is already gone.
    delegate->bubbleDidDeleteMsgCell(*bubble, cell().get());
  }
  return true;
}
