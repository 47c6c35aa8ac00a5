#pragma once
// The views that draw the parts of a status row, one per layouter node
// kind: the card and the forwarded box, the texts, the group flag, the vote
// entry, the document lists, the shared-content box with its text,
// forwarded text and picture, and the comment row's root and head. Taps go
// to the feed router; no view here pushes a screen itself. The header and
// footer have files of their own.
#include "feed/layout/QZLayouterView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class QZThumbnailView;

class QZStatusView : public QZLayouterView {
 public:
  static std::shared_ptr<QZStatusView> init() { return make<QZStatusView>(); }

 protected:
  void setupView() override;
};

class QZSubStatusView : public QZLayouterView {
 public:
  static std::shared_ptr<QZSubStatusView> init() { return make<QZSubStatusView>(); }

 protected:
  void setupView() override;
};

// The text views make their label, colour it, then fill it through the base.
class QZStatusCoreTextView : public QZCoreTextLayouterView {
 public:
  static std::shared_ptr<QZStatusCoreTextView> init() { return make<QZStatusCoreTextView>(); }
  void updateContent() override;
};

class QZSubStatusCoreTextView : public QZCoreTextLayouterView {
 public:
  static std::shared_ptr<QZSubStatusCoreTextView> init() { return make<QZSubStatusCoreTextView>(); }
  void updateContent() override;
};

class QZCommentStatusCoreTextView : public QZCoreTextLayouterView {
 public:
  static std::shared_ptr<QZCommentStatusCoreTextView> init() { return make<QZCommentStatusCoreTextView>(); }
  void updateContent() override;
};

class QZExtendStatusCoreTextLayouterView : public QZCoreTextLayouterView {
 public:
  static std::shared_ptr<QZExtendStatusCoreTextLayouterView> init() {
    return make<QZExtendStatusCoreTextLayouterView>();
  }
  void updateContent() override;
  // The label keeps the frame it was given.
  void layoutSubviews() override {}
};

class QZExtendStatusForwardedStatusCoreTextLayouterView : public QZCoreTextLayouterView {
 public:
  static std::shared_ptr<QZExtendStatusForwardedStatusCoreTextLayouterView> init() {
    return make<QZExtendStatusForwardedStatusCoreTextLayouterView>();
  }
  void updateContent() override;
  void layoutSubviews() override;

 protected:
  void setupView() override;

 private:
  std::shared_ptr<platform::ui::ImageView> separatorImageView_;
};

// The tip naming the group a status was posted in: arrow, name and lock
// over a stretched background.
class QZStatusFromGroupTipView : public platform::ui::View {
 public:
  static std::shared_ptr<QZStatusFromGroupTipView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<QZStatusFromGroupTipView> initWithGroupName(const std::string& name);
  void setupViewWithGroupName(const std::string& name);
  const std::shared_ptr<platform::ui::Label>& groupNameLabel() const { return groupNameLabel_; }
  void layoutSubviews() override;
  // Always 26 high; as wide as the name plus 72, within the width.
  static platform::ui::Size sizeWithTextConstrainedWidth(const std::string& text, double width);

 private:
  std::shared_ptr<platform::ui::ImageView> background_, arrowImageView_, lock_;
  std::shared_ptr<platform::ui::Label> groupNameLabel_;
};

class QZGroupFlagLayouterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZGroupFlagLayouterView> init() { return make<QZGroupFlagLayouterView>(); }
  void updateContent() override;
  const std::shared_ptr<QZStatusFromGroupTipView>& statusFromGroupTipView() const { return tip_; }

 protected:
  void setupView() override;

 private:
  std::shared_ptr<QZStatusFromGroupTipView> tip_;
};

class QZVoteLayouterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZVoteLayouterView> init() { return make<QZVoteLayouterView>(); }
  const std::shared_ptr<platform::ui::Button>& voteButton() const { return voteButton_; }
  void voteButtonTapped();

  static constexpr const char* kVoteTitle = "参与投票";

 protected:
  void setupView() override;

 private:
  std::shared_ptr<platform::ui::Button> voteButton_;
};

class QZStatusDocumentLayouterView : public QZDocumentListLayouterView {
 public:
  static std::shared_ptr<QZStatusDocumentLayouterView> init() { return make<QZStatusDocumentLayouterView>(); }

 protected:
  void setupView() override;
};

class QZSubStatusDocumentLayouterView : public QZDocumentListLayouterView {
 public:
  static std::shared_ptr<QZSubStatusDocumentLayouterView> init() { return make<QZSubStatusDocumentLayouterView>(); }

 protected:
  void setupView() override;
};

class QZCommentCellLayouterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZCommentCellLayouterView> init() { return make<QZCommentCellLayouterView>(); }

 protected:
  void setupView() override;
};

class QZCommentHeadLayouterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZCommentHeadLayouterView> init() { return make<QZCommentHeadLayouterView>(); }
  void updateContent() override;
  void layoutSubviews() override;
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }

 protected:
  void setupView() override;

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_, timeLabel_;
};

class QZExtendStatusLayouterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZExtendStatusLayouterView> init() { return make<QZExtendStatusLayouterView>(); }

 protected:
  void setupView() override;
};

class QZExtendStatusThumbnailsView : public QZLayouterView, public UIView_loadImage::ThumbnailsImageLoading {
 public:
  static std::shared_ptr<QZExtendStatusThumbnailsView> init() { return make<QZExtendStatusThumbnailsView>(); }
  void updateContent() override;
  void loadThumbailsImage() override;
  void didTapOnThumbnailView();
  const std::shared_ptr<QZThumbnailView>& thumbnailView() const { return thumbnailView_; }

 private:
  std::shared_ptr<QZThumbnailView> thumbnailView_;
};
