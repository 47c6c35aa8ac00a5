#pragma once
// The tap area of one article of a news card. A long press offers "删除",
// which deletes the whole news message from the IM store and has the chat
// remove its row, whichever article was pressed.
#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

class BubbleTableViewCell;

class QZBubbleCellNewButton : public platform::ui::Button {
 public:
  static constexpr const char* kDeleteAction = "deleteNews:";
  static std::shared_ptr<QZBubbleCellNewButton> button();

  const std::shared_ptr<RecordDataModel>& record() const { return record_; }
  void setRecord(std::shared_ptr<RecordDataModel> r) { record_ = std::move(r); }
  std::shared_ptr<BubbleImageViewForwardDelegate> forwardDelegate() const { return forwardDelegate_.lock(); }
  void setForwardDelegate(std::weak_ptr<BubbleImageViewForwardDelegate> d) { forwardDelegate_ = std::move(d); }
  std::shared_ptr<BubbleImageViewDelegate> deleteDelegate() const { return deleteDelegate_.lock(); }
  void setDeleteDelegate(std::weak_ptr<BubbleImageViewDelegate> d) { deleteDelegate_ = std::move(d); }
  std::shared_ptr<BubbleImageView> bubbleImageView() const { return bubbleImageView_.lock(); }
  void setBubbleImageView(std::weak_ptr<BubbleImageView> v) { bubbleImageView_ = std::move(v); }
  std::shared_ptr<BubbleTableViewCell> cell() const { return cell_.lock(); }
  void setCell(std::weak_ptr<BubbleTableViewCell> c) { cell_ = std::move(c); }

  bool canBecomeFirstResponder() const override { return true; }
  // Only "删除" is offered: the standard edit actions and collecting are not.
  bool canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const override;
  bool performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) override;
  // False when the store kept the message (the row stays).
  bool deleteNews();

 private:
  std::shared_ptr<RecordDataModel> record_;
  std::weak_ptr<BubbleImageViewForwardDelegate> forwardDelegate_;
  std::weak_ptr<BubbleImageViewDelegate> deleteDelegate_;
  std::weak_ptr<BubbleImageView> bubbleImageView_;
  std::weak_ptr<BubbleTableViewCell> cell_;
};
