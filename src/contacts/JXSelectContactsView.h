#pragma once
// The strip of chosen address-book contacts: a button per contact with its
// name, newest leftmost, and "确定" with the count. Unlike the person strip
// it tells its data source before changing its list, and holds contacts by
// identity (the record has no equality of its own).
#include "contacts/JXAddressBookModel.h"
#include "contacts/JXSelectContactButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class JXSelectContactsViewDelegate {
 public:
  virtual ~JXSelectContactsViewDelegate() = default;
  virtual void selectContactViewDidConfirm(const std::vector<std::shared_ptr<JXAddressBookModel>>& /*contacts*/) {}
};

class JXSelectContactsViewDataSource {
 public:
  virtual ~JXSelectContactsViewDataSource() = default;
  virtual void selectContactsViewDidAddContact(const std::shared_ptr<JXAddressBookModel>& /*contact*/) {}
  virtual void selectContactsViewDidDeleteContact(const std::shared_ptr<JXAddressBookModel>& /*contact*/) {}
};

class JXSelectContactsView : public platform::ui::View {
 public:
  using Contacts = std::vector<std::shared_ptr<JXAddressBookModel>>;
  static constexpr const char* kConfirm = "确定";
  static constexpr double kStep = 57;

  static std::shared_ptr<JXSelectContactsView> initWithFrame(const platform::ui::Rect& frame);

  const Contacts& contacts() const { return contacts_; }
  void addContact(const std::shared_ptr<JXAddressBookModel>& contact);
  void deleteContact(const std::shared_ptr<JXAddressBookModel>& contact);
  std::shared_ptr<JXSelectContactsViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXSelectContactsViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<JXSelectContactsViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<JXSelectContactsViewDataSource> d) { dataSource_ = std::move(d); }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::ui::Button>& confirmButton() const { return confirmButton_; }

  void confirmButtonPressed();
  void tapHandle(JXSelectContactButton& button) { deleteContact(button.contact()); }
  void confirmButtonTitle();

 private:
  void build();
  Contacts contacts_;
  std::vector<std::shared_ptr<JXSelectContactButton>> buttons_;
  std::weak_ptr<JXSelectContactsViewDelegate> delegate_;
  std::weak_ptr<JXSelectContactsViewDataSource> dataSource_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::Button> confirmButton_;
};
