#pragma once
// Keeps a handed-over login across launches, without its password: its
// keyed archive under "qz.um.prop.svn.setting" of the microblog side's
// settings store, which writes through at once.
#include "auth/QZSVNLoginItem.h"

#include <atomic>
#include <memory>
#include <mutex>

class QZSVNManager {
 public:
  static constexpr const char* kSettingKey = "qz.um.prop.svn.setting";
  static constexpr const char* kRetrievedLog = "retrieveSvninof success...";
  static constexpr const char* kStoredLog = "保存svnlginItme 成功";
  static constexpr const char* kStoreFailedLog = "保存svnlginitem 失败";

  // Reads what is kept.
  static std::shared_ptr<QZSVNManager> init();

  void retrieveUserData();
  // YES when a record is kept and both records name the same user.
  bool isSign(const std::shared_ptr<QZSVNLoginItem>& other) const;
  void store();

  std::shared_ptr<QZSVNLoginItem> svnLoginItem() const {
    std::lock_guard lock(mutex_);
    return svnLoginItem_;
  }
  void setSvnLoginItem(std::shared_ptr<QZSVNLoginItem> item) {
    std::lock_guard lock(mutex_);
    svnLoginItem_ = std::move(item);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<QZSVNLoginItem> svnLoginItem_;
};
