#pragma once
// One tab of the expression keyboard: a name (not shown) and its picture.
#include <memory>
#include <string>

class EmojiModal {
 public:
  static std::shared_ptr<EmojiModal> init() { return std::make_shared<EmojiModal>(); }
  std::string strName;
  std::string strImageName;
};
