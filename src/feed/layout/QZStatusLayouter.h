#pragma once
// Which layouter nodes a status gets, in which order, with which margins,
// fonts and heights, and the builders that make a status's tree once and
// keep it on the record (extension key "layouter"). A later call returns the
// stored tree whatever width it asks for: the first builder to run decides
// the tree's shape and width for the record's lifetime.
#include "feed/layout/QZLayouter.h"

#include <memory>
#include <optional>
#include <string>

class QZUser;

class QZStatusLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {10, 8, 0, 8}; }
  ViewMaker viewClass() const override;

  // The feed row's tree (user timeline, search).
  static std::shared_ptr<QZStatusLayouter> statusLayouterConstrainedWidth(const std::shared_ptr<QZStatus>& status,
                                                                          double width);
  // The same without a group flag.
  static std::shared_ptr<QZStatusLayouter> groupStatusLayouterConstrainedWidth(
      const std::shared_ptr<QZStatus>& status, double width);
  // A status's detail: no shared content, no footer, not measured ahead.
  static std::shared_ptr<QZStatusLayouter> statusDetailLayouterConstrainedWidth(
      const std::shared_ptr<QZStatus>& status, double width);

  // The tree a record keeps, whatever kind it is.
  static std::shared_ptr<QZLayouter> storedLayouter(const QZStatus& status);
  static constexpr const char* kLayouterKey = "layouter";
  // Lines a status or forwarded text is cut at.
  static constexpr unsigned kTextLineLimit = 6;
};

class QZSubStatusLayouter : public QZStatusLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 10, 10}; }
  ViewMaker viewClass() const override;
};

class QZStatusHeaderLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 0, 4, 0}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override { return fixedHeight(44); }
  void update() override;
  std::shared_ptr<QZUser> user;
  std::optional<std::string> time, from;
};

class QZGroupFlagLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 10, 10}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override;
  void update() override;
  const std::string& groupName() const { return groupName_; }

 private:
  std::string groupName_;
};

// A text cut at six lines.
class QZLimitedCoreTextLayouter : public QZCoreTextLayouter {
 public:
  platform::ui::Rect calculatedBounds() override;
  // The start of a text that six lines can show: at most this many
  // characters, cut between characters. A longer text would only make the
  // measuring and drawing slow (a long run without breaks most of all).
  static std::string shownPart(const std::string& text);
  static constexpr std::size_t kShownCharacters = 2000;
};

class QZStatusCoreTextLayouter : public QZLimitedCoreTextLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 0, 10}; }
  ViewMaker viewClass() const override;
  void update() override;
};

class QZSubStatusCoreTextLayouter : public QZLimitedCoreTextLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {10, 10, 0, 10}; }
  ViewMaker viewClass() const override;
  void update() override;
};

class QZCommentStatusCoreTextLayouter : public QZCoreTextLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 7, 8}; }
  ViewMaker viewClass() const override;
  void update() override;
};

class QZVoteLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 0, 10, 50}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override { return fixedHeight(50); }
  void update() override;
  const std::optional<std::string>& voteId() const { return voteId_; }

 private:
  std::optional<std::string> voteId_;
};

class QZStatusThumbnailsLayouter : public QZThumbnailsLayouter {
 public:
  void update() override;
  static constexpr const char* kAttachmentsKey = "attachments";
  static constexpr const char* kDataIdKey = "dataId";
};

class QZStatusDocumentLayouter : public QZDocumentListLayouter {
 public:
  ViewMaker viewClass() const override;
  void update() override;
};

class QZSubStatusDocumentLayouter : public QZStatusDocumentLayouter {
 public:
  ViewMaker viewClass() const override;
};

class QZExtendStatusLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 10, 10}; }
  ViewMaker viewClass() const override;
};

class QZExtendStatusCoreTextLayouter : public QZCoreTextLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {8, 10, 8, 10}; }
  ViewMaker viewClass() const override;
  void update() override;
};

class QZExtendStatusForwardedStatusCoreTextLayouter : public QZCoreTextLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {-5, 10, 10, 10}; }
  ViewMaker viewClass() const override;
  void update() override;
};

class QZExtendStatusThumbnailsLayouter : public QZThumbnailsLayouter {
 public:
  ViewMaker viewClass() const override;
  void update() override;
};

class QZFooterLayoutr : public QZLayouter {
 public:
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override { return fixedHeight(37); }
};

class QZCommentCellLayouter : public QZLayouter {
 public:
  ViewMaker viewClass() const override;
  // A comment row's tree: head, text, pictures, documents.
  static std::shared_ptr<QZCommentCellLayouter> layouterConstrainedWidth(const std::shared_ptr<QZStatus>& comment,
                                                                         double width);
};

class QZCommentHeadLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {10, 10, 10, 8}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override { return fixedHeight(20); }
};
