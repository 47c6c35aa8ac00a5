#pragma once
// A label whose links can be tapped: a line limit with tail truncation, the
// text centred vertically, URLs and phone numbers found in the text when
// asked for, and links added by range. A tap on a link asks the delegate
// whether to follow it, then opens it.
#include "platform/ui/Text.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class LinkLabel;

class LinkLabelDelegate {
 public:
  virtual ~LinkLabelDelegate() = default;
  // false keeps the link from being opened.
  virtual bool linkLabelShouldFollowLink(LinkLabel& /*label*/, const std::string& /*url*/) { return true; }
  virtual void linkLabelDidSelectLinkWithURL(LinkLabel& /*label*/, const std::string& /*url*/) {}
};

enum LinkDetectorTypes : unsigned {
  kLinkDetectorNone = 0,
  kLinkDetectorPhoneNumber = 1 << 0,
  kLinkDetectorLink = 1 << 1,
};

class LinkLabel : public View {
 public:
  struct Link {
    Range16 range;
    std::string url;
  };

  static std::shared_ptr<LinkLabel> initWithFrame(const Rect& frame);
  LinkLabel();

  const std::string& text() const { return text_; }
  // Drops the links of the previous text and finds those of this one.
  void setText(const std::string& text);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& c);
  const Color& linkColor() const { return linkColor_; }
  void setLinkColor(const Color& c);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a);
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n);
  LineBreakMode lineBreakMode() const { return breakMode_; }
  void setLineBreakMode(LineBreakMode m);
  unsigned dataDetectorTypes() const { return detectors_; }
  void setDataDetectorTypes(unsigned types);
  std::shared_ptr<LinkLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LinkLabelDelegate> d) { delegate_ = std::move(d); }

  // A range outside the text is refused (false, with a log line).
  [[nodiscard]] bool addLinkToURLWithRange(const std::string& url, Range16 range);
  const std::vector<Link>& links() const { return links_; }
  // The link under a point of the label, if any.
  std::optional<Link> linkAtPoint(Point p) const;

  void drawRect(GraphicsContext& g, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;
  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;

 private:
  AttributedString styled() const;
  void detect();
  // Where the laid-out text starts: centred vertically in the bounds.
  Point textOrigin(const TextLayout& l) const;
  // The area the text is laid out in: the bounds, but never lower than two
  // lines of the font (or the line limit), so a frame a little lower than its
  // line still shows that line instead of nothing.
  Size layoutSize() const;

  std::string text_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  Color linkColor_ = Color(26 / 255.0, 133 / 255.0, 1, 1);
  TextAlignment alignment_ = TextAlignment::Natural;
  int lines_ = 1;
  LineBreakMode breakMode_ = LineBreakMode::TruncateTail;
  unsigned detectors_ = kLinkDetectorNone;
  std::vector<Link> links_;
  std::vector<Link> added_;
  std::optional<Link> pressed_;
  std::weak_ptr<LinkLabelDelegate> delegate_;
};

}  // namespace platform::ui
