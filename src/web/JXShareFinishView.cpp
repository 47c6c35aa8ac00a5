/*
 * Lays out the dialog shown once a share has gone out: a done mark, a caption and two outlined
 * buttons stacked beneath. The factory runs the base set-up before build, because build reads the
 * background colour and the share data which that set-up stores. A press goes through the wiring
 * of makeButton in the base class to the delegate, which tells the buttons apart by tag.
 */
#include "web/JXShareFinishView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "platform/ui/Font.h"

using namespace platform::ui;

std::shared_ptr<JXShareFinishView> JXShareFinishView::initWithShareData(std::shared_ptr<JXShareDataModel> shareData) {
  auto view = std::shared_ptr<JXShareFinishView>(new JXShareFinishView);
  view->setUpBase(std::move(shareData));
  view->build();
  return view;
}

void JXShareFinishView::build() {
  doneImageView_ = ImageView::initWithFrame({kWidth / 2 - 42, 12, 84, 84});
  doneImageView_->setImage(JXImageUtil::shareOKImage());
  addSubview(doneImageView_);

  doneLabel_ = Label::initWithFrame({0, 84 + 7 + 12, kWidth, 16});
  doneLabel_->setBackgroundColor(backgroundColor());
  doneLabel_->setTextColor(rgb(122, 122, 122));
  doneLabel_->setFont(Font::systemFontOfSize(16));
  doneLabel_->setTextAlignment(TextAlignment::Center);
  doneLabel_->setText(kDone);
  addSubview(doneLabel_);

  const std::string& name = shareData()->appName;
  // The rows start 41 points apart and are 34 high, so the second ends at 179 + 34 = 213, within
  // the 222-point card.
  backButton_ = makeOutlinedButton(138, formatted(kBackFormat, name.empty() ? kUnnamedApp : name), 1);
  cancelButtonIndex_ = backButton_->tag();
  stayButton_ = makeOutlinedButton(179, formatted(kStayFormat, kModuleName), 2);
}

std::shared_ptr<Button> JXShareFinishView::makeOutlinedButton(double y, const std::string& title, int tag) {
  auto button = makeButton({12, y, 242, 34}, title, tag);
  button->setBackgroundImageForState(UIImage_JX::imageWithColor(rgb(240, 240, 240)), kControlStateNormal);
  button->setBackgroundImageForState(UIImage_JX::imageWithColor(rgb(0, 170, 240)), kControlStateHighlighted);
  button->layer()->setBorderWidth(1);
  button->layer()->setBorderColor(rgb(6, 163, 236));
  button->layer()->setCornerRadius(3);
  // The state backgrounds are plain rectangles; without clipping they would cover the rounded
  // corners.
  button->setClipsToBounds(true);
  button->setTitleColorForState(rgb(6, 163, 236), kControlStateNormal);
  button->setTitleColorForState(rgb(209, 234, 251), kControlStateHighlighted);
  return button;
}
