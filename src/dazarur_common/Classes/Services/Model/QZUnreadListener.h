#pragma once
// Who shows badges: told with type 1 when the microblog counters change and
// type 2 when the messaging side's do. The boxes of the unread manager hold
// a listener without owning it; a listener removes itself before it goes.
#include <memory>

class QZUnreadManager;

class QZUnreadListener {
 public:
  static constexpr unsigned kTypeMicroblog = 1, kTypeIM = 2;
  virtual ~QZUnreadListener() = default;
  // False when the listener does not take the call (it is then skipped).
  virtual bool respondsToUnreadManagerUnReadType() const { return false; }
  virtual void unreadManagerUnReadType(QZUnreadManager&, unsigned) {}
};

// The non-owning box of one listener; the two lists use the two kinds.
class QZMockUnreadListener {
 public:
  static std::shared_ptr<QZMockUnreadListener> mockUnreadListenerWithListener(const std::weak_ptr<QZUnreadListener>& l) {
    return initWithListener(l);
  }
  static std::shared_ptr<QZMockUnreadListener> initWithListener(const std::weak_ptr<QZUnreadListener>& l) {
    return boxed<QZMockUnreadListener>(l);
  }
  std::weak_ptr<QZUnreadListener> listener;
  // The listener's address, to find its box by identity.
  const void* identity = nullptr;

 protected:
  template <class Box>
  static std::shared_ptr<Box> boxed(const std::weak_ptr<QZUnreadListener>& l) {
    auto box = std::make_shared<Box>();
    box->listener = l;
    box->identity = l.lock().get();
    return box;
  }
};

class QZJXMockUnreadListener : public QZMockUnreadListener {
 public:
  static std::shared_ptr<QZJXMockUnreadListener> mockUnreadListenerWithListener(const std::weak_ptr<QZUnreadListener>& l) {
    return boxed<QZJXMockUnreadListener>(l);
  }
  static std::shared_ptr<QZJXMockUnreadListener> initWithListener(const std::weak_ptr<QZUnreadListener>& l) {
    return boxed<QZJXMockUnreadListener>(l);
  }
};
