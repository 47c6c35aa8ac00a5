#include "lorvist/Function/T9/T9.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/tool/ResettableShared.h"

std::shared_ptr<T9> T9::sharedInstance() {
  static auto* slot = new ResettableShared<T9>("T9");
  return slot->get([] {
    auto t9 = std::make_shared<T9>();
    t9->reloadData();
    return t9;
  });
}

void T9::reloadData() {
  auto persons = JXDataBaseDao::sharedDatabaseDaoInstance()->queryAllUsers();
  std::lock_guard lock(mutex_);
  persons_ = std::move(persons);
}

size_t T9::count() const {
  std::lock_guard lock(mutex_);
  return persons_.size();
}
