#pragma once
// Row heights of the vote screen, measured on one template row kept for the
// life of the process.
#include <string>

class QZGetCellHeight {
 public:
  // With the bar: the text's top and height plus the bar's height; without:
  // at least 50, else the text's height plus 30. The text counts at most 200.
  static double getVoteCellHeightWithTextIsIncludProcessView(const std::string& text, bool includProcessView);
};
