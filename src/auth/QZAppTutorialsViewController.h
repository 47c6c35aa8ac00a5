/*
 * Declares a paging controller and the cell it fills for its pages. Ownership runs one way: the
 * controller holds the tile view, while a cell only points back weakly. The controller is made by
 * its factory, builds its views in viewDidLoad and then answers the tile view's requests. Taps in
 * a cell come back to it as calls to startQZDudiz or setOpenSharing.
 */
#pragma once
// Five full-screen introduction pictures paged sideways in a tile view,
// with a page control and the "SIGN_UP" and "SIGN_IN" buttons below them.
// A tile may offer a start button and the share-the-new-version option;
// ending the intro (`startQZDudiz`) announces the version only with
// `openSharing`, keeps the version and shows the main screens.
#include "dazarur_common/Classes/Views/QZTileView.h"
#include "dazarur_common/Classes/Views/QZTileViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// Named ahead because the cell refers to the controller, whose class follows below.
class QZAppTutorialsViewController;

// One page of the intro. The picture is always there, while the buttons exist only as long as
// showActions is true; get a cell from initWithIdentifierTutorialsViewController, which creates
// the image view that the other methods use unchecked.
class QZAppTutorialTileViewCell : public QZTileViewCell {
 public:
  static constexpr const char* kShareTitle = "发微博分享新版本";

  static std::shared_ptr<QZAppTutorialTileViewCell> initWithIdentifierTutorialsViewController(
      const std::string& identifier, const std::shared_ptr<QZAppTutorialsViewController>& controller);

  // Null once the controller is gone, so callers test the result before using it.
  std::shared_ptr<QZAppTutorialsViewController> appTutorialsViewController() const { return controller_.lock(); }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  double offsetTopEdge() const { return offsetTopEdge_; }
  void setOffsetTopEdge(double offset);
  bool showActions() const { return showActions_; }
  void setShowActions(bool show);
  const std::shared_ptr<platform::ui::Button>& sharingOptionBtn() const { return sharingOptionBtn_; }
  const std::shared_ptr<platform::ui::Button>& startBtn() const { return startBtn_; }

  void updateWithImage(std::shared_ptr<platform::ui::Image> image);
  void start();
  void changeSharingOption();
  void layoutSubviews() override;
  void prepareForReuse() override;

 private:
  void rebuildActions();

  // Weak because the controller owns the tile view that shows the cells; a strong pointer back
  // could keep them all alive for good.
  std::weak_ptr<QZAppTutorialsViewController> controller_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  double offsetTopEdge_ = 0;
  bool showActions_ = false;
  // Both null while showActions_ is false.
  std::shared_ptr<platform::ui::Button> sharingOptionBtn_, startBtn_;
};

// The view getters give null until viewDidLoad has run, whereas the picture names are ready from
// creation.
class QZAppTutorialsViewController : public platform::ui::ViewController,
                                     public QZTileViewDataSource,
                                     public platform::ui::ScrollViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr const char* kShareUpdatesAction = "/client/:shareUpdates";

  static std::shared_ptr<QZAppTutorialsViewController> initWithHasStageAnimation(bool hasStageAnimation);

  const std::vector<std::string>& tutorialImageNames() const { return tutorialImageNames_; }
  bool hasStageAnimation() const { return hasStageAnimation_; }
  bool openSharing() const { return openSharing_; }
  void setOpenSharing(bool open) { openSharing_ = open; }
  bool needDisplayDudizSharing() const { return false; }
  // Feeds two places: a value of 20 would lower the pictures by 20 and raise the page control by
  // 20.
  double offsetTopEdge() const { return 0; }
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<QZTileView>& tileView() const { return tileView_; }
  const std::shared_ptr<platform::ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<platform::ui::Button>& signUpButton() const { return signUpButton_; }
  const std::shared_ptr<platform::ui::Button>& signInButton() const { return signInButton_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  unsigned numberOfColumnsAtTileView(QZTileView& tileView) override;
  std::shared_ptr<QZTileViewCell> tileViewCellForColumn(QZTileView& tileView, int column) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  void _signUp();
  void _signIn();
  void startQZDudiz();

 protected:
  QZAppTutorialsViewController() = default;

 private:
  std::shared_ptr<QZAppTutorialsViewController> self();

  // In page order; its size also decides which column is the last.
  std::vector<std::string> tutorialImageNames_;
  bool hasStageAnimation_ = false;
  bool openSharing_ = false;
  // Written in viewWillAppear and read in viewWillDisappear, so it describes the bar as it was
  // before the latest appearance.
  bool barWasHidden_ = false;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<QZTileView> tileView_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::Button> signUpButton_, signInButton_;
};
