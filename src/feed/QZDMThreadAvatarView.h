#pragma once
// The composite avatar button of a direct-message thread or inbox entry.
// Loading the participants' pictures comes with the feed screens; this
// keeps the records and the loading flag the badge view forwards.
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "platform/ui/Button.h"

#include <memory>

class QZDMThreadAvatarView : public platform::ui::Button {
 public:
  static std::shared_ptr<QZDMThreadAvatarView> dmThreadAvatarView();

  const std::shared_ptr<QZDMThread>& dmThread() const { return dmThread_; }
  // The same thread again changes nothing.
  void setDmThread(const std::shared_ptr<QZDMThread>& thread);
  const std::shared_ptr<QZInbox>& dmInbox() const { return dmInbox_; }
  void setDmInbox(const std::shared_ptr<QZInbox>& inbox);
  bool loadingAvatars() const { return loadingAvatars_; }
  void setLoadingAvatars(bool loading);
  // True while a picture slot is still unloaded: here, whenever a record is set.
  bool hasUnloadAvatars() const;

 private:
  std::shared_ptr<QZDMThread> dmThread_;
  std::shared_ptr<QZInbox> dmInbox_;
  bool loadingAvatars_ = false;
};
