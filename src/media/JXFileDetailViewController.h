#pragma once
// The screen of one file of a chat or the file list. This is its first
// form: it shows the file's name, kind and size; download and preview are
// to come.
#include "media/FileModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

class JXFileDetailViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<JXFileDetailViewController> initWithFile(std::shared_ptr<FileModel> file);

  const std::shared_ptr<FileModel>& file() const { return file_; }
  bool isSpeciaFile() const { return isSpeciaFile_; }
  void setIsSpeciaFile(bool special) { isSpeciaFile_ = special; }
  bool bShouldNotPopToRootVC() const { return bShouldNotPopToRootVC_; }
  void setBShouldNotPopToRootVC(bool b) { bShouldNotPopToRootVC_ = b; }

  void viewDidLoad() override;

 protected:
  JXFileDetailViewController() = default;

 private:
  std::shared_ptr<FileModel> file_;
  bool isSpeciaFile_ = false, bShouldNotPopToRootVC_ = false;
  std::shared_ptr<platform::ui::Label> nameLabel_;
};
