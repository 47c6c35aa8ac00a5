#pragma once
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZCompositeImageSource;
class QZImageSource;

class QZCompositeImageSourceParser : public QZBaseParser {
 public:
  // Nothing for a null, empty or non-list value; one picture per element.
  std::shared_ptr<QZCompositeImageSource> parse(const platform::Value& pictures) const;
  std::shared_ptr<QZImageSource> parseImageSource(const platform::Value& picture) const;
};
