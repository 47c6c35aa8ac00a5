/*
 * Lays out a text with an optional user name in front, by splitting the text into pieces and
 * putting the name before them as a link.
 */
#include "dazarur_common/Classes/Views/QZUsersURLView.h"

std::shared_ptr<QZUsersURLView> QZUsersURLView::initWithFontSizeWidthDelegate(float fontSize, float width,
                                                                              std::weak_ptr<DSURLViewDelegate> delegate) {
  auto v = std::make_shared<QZUsersURLView>();
  v->setDelegate(std::move(delegate));
  v->setFontSize(fontSize);
  v->setFrameWidth(width);
  return v;
}

void QZUsersURLView::layoutUsersUrlViewWithUserNameUserId(const std::string& text,
                                                          const std::optional<std::string>& userName,
                                                          const std::string&) {
  // The colon is added just when there is a name: "Ann" with "hi" shows Ann:hi, no name shows hi.
  std::string source = userName ? ":" + text : text;
  setSourceText(source);
  Pieces pieces = splitStringByAll(source);
  // The name is inserted after the split, so it stays one link whatever characters it holds, and
  // the stored source text does not include it.
  if (userName) pieces.insert(pieces.begin(), DSStyleString::link(*userName, DSStyleString::StyleUser, *userName));
  layoutURLViewWithElements(pieces);
}
