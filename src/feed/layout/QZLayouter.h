#pragma once
// Feed rows are measured once by a tree of layouter nodes: each node knows
// its record, its parent, its children, its margins and the width left for
// it, and works out its own rectangle from those alone. The same tree then
// makes a matching tree of views placed at the nodes' frames, so measuring
// (row height) and drawing (row content) never disagree.
//
// A parent owns its children; the record owns the root (the status keeps it
// under "layouter"), so `data` and `superLayouter` are weak and the tree
// holds no cycle. Every geometric value is computed on first read and kept.
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAttachment;
class QZCompositeImageSource;
class QZLayouterView;
class QZStatus;

class QZLayouter : public std::enable_shared_from_this<QZLayouter> {
 public:
  using Ptr = std::shared_ptr<QZLayouter>;
  using ViewMaker = std::function<std::shared_ptr<QZLayouterView>()>;

  static std::shared_ptr<QZLayouter> init() { return std::make_shared<QZLayouter>(); }
  virtual ~QZLayouter() = default;

  // ---- overridable ----
  virtual platform::ui::EdgeInsets defaultEdgeInsets() const { return {}; }
  // Makes the node's view; empty when the node has no view.
  virtual ViewMaker viewClass() const { return nullptr; }
  virtual platform::ui::Rect calculatedBounds();
  // Copies what the node needs out of `data`; runs after every `setData`.
  virtual void update() {}

  // ---- tree ----
  // Adding the receiver to itself does nothing.
  void addSubLayouter(const Ptr& child);
  const std::vector<Ptr>& subLayouters() const { return subLayouters_; }
  Ptr lastSubLayouter() const { return subLayouters_.empty() ? nullptr : subLayouters_.back(); }
  Ptr preLayouter() const;
  Ptr superLayouter() const { return superLayouter_.lock(); }

  std::shared_ptr<QZStatus> data() const { return data_.lock(); }
  void setData(const std::shared_ptr<QZStatus>& data);

  // ---- cached geometry ----
  platform::ui::EdgeInsets edgeInsets();
  void setEdgeInsets(const platform::ui::EdgeInsets& insets) { edgeInsets_ = insets; }
  double constrainedWidth();
  void setConstrainedWidth(double width) { constrainedWidth_ = width; }
  platform::ui::Rect bounds();
  void setBounds(const platform::ui::Rect& bounds) { bounds_ = bounds; }
  platform::ui::Rect frame();
  void setFrame(const platform::ui::Rect& frame) { frame_ = frame; }

  // Builds the view tree; the caller owns the root view and binds it.
  std::shared_ptr<QZLayouterView> view();

 protected:
  // A fixed height at the node's width.
  platform::ui::Rect fixedHeight(double height) { return {0, 0, constrainedWidth(), height}; }

 private:
  platform::ui::Rect frame_, bounds_;
  double constrainedWidth_ = 0;
  platform::ui::EdgeInsets edgeInsets_;
  std::vector<Ptr> subLayouters_;
  std::weak_ptr<QZLayouter> superLayouter_;
  std::weak_ptr<QZStatus> data_;
};

// ---- generic node kinds ----

// A text measured as the expression label draws it.
class QZCoreTextLayouter : public QZLayouter {
 public:
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override;
  std::string text;
  float fontSize = 0;
  // A `QZExpressionLabelType` mask.
  uint8_t type = 0;
  // The colour its view draws the text in. It leaves the size alone; measured
  // with it, the view finds the text's parsed form the measure made.
  platform::ui::Color textColor;
};

class QZThumbnailsLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 10, 0}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override;
  const std::shared_ptr<QZCompositeImageSource>& imageSource() const { return imageSource_; }

 protected:
  std::shared_ptr<QZCompositeImageSource> imageSource_;
};

class QZDocumentListLayouter : public QZLayouter {
 public:
  using Docs = std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>>;
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 10, 10}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override;
  const Docs& docs() const { return docs_; }

 protected:
  Docs docs_;
};

class QZLocationLayouter : public QZLayouter {
 public:
  platform::ui::EdgeInsets defaultEdgeInsets() const override { return {0, 10, 10, 10}; }
  ViewMaker viewClass() const override;
  platform::ui::Rect calculatedBounds() override { return fixedHeight(26); }
  void update() override;
  const std::string& address() const { return address_; }
  float latitude() const { return latitude_; }
  float longitude() const { return longitude_; }

 private:
  std::string address_;
  float latitude_ = 0, longitude_ = 0;
};
