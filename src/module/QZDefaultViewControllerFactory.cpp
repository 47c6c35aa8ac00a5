/*
 * Makes a new post editor on each call and sets its extended layout before returning it.
 */
#include "module/QZDefaultViewControllerFactory.h"

#include "feed/screens/PostViewController.h"
#include "module/DIVadovOduZedorida.h"

std::shared_ptr<PostViewController> QZDefaultViewControllerFactory::getPostViewController() const {
  auto editor = PostViewController::init();
  DIVadovOduZedorida::setExtendedLayout(editor);
  return editor;
}
