/*
 * Builds the detail screen around one file and, once the view loads, shows the file's name and
 * size in one centred label.
 */
#include "media/JXFileDetailViewController.h"

#include "media/JXFileUtils.h"
#include "platform/ui/Color.h"

std::shared_ptr<JXFileDetailViewController> JXFileDetailViewController::initWithFile(std::shared_ptr<FileModel> file) {
  auto screen = std::shared_ptr<JXFileDetailViewController>(new JXFileDetailViewController);
  // A null file becomes an empty model, because viewDidLoad reads file_ without a check.
  screen->file_ = file ? std::move(file) : FileModel::init();
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void JXFileDetailViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  setTitle(file_->name().value_or(""));
  // Leaves 10 points on both sides: a view 320 wide gives a label 300 wide.
  nameLabel_ = platform::ui::Label::initWithFrame({10, 20, view()->bounds().size.width - 20, 40});
  nameLabel_->setNumberOfLines(2);
  nameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  nameLabel_->setText(file_->name().value_or("") + "  " + JXFileUtils::fileSize(file_->size()));
  view()->addSubview(nameLabel_);
}
