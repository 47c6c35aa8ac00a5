#pragma once
// An inbox entry of the direct messages; the avatars only pass it on.
#include <memory>

class QZInbox {
 public:
  static std::shared_ptr<QZInbox> init() { return std::make_shared<QZInbox>(); }
};
