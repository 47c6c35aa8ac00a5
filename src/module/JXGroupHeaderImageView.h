#pragma once
// The avatar of a conversation: the server's picture, the one other
// person's avatar, or a two-by-two mosaic of up to four participants. It is
// rebuilt only when a different record is set, so scrolling over unchanged
// rows loads nothing again.
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/ImageView.h"

#include <memory>

class JXGroupHeaderImageView : public platform::ui::ImageView {
 public:
  // Every avatar view made here carries it, so the next record can remove them.
  static constexpr int kAvatarTag = 99999;
  // Conversations with a picture of their own on the server.
  static constexpr int kServerAvatarGroupType = 10;

  static std::shared_ptr<JXGroupHeaderImageView> initWithFrame(const platform::ui::Rect& frame);

  // The record shown; not owned (the list keeps its records).
  std::shared_ptr<GroupDataModel> group() const { return group_.lock(); }
  void setGroup(const std::shared_ptr<GroupDataModel>& group);
  // The person avatars, or the server picture, for the held record.
  void layoutPersonHeaderImageViews();

 private:
  void setUp();
  void removeAvatarViews();
  // A view over the bounds loading the URL with the default avatar as placeholder.
  void addServerAvatar(const std::optional<std::string>& url);
  void addAvatarView(const std::shared_ptr<platform::ui::View>& view);

  std::weak_ptr<GroupDataModel> group_;
};
