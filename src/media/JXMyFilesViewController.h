#pragma once
// The user's own files, opened from the chat's plus board to pick one to
// send. This is its first form: an empty list under its title; the lists
// and the pick come with the file screens.
#include "platform/ui/ViewController.h"

#include <memory>

class JXMyFilesViewController;

class JXMyFilesViewControllerDelegate {
 public:
  virtual ~JXMyFilesViewControllerDelegate() = default;
};

class JXMyFilesViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kTitle = "我的文件";
  // Source type 0: picking a file to send.
  static std::shared_ptr<JXMyFilesViewController> initWithDelegateSourceType(
      std::weak_ptr<JXMyFilesViewControllerDelegate> delegate, int sourceType);

  int sourceType() const { return sourceType_; }
  std::shared_ptr<JXMyFilesViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void viewDidLoad() override;

 protected:
  JXMyFilesViewController() = default;

 private:
  std::weak_ptr<JXMyFilesViewControllerDelegate> delegate_;
  int sourceType_ = 0;
};
