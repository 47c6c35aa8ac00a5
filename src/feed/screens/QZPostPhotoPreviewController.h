#pragma once
// The post editor's pictures full screen, one page each, to thin them out
// before posting: Cancel keeps everything, Done or deleting the last picture
// reports the pictures that remain. Paths and identifiers stay index for
// index.
#include "dazarur_common/Classes/Views/QZTileView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QZPostPhotoPreviewController;
class QZPhotoPreviewTileViewCell;

class QZPostPhotoPreviewDelegate {
 public:
  struct UserInfo {
    std::vector<std::string> cachedImageURLs, cachedAssetURLs;
  };
  virtual ~QZPostPhotoPreviewDelegate() = default;
  // The delegate dismisses the preview.
  virtual void postPhotoPreviewDoneUserInfo(QZPostPhotoPreviewController&, bool done, const UserInfo& info) = 0;
};

class QZPostPhotoPreviewController : public platform::ui::ViewController,
                                     public QZTileViewDataSource,
                                     public platform::ui::ScrollViewDelegate,
                                     public platform::ui::AnimationDelegate {
 public:
  using UserInfo = QZPostPhotoPreviewDelegate::UserInfo;
  static constexpr int kDoneTag = 1001, kImageViewTag = 1003;
  static constexpr double kToolbarHeight = 60, kPadding = 20;

  static std::shared_ptr<QZPostPhotoPreviewController> init();

  std::weak_ptr<QZPostPhotoPreviewDelegate> delegate;
  unsigned currentIndex = 0;
  const std::vector<std::string>& cachedImageURLs() const { return cachedImageURLs_; }
  void setCachedImageURLs(std::vector<std::string> paths) { cachedImageURLs_ = std::move(paths); }
  const std::vector<std::string>& cachedAssetURLs() const { return cachedAssetURLs_; }
  void setCachedAssetURLs(std::vector<std::string> ids) { cachedAssetURLs_ = std::move(ids); }
  UserInfo userInfo() const { return {cachedImageURLs_, cachedAssetURLs_}; }
  // The decoded picture when its page has it, else read from its file.
  std::shared_ptr<platform::ui::Image> imageAtIndex(unsigned index) const;

  // Cancel (done NO) or Done (done YES).
  void finish(bool done);
  void deletePhoto();
  const std::shared_ptr<QZTileView>& tileView() const { return tileView_; }
  const std::shared_ptr<platform::ui::Toolbar>& bottomView() const { return bottomView_; }
  const std::shared_ptr<platform::ui::Layer>& transitionLayer() const { return transitionLayer_; }

  void viewDidLoad() override;
  unsigned numberOfColumnsAtTileView(QZTileView&) override { return static_cast<unsigned>(cachedImageURLs_.size()); }
  std::shared_ptr<QZTileViewCell> tileViewCellForColumn(QZTileView& tileView, int column) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;
  void animationDidStopFinished(platform::ui::Animation&, bool finished) override;

 private:
  void removeCurrentViewAnimated();
  void decodeForCell(const std::shared_ptr<QZPhotoPreviewTileViewCell>& cell, const std::shared_ptr<std::string>& ticket);
  void keepDecoded(const std::string& path, const std::shared_ptr<platform::ui::Image>& image);

  std::vector<std::string> cachedImageURLs_, cachedAssetURLs_;
  std::shared_ptr<platform::ui::Toolbar> bottomView_;
  std::shared_ptr<QZTileView> tileView_;
  std::shared_ptr<platform::ui::Layer> transitionLayer_;
  // The decoded pictures of the kept pages, by path.
  std::map<std::string, std::shared_ptr<platform::ui::Image>> decoded_;
};
