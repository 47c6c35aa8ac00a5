#pragma once
// The bubble of a chat row. It decides which items the long-press edit menu
// offers for its message, copies a text, hands the forward, share and
// collect actions to its cell, and deletes its message from the IM store
// (the row goes only after the store confirmed). As the countdown's
// delegate it deletes a time-limited text whose time is over.
#include "lorvist/Controller/Chat/JXRoundProgressView.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

class BubbleImageView;
class BubbleTableViewCell;

class BubbleImageViewDelegate {
 public:
  virtual ~BubbleImageViewDelegate() = default;
  virtual void bubbleDidDeleteMsgCell(BubbleImageView& bubble, BubbleTableViewCell* cell) = 0;
};

// What the bubble forwards; each answers false when it does not handle the action.
class BubbleImageViewForwardDelegate {
 public:
  virtual ~BubbleImageViewForwardDelegate() = default;
  virtual bool bubbleForwardAction(const std::string& /*actionName*/) { return false; }
};

class BubbleImageView : public platform::ui::ImageView, public JXRoundProgressViewDelegate {
 public:
  static std::shared_ptr<BubbleImageView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<RecordDataModel>& record() const { return record_; }
  void setRecord(std::shared_ptr<RecordDataModel> record) { record_ = std::move(record); }
  std::shared_ptr<BubbleImageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BubbleImageViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<BubbleImageViewForwardDelegate> forwardDelegate() const { return forwardDelegate_.lock(); }
  void setForwardDelegate(std::weak_ptr<BubbleImageViewForwardDelegate> d) { forwardDelegate_ = std::move(d); }
  std::shared_ptr<BubbleTableViewCell> cell() const { return cell_.lock(); }
  void setCell(std::weak_ptr<BubbleTableViewCell> c) { cell_ = std::move(c); }

  bool canBecomeFirstResponder() const override { return true; }
  // The edit menu's items by message type.
  bool canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const override;
  bool performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) override;

  void copyText();
  // Deletes the message from the store; true when the store did.
  bool deleteBubbleCell();
  void delecell() { deleteBubbleCell(); }
  // The countdown of a time-limited text reached zero.
  void progressFinished() { deleteBubbleCell(); }
  void progressFinished(JXRoundProgressView&) override { deleteBubbleCell(); }

 private:
  std::shared_ptr<RecordDataModel> record_;
  std::weak_ptr<BubbleImageViewDelegate> delegate_;
  std::weak_ptr<BubbleImageViewForwardDelegate> forwardDelegate_;
  std::weak_ptr<BubbleTableViewCell> cell_;
};
