/*
 * Builds text pieces from strings moved into them; a plain piece keeps a null url, so check before
 * reading it.
 */
#include "dazarur_common/Classes/Views/DSStyleString.h"

std::shared_ptr<DSStyleString> DSStyleString::plain(std::string s) {
  auto p = init();
  p->string = std::move(s);
  return p;
}

std::shared_ptr<DSStyleString> DSStyleString::link(std::string s, int style, std::string url) {
  auto p = init();
  p->string = std::move(s);
  p->isUrl = true;
  p->style = style;
  p->url = std::make_shared<const std::string>(std::move(url));
  return p;
}
