#pragma once
// The dark strip over the top of the chat's messages pointing to a message
// for the user that is not in view: one line of text; a tap on the text
// goes to the message, the close button at the right end dismisses it.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class JXChatBannerViewDelegate {
 public:
  virtual ~JXChatBannerViewDelegate() = default;
  virtual void chatBannerViewButtonDeletePressed() {}
  virtual void chatBannerViewButtonConfirmPressed() {}
};

class JXChatBannerView : public platform::ui::View {
 public:
  static std::shared_ptr<JXChatBannerView> initWithFrame(const platform::ui::Rect& frame);

  std::shared_ptr<JXChatBannerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXChatBannerViewDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::Label>& labelTitle();
  const std::shared_ptr<platform::ui::Button>& buttonConfirm();
  const std::shared_ptr<platform::ui::Button>& buttonDelete();
  void setLabelTitle(std::shared_ptr<platform::ui::Label> l) { labelTitle_ = std::move(l); }
  void setButtonConfirm(std::shared_ptr<platform::ui::Button> b) { buttonConfirm_ = std::move(b); }
  void setButtonDelete(std::shared_ptr<platform::ui::Button> b) { buttonDelete_ = std::move(b); }

  void setText(const std::string& text);
  void show() { setHidden(false); }
  void hide() { setHidden(true); }
  void buttonConfirmPressed();
  void buttonDeletePressed();

 private:
  std::weak_ptr<JXChatBannerViewDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> labelTitle_;
  std::shared_ptr<platform::ui::Button> buttonConfirm_, buttonDelete_;
};
