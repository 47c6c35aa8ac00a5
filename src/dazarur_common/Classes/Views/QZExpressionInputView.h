#pragma once
// The expression keyboard: a paged grid of the selected set, a strip of set
// tabs and a send button along the bottom, thin lines above both. It only
// reports taps; what they do to the text is up to the screen.
#include "dazarur_common/Classes/Views/EmojiModal.h"
#include "dazarur_common/Classes/Views/QZBaseScrollView.h"
#include "dazarur_common/Classes/Views/QZExpressionView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

class QZExpressionInputView;
class QZExpressionViewDefaultDataSource;
class QZExpressionViewDataSourcePemmu;
class QZExpressionViewDataSourcePanda;
class QZExpressionViewDataSourceTibo;

class QZExpressionInputViewDelegate {
 public:
  virtual ~QZExpressionInputViewDelegate() = default;
  // A cell whose code is neither empty nor "delete".
  virtual void expressionInputViewDidTapExpression(QZExpressionInputView& /*view*/, const std::string& /*code*/) {}
  // After a tap in any set but the default one.
  virtual void expressionInputViewDidTapExpressionImage(QZExpressionInputView& /*view*/,
                                                        const std::shared_ptr<platform::ui::Image>& /*image*/) {}
  virtual void didTapDeleteInExpressionInputView(QZExpressionInputView& /*view*/) {}
  virtual void didTapSendInExpressionInputView(QZExpressionInputView& /*view*/) {}
  // Never sent by the keyboard.
  virtual void didTapKeyBoardInExpressionInputView(QZExpressionInputView& /*view*/) {}
};

class QZExpressionInputView : public QZBaseScrollView, public QZExpressionViewDelegate {
 public:
  static constexpr double kBarHeight = 40;
  static constexpr double kTabWidth = 60;

  // The screens pass a frame 216 high.
  static std::shared_ptr<QZExpressionInputView> initWithFrame(const platform::ui::Rect& frame);

  std::shared_ptr<QZExpressionInputViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZExpressionInputViewDelegate> d) { delegate_ = std::move(d); }
  // Read when the keyboard is first laid out; later changes do not show.
  const std::vector<std::shared_ptr<EmojiModal>>& arrayEmojiModals() const { return tabs_; }
  void setArrayEmojiModals(std::vector<std::shared_ptr<EmojiModal>> tabs) { tabs_ = std::move(tabs); }
  int iSelectedEmojiIndex() const { return selectedEmoji_; }
  void setISelectedEmojiIndex(int i) { selectedEmoji_ = i; }
  int iSelectedIndex() const { return selectedTab_; }
  void setISelectedIndex(int i) { selectedTab_ = i; }
  std::shared_ptr<QZExpressionViewDataSource> currentDataSource() const { return current_.lock(); }
  void setCurrentDataSource(const std::shared_ptr<QZExpressionViewDataSource>& d) { current_ = d; }

  void setSendButtonShown(bool shown);
  const std::shared_ptr<platform::ui::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<QZExpressionView>& expressionView() const { return grid_; }

  std::shared_ptr<platform::ui::ScrollView> scrollViewType();
  void setScrollViewType(std::shared_ptr<platform::ui::ScrollView> v) { tabStrip_ = std::move(v); }
  std::shared_ptr<platform::ui::ImageView> imageViewSeperator();
  void setImageViewSeperator(std::shared_ptr<platform::ui::ImageView> v) { topLine_ = std::move(v); }
  std::shared_ptr<platform::ui::ImageView> imageViewSeperatorBottom();
  void setImageViewSeperatorBottom(std::shared_ptr<platform::ui::ImageView> v) { bottomLine_ = std::move(v); }
  std::shared_ptr<QZExpressionViewDataSourcePemmu> dataSourcePemmu();
  void setDataSourcePemmu(std::shared_ptr<QZExpressionViewDataSourcePemmu> d) { pemmu_ = std::move(d); }
  std::shared_ptr<QZExpressionViewDataSourcePanda> dataSourcePanda();
  void setDataSourcePanda(std::shared_ptr<QZExpressionViewDataSourcePanda> d) { panda_ = std::move(d); }
  std::shared_ptr<QZExpressionViewDataSourceTibo> dataSourceTibo();
  void setDataSourceTibo(std::shared_ptr<QZExpressionViewDataSourceTibo> d) { tibo_ = std::move(d); }

  // A new grid, at page 0, fed by `dataSource`.
  void changeEmojiDataSource(const std::shared_ptr<QZExpressionViewDataSource>& dataSource);

  void sendButtonClicked();
  void deleteButtonClicked();
  void buttonEmojiTypePressed(platform::ui::Control& tab);

  void expressionViewDidTapOnPostion(QZExpressionView& view, QZExpressionViewPosition position) override;
  void expressionViewDidSwipeLeft(QZExpressionView& view) override;

  void layoutSubviews() override;

 private:
  void setUp();
  void buildTabs();

  std::weak_ptr<QZExpressionInputViewDelegate> delegate_;
  std::shared_ptr<QZExpressionView> grid_;
  std::shared_ptr<QZExpressionViewDefaultDataSource> defaultDataSource_;
  std::shared_ptr<platform::ui::Button> sendButton_;
  std::vector<std::shared_ptr<EmojiModal>> tabs_;
  int selectedEmoji_ = 0;
  int selectedTab_ = 0;
  std::shared_ptr<platform::ui::ScrollView> tabStrip_;
  std::shared_ptr<platform::ui::ImageView> topLine_;
  std::shared_ptr<platform::ui::ImageView> bottomLine_;
  std::shared_ptr<QZExpressionViewDataSourcePemmu> pemmu_;
  std::shared_ptr<QZExpressionViewDataSourcePanda> panda_;
  std::shared_ptr<QZExpressionViewDataSourceTibo> tibo_;
  std::weak_ptr<QZExpressionViewDataSource> current_;
  bool tabsBuilt_ = false;
};
