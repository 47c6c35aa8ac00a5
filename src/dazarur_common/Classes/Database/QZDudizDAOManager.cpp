#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZABPersonDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZApplicationDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZAttachmentDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZCompositeImageSourceDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZDMMessageDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZDMThreadDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZDownloadDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZDraftDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZExtendStatusDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZGroupDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZInboxDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZStatusDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZStatusExtraMessageDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZTodoDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZTopicDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZUserDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/Impl/QZVoteDAOImpl.h"

#include <cxxabi.h>

#include <cstdlib>

QZDudizDAOManager& QZDudizDAOManager::globalDudizDAOManager() {
  // Never destroyed: the instances serve every thread until the end.
  static QZDudizDAOManager* manager = new QZDudizDAOManager;
  return *manager;
}

QZDudizDAOManager::QZDudizDAOManager() { _setup(); }

std::string QZDudizDAOManager::_classToKey(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string key = status == 0 && name ? name : type.name();
  std::free(name);
  return key;
}

template <class T>
std::shared_ptr<T> QZDudizDAOManager::_addDAOWithClass() {
  auto dao = std::make_shared<T>();
  daoMap_[_classToKey(typeid(T))] = dao;
  return dao;
}

void QZDudizDAOManager::_setup() {
  abPerson_ = _addDAOWithClass<QZABPersonDAOImpl>();
  download_ = _addDAOWithClass<QZDownloadDAOImpl>();
  attachment_ = _addDAOWithClass<QZAttachmentDAOImpl>();
  user_ = _addDAOWithClass<QZUserDAOImpl>();
  group_ = _addDAOWithClass<QZGroupDAOImpl>();
  imageSource_ = _addDAOWithClass<QZCompositeImageSourceDAOImpl>();
  draft_ = _addDAOWithClass<QZDraftDAOImpl>();
  dmThread_ = _addDAOWithClass<QZDMThreadDAOImpl>();
  dmMessage_ = _addDAOWithClass<QZDMMessageDAOImpl>();
  vote_ = _addDAOWithClass<QZVoteDAOImpl>();
  status_ = _addDAOWithClass<QZStatusDAOImpl>();
  extendStatus_ = _addDAOWithClass<QZExtendStatusDAOImpl>();
  extraMessage_ = _addDAOWithClass<QZStatusExtraMessageDAOImpl>();
  topic_ = _addDAOWithClass<QZTopicDAOImpl>();
  inbox_ = _addDAOWithClass<QZInboxDAOImpl>();
  todo_ = _addDAOWithClass<QZTodoDAOImpl>();
  application_ = _addDAOWithClass<QZApplicationDAOImpl>();
}
