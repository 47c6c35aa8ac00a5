/*
 * Turns a text into pieces and the pieces into a flow of labels. A caller sets the source text,
 * frame width and font size, takes the pieces from splitStringByAll and hands them to
 * layoutURLViewWithElements; the measuring in between reads those fields, so they must be set
 * first. Each label is placed from the frame and text of the last subview, which makes the subview
 * order part of the layout state. Link labels report their touches back here, and a finished touch
 * goes to the view's delegate by the link's style.
 */
#include "dazarur_common/Classes/Views/DSURLView.h"

#include "platform/core/Regex.h"
#include "platform/core/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;
namespace text = platform::text;

namespace {

const text::Regex& urlPattern() {
  static const text::Regex r =
      *text::Regex::make("http://([\\w-]+\\.)+[\\w-]+(/[a-z,A-Z,0-9,_./?%]*)?", text::Regex::kCaseInsensitive);
  return r;
}

const text::Regex& topicPattern() {
  // At least one character must stand between the marks, so "##" is no topic. The closing mark is
  // used up by its match: "#a#b#" gives the topic "#a#" and the plain text "b#".
  static const text::Regex r = *text::Regex::make("\\#([^\\#]+)\\#", text::Regex::kCaseInsensitive);
  return r;
}

const text::Regex& lineBreakPattern() {
  // Blanks before the line feed belong to the match, so they vanish with it instead of taking up
  // room at the end of the line.
  static const text::Regex r = *text::Regex::make("([ ]*)\n");
  return r;
}

using ViewPieces = DSURLView::Pieces;

// Runs `split` over the plain pieces and passes link pieces through.
template <class F>
ViewPieces splitPlain(const ViewPieces& in, F split) {
  ViewPieces out;
  for (const auto& p : in) {
    // Links and breaks are finished: a later pass does not look inside them, so the order of the
    // passes decides who wins. In "@a#b#c" the user pass takes the whole text, and no topic is
    // found in it.
    if (p->isUrl || p->style == DSStyleString::StyleLineBreak) {
      out.push_back(p);
      continue;
    }
    split(p->string, out);
  }
  return out;
}

// Cuts at every match: the text before a match (unless the match opens the
// piece), the match as made by `make`, and after the last match the rest.
template <class Make>
void cutAtMatches(const std::string& s, const text::Regex& pattern, bool keepEmptyRest, ViewPieces& out, Make make) {
  auto matches = pattern.matches(s);
  if (matches.empty()) {
    out.push_back(DSStyleString::plain(s));
    return;
  }
  size_t pos = 0;
  for (const auto& m : matches) {
    // Match ranges count UTF-16 units while the string is UTF-8, so the cuts go through the
    // 16-unit helpers; a plain substr would cut at the wrong place after any non-ASCII character.
    text::Range16 r = m.range();
    // The test looks at the match's place in the piece, not at the gap before it, so two matches
    // side by side leave an empty plain piece between them. The layout adds no label for it.
    if (r.location != 0) out.push_back(DSStyleString::plain(text::substring16(s, pos, r.location - pos)));
    out.push_back(make(text::substring16(s, r)));
    pos = r.end();
  }
  std::string rest = text::substringFrom16(s, pos);
  if (keepEmptyRest || !rest.empty()) out.push_back(DSStyleString::plain(rest));
}

// A name runs from '@' to the nearest blank, colon or line feed, or to the end of the text. "hi
// @bob: yes" gives "hi ", the link "@bob" with "bob" as its value, and ": yes". The end lies at
// least one past '@', so the loop moves on even for a lone '@'. An empty text makes no piece.
void splitUsers(const std::string& s, ViewPieces& out) {
  size_t pos = 0;
  while (pos < s.size()) {
    size_t at = s.find('@', pos);
    if (at == std::string::npos) {
      out.push_back(DSStyleString::plain(s.substr(pos)));
      break;
    }
    if (at > pos) out.push_back(DSStyleString::plain(s.substr(pos, at - pos)));
    pos = at;
    size_t blank = s.find(' ', at), colon = s.find(':', at), lf = s.find('\n', at);
    size_t end;
    if (blank == std::string::npos && colon == std::string::npos && lf == std::string::npos) {
      end = s.size();
    } else if (blank == std::string::npos && lf == std::string::npos) {
      end = colon;
    } else {
      // A missing blank or line feed is npos, the largest size_t, so min picks the one that was
      // found.
      end = std::min(blank, lf);
      if (colon != std::string::npos && colon < end) end = colon;
    }
    std::string name = s.substr(at, end - at);
    out.push_back(DSStyleString::link(name, DSStyleString::StyleUser, name.substr(1)));
    pos = end;
  }
}

// A view without text (the label of a line break included) has none.
std::string textOf(const std::shared_ptr<View>& v, bool* has) {
  std::string t;
  if (auto l = std::dynamic_pointer_cast<DSURLLabel>(v)) t = l->urlLabel()->text();
  else if (auto l = std::dynamic_pointer_cast<Label>(v)) t = l->text();
  *has = !t.empty();
  return t;
}

}  // namespace

std::shared_ptr<DSURLView> DSURLView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<DSURLView>();
  // The frame given here is not copied into the origin fields or `frameWidth_`; they stay 0 until
  // their setters run, and the layout works from them alone.
  v->View::setFrame(frame);
  return v;
}

bool DSURLView::isRangeLocationFound(size_t location) { return location != text::kNotFound; }

Font DSURLView::font() const { return Font::systemFontOfSize(fontSize_); }

// ---- splitting -------------------------------------------------------------

ViewPieces DSURLView::splitStringByAll(const std::string& s) {
  ViewPieces pieces;
  cutAtMatches(s, urlPattern(), true, pieces, [](std::string m) {
    return DSStyleString::link(m, DSStyleString::StyleURL, m);
  });
  pieces = splitPlain(pieces, splitUsers);
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [](const auto& p) { return !p->isUrl && p->string.empty(); }),
               pieces.end());
  pieces = splitPlain(pieces, [](const std::string& t, ViewPieces& out) {
    cutAtMatches(t, topicPattern(), true, out,
                 [](std::string m) { return DSStyleString::link(m, DSStyleString::StyleTopic, m); });
  });
  pieces = splitPlain(pieces, [](const std::string& t, ViewPieces& out) {
    // The matched text is dropped and the piece holds just the line feed. Its style, not its text,
    // is what the layout goes by.
    cutAtMatches(t, lineBreakPattern(), false, out, [](std::string) {
      auto p = DSStyleString::plain("\n");
      p->style = DSStyleString::StyleLineBreak;
      return p;
    });
  });
  return pieces;
}

ViewPieces DSURLView::splitStringByUrl(const std::string& s) {
  ViewPieces out;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = s.find("http://", pos);
    if (start == std::string::npos) {
      out.push_back(DSStyleString::plain(s.substr(pos)));
      break;
    }
    if (start > pos) out.push_back(DSStyleString::plain(s.substr(pos, start - pos)));
    size_t end = std::min(s.find(' ', start), s.size());
    auto link = DSStyleString::plain(s.substr(start, end - start));
    link->isUrl = true;
    out.push_back(link);
    pos = end;
  }
  return out;
}

// Each part after the first began with an '@' that the split removed, so it is put back. "hi @bob
// yes" gives "hi ", "@bob" and " yes". A line feed does not end a name here, unlike in splitUsers.
ViewPieces DSURLView::splitStringByName(const std::string& s) {
  ViewPieces out;
  auto parts = text::split(s, "@");
  if (!parts.empty() && !parts.front().empty()) out.push_back(DSStyleString::plain(parts.front()));
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    size_t end = std::min(part.find_first_of(" :"), part.size());
    auto name = DSStyleString::plain("@" + part.substr(0, end));
    name->isUrl = true;
    // A name without an end of its own joins the piece before it.
    if (end == part.size() && i + 1 == parts.size() && !out.empty()) {
      // "hi @bob" therefore stays one plain piece, while "@bob" alone has nothing before it and is
      // kept as a link.
      out.back()->string += name->string;
      continue;
    }
    out.push_back(name);
    if (end < part.size()) out.push_back(DSStyleString::plain(part.substr(end)));
  }
  return out;
}

// ---- measuring ---------------------------------------------------------------

Size DSURLView::sizeForString(const std::optional<std::string>& t) const {
  if (!t) return {0, 0};
  return TextMeasurer::sizeWithFontConstrainedToSize(*t, font(), {frameWidth_, 10000}, LineBreakMode::CharWrap);
}

double DSURLView::getHeightWithFontSize(float) const { return sizeForString(std::string(" ")).height; }

// Shortens the text from its end until it measures lower than the whole; the length left is where
// the last line starts. If "abcdefgh" wraps as abc, def, gh, the prefixes of 8 and 7 units are
// three lines high and that of 6 is two, so the result is 6. A text of one line gives 0. Each step
// measures again, so long last lines cost more.
size_t DSURLView::findStartIndexOfLastLineText(const std::string& t) const {
  double whole = sizeForString(t).height;
  double line = getHeightWithFontSize(fontSize_);
  if (line <= 0 || std::floor(whole / line) <= 1) return 0;
  for (size_t n = text::length16(t); n > 0; --n)
    if (sizeForString(text::substring16(t, 0, n)).height < whole) return n;
  return 0;
}

// Two results need `lineBreak_` to be told apart, as both return the text whole: false means it
// fits, true that not even one character does. A cut leaves the flag as it was, and an empty text
// returns no parts.
std::vector<std::string> DSURLView::splitStringBylimitWidthSource(float width, const std::string& t) {
  if (t.empty()) return {};
  if (sizeForString(t).width <= width) {
    lineBreak_ = false;
    return {t};
  }
  double line = getHeightWithFontSize(fontSize_);
  std::u16string units = text::toUtf16(t);
  // Runs from one unit short of the whole down to 1, so neither half is empty. With characters 10
  // wide and a width of 35, "abcdef" fails at 50 and 40 and is cut at 30 into "abc" and "def".
  for (size_t n = units.size(); n-- > 1;) {
    // Never between the halves of a surrogate pair.
    if (units[n] >= 0xDC00 && units[n] <= 0xDFFF) continue;
    std::string head = text::fromUtf16(std::u16string_view(units).substr(0, n));
    Size s = sizeForString(head);
    // The height test rejects a head that has itself wrapped, whose measured width would say
    // nothing about fitting on one line.
    if (s.width < width && s.height <= line) return {head, text::fromUtf16(std::u16string_view(units).substr(n))};
  }
  lineBreak_ = true;
  return {t};
}

// ---- layout -------------------------------------------------------------------

std::shared_ptr<View> DSURLView::makeLabel(const DSStyleString& piece, const std::string& t, const Rect& frame,
                                           int lines) {
  std::shared_ptr<Label> label;
  std::shared_ptr<View> view;
  if (piece.isUrl) {
    auto link = DSURLLabel::initWithFrame(frame);
    link->setUrlString(piece.url);
    link->setStyle(piece.style);
    // The label keeps this pointer weakly, so the view and its own subviews do not keep each other
    // alive.
    link->setDelegate(selfAs<DSURLView>());
    label = link->urlLabel();
    view = link;
  } else {
    label = Label::initWithFrame(frame);
    view = label;
  }
  label->setText(t);
  label->setNumberOfLines(lines);
  label->setLineBreakMode(LineBreakMode::CharWrap);
  label->setBackgroundColor(Color::clearColor());
  view->setBackgroundColor(Color::clearColor());
  label->setFont(font());
  // Appending is part of the layout: the next piece takes its starting place from the last
  // subview.
  addSubview(view);
  return view;
}

void DSURLView::layoutURLViewWithElements(const ViewPieces& pieces) {
  // The old labels must go first, because an empty subview list is how the loop below knows the
  // first piece.
  for (auto& v : subviews()) v->removeFromSuperview();
  if (pieces.empty()) return;
  bool anyLink = std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p->isUrl; });
  // Without links one label shows `sourceText_` and the pieces are ignored, so the source text
  // must be the one they were cut from.
  if (!anyLink) {
    Size s = sizeForString(sourceText_);
    makeLabel(*DSStyleString::plain(sourceText_), sourceText_, {0, 0, s.width, s.height}, 0);
    setFrame();
    return;
  }
  for (const auto& piece : pieces) {
    auto views = subviews();
    if (views.empty()) {
      Size s = sizeForString(piece->string);
      makeLabel(*piece, piece->string, {0, 0, s.width, s.height}, 0);
      continue;
    }
    const auto& prev = views.back();
    Rect pf = prev->frame();
    double lineHeight = getHeightWithFontSize(fontSize_);
    bool has = false;
    std::string prevText = textOf(prev, &has);
    double room, lastLineWidth;
    bool multi;
    if (has) {
      // For one line the free room lies right of the label; for a wrapped one it lies after its
      // last line. With a frame width of 100, a label at x 30 and 20 wide leaves 50, and a wrapped
      // label whose last line is 40 wide leaves 60.
      multi = sizeForString(prevText).height > lineHeight;
      lastLineWidth = sizeForString(text::substringFrom16(prevText, findStartIndexOfLastLineText(prevText))).width;
      room = std::trunc(multi ? frameWidth_ - lastLineWidth : frameWidth_ - (pf.x() + pf.width()));
    } else {
      // After a break no room is left on purpose: nothing fits into 0, so the next text sets
      // `lineBreak_` and starts on the next line.
      room = 0;
      lastLineWidth = pf.width();
      multi = pf.height() > lineHeight;
    }
    double lineEnd = multi ? lastLineWidth : pf.x() + pf.width();
    double currentTop = pf.maxY() - lineHeight, nextTop = pf.maxY();

    if (piece->style == DSStyleString::StyleLineBreak) {
      // A break after text fills the rest of that line and adds no height. A second break finds no
      // room and takes a line of its own, which shows as a blank line.
      if (room < 1)
        makeLabel(*piece, "", {pf.x(), nextTop, frameWidth_, lineHeight}, 1);
      else
        makeLabel(*piece, "", {pf.x() + lastLineWidth, currentTop, room, lineHeight}, 1);
      continue;
    }
    auto parts = splitStringBylimitWidthSource(static_cast<float>(room), piece->string);
    if (parts.size() == 1) {
      Size s = sizeForString(piece->string);
      if (lineBreak_)
        makeLabel(*piece, piece->string, {0, nextTop, s.width, s.height}, 0);
      else
        makeLabel(*piece, piece->string, {lineEnd, currentTop, s.width, s.height}, 0);
    } else if (parts.size() == 2) {
      // The first part reaches to the right edge and is held to one line. The rest is added after
      // it, so the next piece continues from the rest.
      makeLabel(*piece, parts[0], {lineEnd, currentTop, frameWidth_ - lineEnd, sizeForString(parts[0]).height}, 1);
      Size s = sizeForString(parts[1]);
      makeLabel(*piece, parts[1], {0, nextTop, s.width, s.height}, 0);
    }
  }
  setFrame();
}

void DSURLView::setFrame() {
  auto views = subviews();
  double height = views.empty() ? 0 : views.back()->frame().maxY();
  View::setFrame({frameOriginX_, frameOriginY_, frameWidth_, height});
}

void DSURLView::setUrlLabelTextColorWithUrlStringColor(const std::shared_ptr<const std::string>& url,
                                                       const Color& color) {
  // The comparison is between pointers, not characters: pass the pointer taken from a label, as an
  // equal text in another string matches nothing.
  for (const auto& v : subviews())
    if (auto l = std::dynamic_pointer_cast<DSURLLabel>(v); l && l->urlString() == url) l->urlLabel()->setTextColor(color);
}

// ---- touches --------------------------------------------------------------------

void DSURLView::urlTouchesBegan(DSURLLabel& label) {
  setUrlLabelTextColorWithUrlStringColor(label.urlString(), DSURLLabel::linkColor());
}

void DSURLView::urlTouchesCancle(DSURLLabel& label) {
  setUrlLabelTextColorWithUrlStringColor(label.urlString(), DSURLLabel::linkColor());
}

void DSURLView::urlTouchesEnd(DSURLLabel& label) {
  setUrlLabelTextColorWithUrlStringColor(label.urlString(), DSURLLabel::linkColor());
  auto d = delegate();
  if (!d) return;
  // A copy, so the text stays valid if the delegate lays the view out anew and the label goes away
  // during the call.
  std::string url = label.urlString() ? *label.urlString() : std::string();
  switch (label.style()) {
    case DSStyleString::StyleUser: d->userWasClickedUrlString(*this, url); break;
    case DSStyleString::StyleTopic: d->topicWasClickedUrlString(*this, url); break;
    case DSStyleString::StyleURL: d->urlWasClickedUrlString(*this, url); break;
    default: d->viewOtherWasClicked(); break;
  }
}

void DSURLView::touchesBeganWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->viewTouchesBegan(*this);
}

// Moves have their own call here, whereas a link label reports them as a cancel.
void DSURLView::touchesMovedWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->viewTouchesMove(*this);
}

void DSURLView::touchesEndedWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->viewTouchesEnded(*this);
}

void DSURLView::touchesCancelledWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->viewTouchesCancle(*this);
}
