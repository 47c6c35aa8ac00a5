/*
 * Holds a row's state as a hit and the person found for it, with the person alone deciding what is
 * drawn. Setting a hit leads to setPerson, and setPerson leads to a layout. setUp and
 * layoutSubviews are open to subclasses, which can build on the same subviews and move them after
 * the base layout.
 */
#pragma once
// A row of the contact search's results: avatar, name, department and job
// title of the person a hit names (read from the store when the hit changes).
#include "contacts/JXPersonHeaderImageView.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JXSearchCell : public platform::ui::TableViewCell {
 public:
  // Makes no subviews; they exist only after setUp.
  JXSearchCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<JXSearchCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier);

  const std::shared_ptr<T9SearchResult>& searchResult() const { return searchResult_; }
  // Another hit: its person read from the store and shown.
  void setSearchResult(const std::shared_ptr<T9SearchResult>& result);
  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  // Shows a person directly, without a store query; nullptr empties the name, department and job
  // title. The kept hit stays as it was.
  void setPerson(const std::shared_ptr<PersonSimpleDataModel>& person);

  const std::shared_ptr<JXPersonHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& pinyinLabel() const { return pinyinLabel_; }
  // Carries the person's job title.
  const std::shared_ptr<platform::ui::Label>& phoneLabel() const { return phoneLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& separateLineImageView() const { return separateLineImageView_; }

  void layoutSubviews() override;

 protected:
  // Call once, after construction and before the first layout; a second call would add a second
  // set of subviews.
  void setUp();

 private:

  std::shared_ptr<JXPersonHeaderImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, pinyinLabel_, phoneLabel_, departmentLabel_;
  std::shared_ptr<platform::ui::ImageView> separateLineImageView_;
  std::shared_ptr<T9SearchResult> searchResult_;
  std::shared_ptr<PersonSimpleDataModel> person_;
};
