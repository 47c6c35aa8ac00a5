#pragma once
// The photo browser as a picker preview: a top bar (back, "index / count",
// one round selection button) and a bottom bar (the original-size toggle
// with the picture's size, and "发送" with a count badge). At most nine
// photos are selected; in single-photo mode the selection button is not
// shown and the count shows from the start. The caller hears of the send
// and of the toggle through its delegate.
#include "platform/media/PhotoBrowser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class Vistaroll;

class VistarollDelegate : public platform::media::PhotoBrowserDelegate {
 public:
  virtual void photoBrowserDidFinishModalPresentation(Vistaroll&) {}
  // Send was pressed with at least one photo selected.
  virtual void photoBrowserDidPressSendButton(Vistaroll&) {}
  virtual void photoBrowserDidChangeOriginalStates(Vistaroll&, bool /*original*/) {}
};

class Vistaroll : public platform::media::PhotoBrowser {
 public:
  static constexpr int kMostSelected = 9;
  static constexpr const char* kTooMany = "最多只能上传9张图片";
  static constexpr const char* kOriginal = "原图";
  static constexpr const char* kOriginalWithSize = "原图 (%@)";
  static constexpr const char* kSend = "发送";

  static std::shared_ptr<Vistaroll> initWithDelegate(std::weak_ptr<VistarollDelegate> delegate);
  std::shared_ptr<VistarollDelegate> vistarollDelegate() const { return vistarollDelegate_.lock(); }

  // Set before the browser shows.
  bool bOriginal = false;
  bool bSinlgePhotoMode = false;
  // One entry per photo.
  std::vector<bool> selections;

  // "321KB": the byte count in the largest unit that keeps it above 1, no
  // decimals, up to TB.
  static std::string imageSizeText(long long bytes);

  const std::shared_ptr<platform::ui::View>& viewNavigationBarBG() const { return viewNavigationBarBG_; }
  const std::shared_ptr<platform::ui::Button>& buttonBack() const { return buttonBack_; }
  const std::shared_ptr<platform::ui::Label>& labelTitle() const { return labelTitle_; }
  const std::shared_ptr<platform::ui::Button>& selectedButton() const { return selectedButton_; }
  const std::shared_ptr<platform::ui::View>& viewToolbarBG() const { return viewToolbarBG_; }
  const std::shared_ptr<platform::ui::Button>& buttonImageCheckbox() const { return buttonImageCheckbox_; }
  const std::shared_ptr<platform::ui::Button>& buttonImageCheckboxLarger() const { return buttonImageCheckboxLarger_; }
  const std::shared_ptr<platform::ui::Label>& labelImageSize() const { return labelImageSize_; }
  const std::shared_ptr<platform::ui::Button>& buttonSend() const { return buttonSend_; }
  const std::shared_ptr<platform::ui::Button>& buttonSendSum() const { return buttonSendSum_; }
  // Size measurements still running off main.
  int pendingSizes() const { return pendingSizes_; }

  void buttonCheckboxPressed();
  void selectedButtonTapped();
  void buttonSendPresssed();
  void updateImageSize();
  void updateButtonSendSum();
  void goBack();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  ~Vistaroll() override;

 protected:
  void performLayout() override;
  void updateNavigation() override;

 private:
  int selectedCount() const;
  std::weak_ptr<VistarollDelegate> vistarollDelegate_;
  std::shared_ptr<platform::ui::View> viewNavigationBarBG_, viewToolbarBG_;
  std::shared_ptr<platform::ui::Button> buttonBack_, selectedButton_, buttonImageCheckbox_, buttonImageCheckboxLarger_,
      buttonSend_, buttonSendSum_;
  std::shared_ptr<platform::ui::Label> labelTitle_, labelImageSize_;
  int pendingSizes_ = 0;
  unsigned sizeTicket_ = 0;
};
