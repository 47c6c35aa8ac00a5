#pragma once
// The user's own files, opened from the chat's plus board to pick one to
// send. This is its first form: an empty list under its title; the lists
// and the pick come with the file screens.
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

class JXMyFilesViewController;

class DocumentFileModel;

// What the document lists ask of whoever owns the mode and the picks. Each
// call is optional: an owner that does not answer is as if absent.
class JXMyFilesViewControllerDelegate {
 public:
  virtual ~JXMyFilesViewControllerDelegate() = default;
  // The mode: true preview, false send; nothing when not answered.
  virtual std::optional<bool> isPreviewModel() { return std::nullopt; }
  // The mode switch was pressed; false when not answered.
  virtual bool fileModelChanged() { return false; }
  // Whether the document is picked; nothing when not answered.
  virtual std::optional<bool> fileChecked(const std::shared_ptr<DocumentFileModel>&) { return std::nullopt; }
  // Whether fileDidSelected and fileDidReomved are answered.
  virtual bool answersFileSelection() const { return false; }
  virtual void fileDidSelected(const std::shared_ptr<DocumentFileModel>&) {}
  virtual void fileDidReomved(const std::shared_ptr<DocumentFileModel>&) {}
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
