/*
 * A table row that mirrors one draft. setDraft stores it and calls refresh, which updates labels
 * and icons; a later layout pass places them. The accessors expose the views themselves, not
 * copies, and the sending state is kept apart from the draft.
 */
#pragma once
// One stored draft in the drafts list: its kind, date, text, attachment
// icons, the quoted status of a comment and the group it belongs to.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZDraft;

class DraftTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "DraftCell";
  // Counted in length16 units, not bytes; the three dots come on top of the kept 59.
  static constexpr size_t kQuoteLimit = 60, kQuoteKept = 59;

  using platform::ui::TableViewCell::TableViewCell;
  static std::shared_ptr<DraftTableViewCell> initWithReuseIdentifier(const std::string& identifier);

  const std::shared_ptr<QZDraft>& draft() const { return draft_; }
  // Refreshes when the draft changes.
  void setDraft(const std::shared_ptr<QZDraft>& draft);
  // Needed after the current draft was edited in place; does nothing without a draft.
  void refresh();
  std::string draftTypeAsString() const;
  static std::string draftTypeAsString(const QZDraft& draft);
  // The quote: its first 59 characters and "..." when longer than 60.
  static std::string quoteText(const std::string& text);
  bool isSending() const { return sending_; }
  // Shows or hides the sending label only; the draft itself is not touched.
  void setIsSending(bool s);

  const std::shared_ptr<platform::ui::Label>& draftTypeLabel() const { return draftTypeLabel_; }
  const std::shared_ptr<platform::ui::Label>& creationDateLabel() const { return creationDateLabel_; }
  const std::shared_ptr<platform::ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ui::Label>& forwardContentLabel() const { return forwardContentLabel_; }
  const std::shared_ptr<platform::ui::Label>& groupNameLabel() const { return groupNameLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& imageAttachmentImageView() const { return imageAttachment_; }
  const std::shared_ptr<platform::ui::ImageView>& videoAttachmentImageView() const { return videoAttachment_; }
  const std::shared_ptr<platform::ui::ImageView>& forwardImageView() const { return forwardImageView_; }

  void layoutSubviews() override;

 private:
  // Creates the subviews; called once, by initWithReuseIdentifier, before the cell is handed out.
  void build();

  // Shared with whoever set it, so edits made elsewhere are picked up at the next refresh or
  // layout.
  std::shared_ptr<QZDraft> draft_;
  bool sending_ = false;
  std::shared_ptr<platform::ui::Label> draftTypeLabel_, sendingLabel_, creationDateLabel_, contentLabel_,
      forwardContentLabel_, groupNameLabel_;
  std::shared_ptr<platform::ui::ImageView> imageAttachment_, videoAttachment_, forwardImageView_, separator_;
  std::shared_ptr<platform::ui::View> sendingProgress_;
};
