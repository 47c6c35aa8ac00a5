#pragma once
// Makes the post editor for the feed router.
#include <memory>

class PostViewController;

class QZDefaultViewControllerFactory {
 public:
  static std::shared_ptr<QZDefaultViewControllerFactory> init() { return std::make_shared<QZDefaultViewControllerFactory>(); }
  // A new editor without an interface file, its bars laid out the module's way.
  std::shared_ptr<PostViewController> getPostViewController() const;
};
