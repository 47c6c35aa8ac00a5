#pragma once
// Told that the mail binding is done: it succeeded, or the user skipped it.
class QZBindEmailViewControllerDelegate {
 public:
  virtual ~QZBindEmailViewControllerDelegate() = default;
  virtual void finishBindEmail() = 0;
};
