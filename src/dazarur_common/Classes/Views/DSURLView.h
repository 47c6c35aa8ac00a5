#pragma once
// A short text with tappable URLs, @users and #topics#, without any markup:
// the text is cut into styled pieces, laid out as a flow of plain labels and
// link labels that wrap at `frameWidth`, and the view takes the height of
// the flow. A link that does not fit the rest of a line is cut into a part
// at the end of the line and a part on the next.
#include "dazarur_common/Classes/Views/DSStyleString.h"
#include "dazarur_common/Classes/Views/DSURLLabel.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DSURLView;

class DSURLViewDelegate {
 public:
  virtual ~DSURLViewDelegate() = default;
  virtual void urlWasClickedUrlString(DSURLView& /*view*/, const std::string& /*url*/) {}
  virtual void userWasClickedUrlString(DSURLView& /*view*/, const std::string& /*name*/) {}
  virtual void topicWasClickedUrlString(DSURLView& /*view*/, const std::string& /*topic*/) {}
  virtual void viewOtherWasClicked() {}
  virtual void viewTouchesBegan(DSURLView& /*view*/) {}
  virtual void viewTouchesMove(DSURLView& /*view*/) {}
  virtual void viewTouchesEnded(DSURLView& /*view*/) {}
  virtual void viewTouchesCancle(DSURLView& /*view*/) {}
};

class DSURLView : public platform::ui::View, public DSURLLabelDelegate {
 public:
  using Pieces = std::vector<std::shared_ptr<DSStyleString>>;

  static std::shared_ptr<DSURLView> initWithFrame(const platform::ui::Rect& frame);

  const std::string& sourceText() const { return sourceText_; }
  void setSourceText(const std::string& s) { sourceText_ = s; }
  float frameWidth() const { return frameWidth_; }
  void setFrameWidth(float w) { frameWidth_ = w; }
  float frameOriginX() const { return frameOriginX_; }
  void setFrameOriginX(float x) { frameOriginX_ = x; }
  float frameOriginY() const { return frameOriginY_; }
  void setFrameOriginY(float y) { frameOriginY_ = y; }
  float FontSize() const { return fontSize_; }
  void setFontSize(float s) { fontSize_ = s; }
  std::shared_ptr<DSURLViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DSURLViewDelegate> d) { delegate_ = std::move(d); }

  // URLs, then users, then topics, then line breaks.
  Pieces splitStringByAll(const std::string& text);
  void layoutURLViewWithElements(const Pieces& pieces);
  using View::setFrame;
  // The origin fields, `frameWidth` and the bottom of the last subview.
  void setFrame();
  // Wrapped by character within `frameWidth`; nothing measures zero.
  platform::ui::Size sizeForString(const std::optional<std::string>& text) const;
  // One line's height (the size is not used).
  double getHeightWithFontSize(float size) const;
  // Where the last wrapped line of the text starts, in UTF-16 units.
  size_t findStartIndexOfLastLineText(const std::string& text) const;
  // The text whole, or cut into the longest prefix that fits `width` on the
  // line and the rest.
  std::vector<std::string> splitStringBylimitWidthSource(float width, const std::string& text);
  static unsigned minNumber2(unsigned a, unsigned b) { return a < b ? a : b; }
  static bool isRangeLocationFound(size_t location);
  // Both parts of a cut link carry the same `url` object, so both change.
  void setUrlLabelTextColorWithUrlStringColor(const std::shared_ptr<const std::string>& url,
                                              const platform::ui::Color& color);
  Pieces splitStringByUrl(const std::string& text);
  Pieces splitStringByName(const std::string& text);
  bool lineBreakFlag() const { return lineBreak_; }

  void urlTouchesBegan(DSURLLabel& label) override;
  void urlTouchesEnd(DSURLLabel& label) override;
  void urlTouchesCancle(DSURLLabel& label) override;

  void touchesBeganWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesMovedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesEndedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesCancelledWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;

 private:
  platform::ui::Font font() const;
  std::shared_ptr<platform::ui::View> makeLabel(const DSStyleString& piece, const std::string& text,
                                                const platform::ui::Rect& frame, int lines);

  std::string sourceText_;
  float frameWidth_ = 0;
  float frameOriginX_ = 0;
  float frameOriginY_ = 0;
  float fontSize_ = 0;
  std::weak_ptr<DSURLViewDelegate> delegate_;
  bool lineBreak_ = false;
};
