#pragma once
// A view that draws attributed text within edge insets: pictures centred
// on their line, links as views that its delegate makes (one per line a
// link covers), an optional line limit with truncation, and the size the
// whole text needs at a width.
#include "platform/core/Cache.h"
#include "platform/ui/Control.h"
#include "platform/ui/Text.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class RichTextView;

class RichTextViewDelegate {
 public:
  virtual ~RichTextViewDelegate() = default;
  // The view that stands for (one line of) a link, in the text view's
  // coordinates; nullptr for none. `identifier` is the same for every line
  // of one link.
  virtual std::shared_ptr<View> richTextViewViewForLinkIdentifierFrame(RichTextView& /*view*/,
                                                                       const std::string& /*url*/,
                                                                       const std::string& /*identifier*/,
                                                                       const Rect& /*frame*/) {
    return nullptr;
  }
};

// A control over a link (it draws nothing: the text view draws the link)
// that answers touches in at least its minimum hit
// size around its centre, however small the link's text.
class LinkButton : public Control {
 public:
  static std::shared_ptr<LinkButton> initWithFrame(const Rect& frame);

  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  const std::string& guid() const { return guid_; }
  void setGuid(std::string guid) { guid_ = std::move(guid); }
  Size minimumHitSize() const { return minimumHitSize_; }
  void setMinimumHitSize(Size s) { minimumHitSize_ = s; }
  // The bounds grown (about the centre) to the minimum hit size.
  Rect hitRect() const;
  bool pointInsideWithEvent(Point p, const Event* event) const override;

 private:
  std::string url_;
  std::string guid_;
  Size minimumHitSize_{25, 25};
};

class RichTextView : public View {
 public:
  static std::shared_ptr<RichTextView> initWithFrame(const Rect& frame);

  const AttributedString& attributedString() const { return string_; }
  void setAttributedString(AttributedString s);
  EdgeInsets edgeInsets() const { return insets_; }
  void setEdgeInsets(EdgeInsets i);
  bool shouldDrawImages() const { return drawImages_; }
  void setShouldDrawImages(bool d);
  // With links off, link views are not asked for.
  bool shouldDrawLinks() const { return drawLinks_; }
  void setShouldDrawLinks(bool d);
  // 0: no limit.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n);
  LineBreakMode lineBreakMode() const { return breakMode_; }
  void setLineBreakMode(LineBreakMode m);
  // Keeping to its height, the view shows only the lines that fit within
  // its insets, the last one cut by the break mode (a label's way); otherwise
  // the whole text is drawn, however high the view.
  bool keepsToHeight() const { return keepsToHeight_; }
  void setKeepsToHeight(bool keeps);
  std::shared_ptr<RichTextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<RichTextViewDelegate> d) {
    delegate_ = std::move(d);
    linksDirty_ = true;
    setNeedsLayout();
  }

  // The insets included; the whole text at `width`, with the line limit.
  Size suggestedFrameSizeToFitEntireStringConstraintedToWidth(double width) const;
  // The same for a string that no view shows yet (measuring table rows);
  // unrounded, without the insets.
  static Size suggestedTextSize(const AttributedString& s, double width, int numberOfLines = 0,
                                LineBreakMode mode = LineBreakMode::WordWrap);
  // Whether the last layout cut the text at the line limit or the height.
  bool isTruncated() const;
  // The link views made by the last layout, in text order.
  const std::vector<std::shared_ptr<View>>& linkViews() const { return linkViews_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 private:
  struct Picture {
    Range16 range;
    std::shared_ptr<Image> image;
    Size size;
  };
  // The string as laid out: the break mode applied and every picture
  // replaced by a blank stand-in that reserves its place on the line.
  void prepare();
  void relayout();
  static AttributedString layoutString(const AttributedString& s, LineBreakMode mode, std::vector<Picture>* pictures);
  // The layout of the laid-out string at this size (recent ones are shared).
  std::shared_ptr<const TextLayout> makeLayout(double width, double height) const;
  Rect textRect() const;
  // The size the view's own layout is made for: the text rect's width, and
  // its height when the view keeps to it.
  Size layoutSizeFor(const Rect& textRect) const;

  AttributedString string_;
  AttributedString laidOut_;
  std::vector<Picture> pictures_;
  EdgeInsets insets_;
  bool drawImages_ = true;
  bool drawLinks_ = true;
  int lines_ = 0;
  bool keepsToHeight_ = false;
  LineBreakMode breakMode_ = LineBreakMode::WordWrap;
  std::weak_ptr<RichTextViewDelegate> delegate_;
  std::shared_ptr<const TextLayout> layout_;
  Size layoutSize_{-1, -1};  // what layout_ was made for
  std::vector<std::shared_ptr<View>> linkViews_;
  bool linksDirty_ = true;
};

namespace testing {

// The layouts the views share.
platform::testing::CacheHeld richTextRecentLayoutsHeld();

}  // namespace testing

}  // namespace platform::ui
