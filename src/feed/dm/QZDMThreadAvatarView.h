#pragma once
// The picture of a direct-message thread or inbox entry: one avatar for a
// one-to-one conversation, or up to four participants' avatars in a 2 × 2
// grid. A reload shows what the disk cache holds (the default avatar
// elsewhere); network loads start only when the owner turns
// `loadingAvatars` on, and arrive through the image loader adapter.
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Services/Model/QZAvatarLoader.h"
#include "feed/dm/QZDMThreadAvatarRenderView.h"
#include "platform/ui/Button.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class QZDMThreadAvatarView : public platform::ui::Button, public QZCompositeAvatarLoader {
 public:
  static constexpr int kTypeInbox = 1, kTypeThread = 2, kTypeNone = 3;
  static constexpr unsigned kTileCount = 4;
  static constexpr const char* kDefaultAvatar = "default_tiny_user_avatar.png";

  static std::shared_ptr<QZDMThreadAvatarView> dmThreadAvatarView();
  ~QZDMThreadAvatarView() override;

  const std::shared_ptr<QZDMThread>& dmThread() const { return dmThread_; }
  // The same record again changes nothing.
  void setDmThread(const std::shared_ptr<QZDMThread>& thread);
  const std::shared_ptr<QZInbox>& dmInbox() const { return dmInbox_; }
  void setDmInbox(const std::shared_ptr<QZInbox>& inbox);
  bool loadingAvatars() const { return loadingAvatars_; }
  // A change loads the avatars from the network.
  void setLoadingAvatars(bool loading);
  // YES while any of the four tiles (hidden ones too) shows no real avatar.
  bool hasUnloadAvatars() const;

  void reload();
  void reset();
  void updateAvatarAtIndex(const std::shared_ptr<platform::ui::Image>& image, unsigned index);
  bool containsURLAtIndex(const std::string& url, unsigned* index) const;
  bool isValidAvatarViewIndex(unsigned index) const { return index < kTileCount; }
  void changeFirstAvatarViewAppearance();
  void loadAvatarsFromNetwork(bool fromNetwork);
  void layoutSubviews() override;

  // The loader side.
  std::shared_ptr<QZAvatarDataSource> getAvatarDataSource() override { return nullptr; }
  std::shared_ptr<QZCompositeAvatarDataSource> compositeAvatarDataSource() override;
  std::shared_ptr<platform::ui::Image> defaultAvatar() override;
  void avatarDidFinishLoadForURLSucceed(const std::shared_ptr<platform::ui::Image>& image, const std::string& url,
                                        bool succeed) override;

  int type() const { return type_; }
  unsigned avatarCount() const { return avatarCount_; }
  bool compositeMode() const { return compositeMode_; }
  const std::vector<std::string>& urls() const { return urls_; }
  const std::shared_ptr<platform::ui::View>& stageView() const { return stageView_; }
  const std::vector<std::shared_ptr<QZDMThreadAvatarRenderView>>& avatarRenderViews() const { return tiles_; }

 private:
  void takeRecord(std::vector<std::string> urls, unsigned users, bool multi);
  std::shared_ptr<QZDMThread> dmThread_;
  std::shared_ptr<QZInbox> dmInbox_;
  int type_ = kTypeNone;
  std::vector<std::string> urls_;
  unsigned userCount_ = 0;
  bool multi_ = false;
  unsigned avatarCount_ = 0;
  bool loadingAvatars_ = false;
  bool layoutOnce_ = false, compositeMode_ = true;
  std::array<unsigned, kTileCount> loadedMasks_{};
  std::shared_ptr<platform::ui::View> stageView_;
  std::vector<std::shared_ptr<QZDMThreadAvatarRenderView>> tiles_;
};
