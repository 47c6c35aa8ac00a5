#pragma once
// The avatar of a conversation: the server's picture, the one other
// person's avatar, or a two-by-two mosaic of up to four participants. It is
// rebuilt only when a record of a different avatar is set, so scrolling over
// unchanged rows or reloading them loads nothing again.
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

class JXGroupHeaderImageView : public platform::ui::ImageView {
 public:
  // Every avatar view made here carries it, so the next record can remove them.
  static constexpr int kAvatarTag = 99999;
  // Conversations with a picture of their own on the server.
  static constexpr int kServerAvatarGroupType = 10;

  static std::shared_ptr<JXGroupHeaderImageView> initWithFrame(const platform::ui::Rect& frame);

  // The record shown (held; it holds nothing back).
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  void setGroup(const std::shared_ptr<GroupDataModel>& group);
  // The person avatars, or the server picture, for the held record.
  void layoutPersonHeaderImageViews();

 private:
  void setUp();
  void removeAvatarViews();
  // Whether every picture the avatar's views load is shown (not still the placeholder).
  bool avatarPicturesShown() const;
  // A view over the bounds loading the URL with the default avatar as placeholder.
  void addServerAvatar(const std::optional<std::string>& url);
  void addAvatarView(const std::shared_ptr<platform::ui::View>& view);

  std::shared_ptr<GroupDataModel> group_;
  // What the avatar's views were made from.
  std::string avatarKey_;
};
