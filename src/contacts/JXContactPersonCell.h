/*
 * Declares a table row that holds one person together with the avatar, labels and separator image
 * that show it. The accessors hand out the views by const reference, so a derived row can restyle
 * and move them but cannot put others in their place. setUp() is protected and apart from the
 * factory, so a derived class can create its own object and still run this setup on it.
 */
#pragma once
// A person row with avatar, bold name and department; the check-mark row is
// built on it.
#include "contacts/JXPersonHeaderImageView.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JXContactPersonCell : public platform::ui::TableViewCell {
 public:
  JXContactPersonCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<JXContactPersonCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier);

  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  // Not virtual: a derived row that declares its own setPerson() hides this one, and a call
  // through a base pointer runs this version.
  void setPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  // The separator's left inset; 30 at first.
  double separateLineSpace() const { return separateLineSpace_; }
  // Only stores the value and requests no layout itself.
  void setSeparateLineSpace(double space) { separateLineSpace_ = space; }

  const std::shared_ptr<JXPersonHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& separateLineImageView() const { return separateLineImageView_; }

  void layoutSubviews() override;

 protected:
  void setUp();

 private:

  std::shared_ptr<JXPersonHeaderImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, departmentLabel_;
  std::shared_ptr<platform::ui::ImageView> separateLineImageView_;
  double separateLineSpace_ = 30;
  std::shared_ptr<PersonSimpleDataModel> person_;
};
