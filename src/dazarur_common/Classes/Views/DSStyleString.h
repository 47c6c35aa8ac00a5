#pragma once
// One piece of a link text view's text: plain text, a URL, a topic, a user
// or a line break, and what a tap on it reports.
#include <memory>
#include <string>

class DSStyleString {
 public:
  enum Style : int { StyleURL = 0, StyleTopic = 1, StyleUser = 2, StyleLineBreak = 3 };

  static std::shared_ptr<DSStyleString> init() { return std::make_shared<DSStyleString>(); }
  static std::shared_ptr<DSStyleString> plain(std::string s);
  // `url` is what a tap reports; both parts of a link cut across lines share it.
  static std::shared_ptr<DSStyleString> link(std::string s, int style, std::string url);

  std::string string;
  bool isUrl = false;
  int style = StyleURL;  // also the style of every plain piece
  std::shared_ptr<const std::string> url;
};
