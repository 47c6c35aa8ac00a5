#pragma once
// The contacts tab's row of one person: avatar, bold name, department, a
// disclosure arrow and the administrator mark. The organisation tree's row
// derives from it.
#include "contacts/JXPersonHeaderImageView.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JXContactPersonViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kArrowImage = "common_img_vector";
  static constexpr const char* kManagerImage = "college_img_gly";
  static constexpr const char* kManagerText = "管理员";

  JXContactPersonViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<JXContactPersonViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier);

  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  // A person other than the current one: kept, given to the avatar, its
  // name and department shown.
  void setPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  bool isDisplay() const { return isDisplay_; }
  // NO hides the department.
  void setDisplayDepartment(bool display);

  const std::shared_ptr<JXPersonHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& accessoryImageView() const { return accessoryImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& managerImage() const { return managerImage_; }

  void layoutSubviews() override;
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

 protected:
  void setUp();

  bool isDisplay_ = true;
  std::shared_ptr<JXPersonHeaderImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, departmentLabel_;
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::shared_ptr<platform::ui::ImageView> accessoryImageView_, managerImage_;
};
