#pragma once
// The holder a listener registers with: the manager keeps the holder, never
// the listener, so a screen that goes away simply stops hearing.
#include "media/QZDownloadListener.h"

#include <memory>

class QZMockDownloadListener {
 public:
  static std::shared_ptr<QZMockDownloadListener> initWithDownloadListener(std::weak_ptr<QZDownloadListener> listener) {
    auto holder = std::make_shared<QZMockDownloadListener>();
    holder->listener_ = std::move(listener);
    return holder;
  }

  std::shared_ptr<QZDownloadListener> listener() const { return listener_.lock(); }
  void setListener(std::weak_ptr<QZDownloadListener> listener) { listener_ = std::move(listener); }

 private:
  std::weak_ptr<QZDownloadListener> listener_;
};
