#include "media/JXFileDetailViewController.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "dazarur_common/Classes/Views/QZProgressView.h"
#include "foundation/UIDevice+Additions.h"
#include "media/JXFilePreviewViewController.h"
#include "media/JXFileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/NetErrors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"

#include <cstdio>

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;

namespace {

Color fileDetailRgb(double r, double g, double b, double a = 1) { return Color(r / 255.0, g / 255.0, b / 255.0, a); }

std::shared_ptr<Button> fileDetailBlueButton(const platform::ui::Rect& frame, const std::string& title) {
  auto button = Button::initWithFrame(frame);
  button->setTitleForState(title, platform::ui::kControlStateNormal);
  button->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  button->setBackgroundColor(fileDetailRgb(23, 131, 253));
  button->layer()->setCornerRadius(5);
  button->setClipsToBounds(true);
  return button;
}

}  // namespace

std::shared_ptr<JXFileDetailViewController> JXFileDetailViewController::initWithFile(std::shared_ptr<FileModel> file) {
  auto screen = std::shared_ptr<JXFileDetailViewController>(new JXFileDetailViewController);
  screen->file_ = file ? std::move(file) : FileModel::init();
  screen->client_ = JXCloudClient::init();
  screen->client_->setDelegate(std::static_pointer_cast<QZCloudAPIDelegate>(screen));
  screen->client_->setProgressDelegate(std::static_pointer_cast<JXCloudProgressDelegate>(screen));
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void JXFileDetailViewController::viewDidLoad() {
  const auto screen = platform::ui::Screen::mainScreen().bounds();
  view()->setFrame({0, 0, screen.width(), screen.height() - 64});
  view()->setBackgroundColor(fileDetailRgb(237, 237, 237));
  setTitle(kTitle);
  const double w = view()->bounds().width(), h = view()->bounds().height();

  thumbnailPic_ = platform::ui::ImageView::initWithFrame(
      {(w - 80) / 2, UIDevice_Additions::isRunningOveriPhone5() ? 63.0 : 46.0, 80, 80});
  thumbnailPic_->setImage(JXImageUtil::imageNamed(JXFileUtils::fileTypeWithExtNeedBig(file_->ext(), true)));
  view()->addSubview(thumbnailPic_);

  const std::string name = file_->name().value_or("");
  const Font nameFont = Font::fontWithNameSize("Arial", 16);
  const auto nameSize = platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(name, nameFont, {300, 200});
  fileName_ = Label::initWithFrame({10, thumbnailPic_->frame().maxY() + 15, w - 20, nameSize.height});
  fileName_->setText(name);
  fileName_->setTextAlignment(platform::ui::TextAlignment::Center);
  fileName_->setTextColor(fileDetailRgb(62, 62, 62));
  fileName_->setFont(nameFont);
  fileName_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  fileName_->setNumberOfLines(0);
  fileName_->setBackgroundColor(Color::clearColor());
  view()->addSubview(fileName_);

  fileSize_ = Label::initWithFrame({130, fileName_->frame().maxY() + 8, w - 260, 20});
  fileSize_->setText(JXFileUtils::fileSize(file_->size()));
  fileSize_->setTextAlignment(platform::ui::TextAlignment::Center);
  fileSize_->setTextColor(fileDetailRgb(109, 109, 109));
  fileSize_->setFont(Font::fontWithNameSize("Arial", 14));
  fileSize_->setBackgroundColor(Color::clearColor());
  view()->addSubview(fileSize_);

  progressView_ = QZProgressView::initWithFrame({34, fileSize_->frame().maxY() + 26, w - 68, 9});
  progressView_->setHidden(true);
  view()->addSubview(progressView_);

  percentLabel_ = Label::initWithFrame({34, progressView_->frame().maxY() + 10, w - 68, 20});
  percentLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  percentLabel_->setTextColor(fileDetailRgb(128, 128, 128));
  percentLabel_->setFont(Font::systemFontOfSize(14));
  percentLabel_->setBackgroundColor(Color::clearColor());
  view()->addSubview(percentLabel_);

  auto self = std::static_pointer_cast<JXFileDetailViewController>(shared_from_this());
  const platform::ui::Rect buttonFrame{34, progressView_->frame().origin.y, w - 68, 41};
  downloadBtn_ = fileDetailBlueButton(buttonFrame, kDownloadTitle);
  downloadBtn_->addTargetActionForControlEvents(self, &JXFileDetailViewController::downloadBtnClick,
                                                platform::ui::kControlEventTouchUpInside, "downloadBtnClick:");
  view()->addSubview(downloadBtn_);
  openBtn_ = fileDetailBlueButton(buttonFrame, kOpenTitle);
  openBtn_->addTargetActionForControlEvents(self, &JXFileDetailViewController::openBtnClick,
                                            platform::ui::kControlEventTouchUpInside, "openBtnClick:");
  view()->addSubview(openBtn_);

  if (!JXFileUtils::canOpenFile(file_->ext())) {
    unSupportTip_ = Label::initWithFrame({10, downloadBtn_->frame().maxY() + 8, 300, 25});
    unSupportTip_->setText(kUnsupportedTip);
    unSupportTip_->setTextAlignment(platform::ui::TextAlignment::Center);
    unSupportTip_->setTextColor(fileDetailRgb(136, 136, 136));
    unSupportTip_->setFont(Font::systemFontOfSize(14));
    unSupportTip_->setBackgroundColor(Color::clearColor());
    view()->addSubview(unSupportTip_);
  }

  footer_ = Label::initWithFrame({(w - 235) / 2, h - 70, 235, 50});
  footer_->setText(platform::format(kFooterFormat, {kModuleName}));
  footer_->setTextAlignment(platform::ui::TextAlignment::Center);
  footer_->setTextColor(fileDetailRgb(136, 136, 136));
  footer_->setFont(Font::systemFontOfSize(14));
  footer_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  footer_->setNumberOfLines(0);
  view()->addSubview(footer_);

  if (file_->isFinished()) {
    downloadBtn_->setHidden(true);
    if (!JXFileUtils::canOpenFile(file_->ext())) showDisabledDownloaded();
  } else {
    openBtn_->setHidden(true);
  }

  if (isFromJSBridge_) {
    auto back = Button::init();
    back->setImageForState(JXImageUtil::imageNamed("navigationItem_back"), platform::ui::kControlStateNormal);
    back->setImageForState(JXImageUtil::imageNamed("navigationItem_back_hl"), platform::ui::kControlStateHighlighted);
    back->sizeToFit();
    std::weak_ptr<JXFileDetailViewController> weak = self;
    back->addActionForControlEvents(
        self,
        [weak](platform::ui::Control&) {
          auto s = weak.lock();
          if (!s) return;
          // The bridge presented a navigation controller of its own: it all goes.
          if (auto nav = s->navigationController())
            nav->dismissViewControllerAnimatedCompletion(true, nullptr);
          else
            s->dismissViewControllerAnimatedCompletion(true, nullptr);
        },
        platform::ui::kControlEventTouchUpInside, "dismiss");
    navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(back));
  }
}

void JXFileDetailViewController::showDisabledDownloaded() {
  openBtn_->setTitleForState(kDownloadedTitle, platform::ui::kControlStateNormal);
  openBtn_->setBackgroundImageForState(UIImage_JX::imageWithColor(fileDetailRgb(0, 170, 240, 0.5)),
                                       platform::ui::kControlStateNormal);
  openBtn_->setUserInteractionEnabled(false);
}

void JXFileDetailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (defaults->boolForKey(kGuideKey)) return;
  auto window = view()->window();
  if (!window) return;
  window->addSubview(guideLayer());
  defaults->setBoolForKey(true, kGuideKey);
}

void JXFileDetailViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (!isDownloading_) return;
  // Stopped, not finished: the next try resumes from the partial data.
  isDownloading_ = false;
  client_->stopRequest();
  downloadBtn_->setTitleForState(kDownloadTitle, platform::ui::kControlStateNormal);
  downloadBtn_->setHidden(false);
  progressView_->setProgress(0);
  progressView_->setHidden(true);
}

// --- Guide ---

std::shared_ptr<platform::ui::ImageView> JXFileDetailViewController::guideLayer() {
  if (!guideLayer_) {
    const bool tall = UIDevice_Additions::isRunningOveriPhone5();
    guideLayer_ = platform::ui::ImageView::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    guideLayer_->setImage(JXImageUtil::imageNamed(tall ? "file_img_detail_tips1136" : "file_img_detail_tips960"));
    guideLayer_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    guideLayer_->setUserInteractionEnabled(true);
    // A tap anywhere takes the tips away.
    auto tap = platform::ui::TapGestureRecognizer::init();
    tap->addTargetAction(std::static_pointer_cast<JXFileDetailViewController>(shared_from_this()),
                         &JXFileDetailViewController::removeGuideLayer, "removeGuideLayer");
    guideLayer_->addGestureRecognizer(tap);
  }
  return guideLayer_;
}

std::shared_ptr<platform::ui::ImageView> JXFileDetailViewController::shownGuide() const {
  return guideLayer_ && guideLayer_->superview() ? guideLayer_ : nullptr;
}

void JXFileDetailViewController::removeGuideLayer() {
  if (guideLayer_) guideLayer_->removeFromSuperview();
}

// --- Download ---

void JXFileDetailViewController::downloadBtnClick() {
  if (isDownloading_) return;
  isDownloading_ = true;
  downloadBtn_->setHidden(true);
  progressView_->setHidden(false);
  client_->downLoadFileByFile(file_);
}

void JXFileDetailViewController::setProgress(float progress) {
  progressView_->setProgress(progress);
  char text[64];
  std::snprintf(text, sizeof text, kPercentFormat, static_cast<double>(progress) * 100);
  percentLabel_->setText(text);
}

void JXFileDetailViewController::QZCloudAPIDidFinishedDownloadWithDownloadPath(JXCloudClient&, const std::string& path) {
  // Done: leaving for the preview must not reset the screen to "下载".
  isDownloading_ = false;
  file_->setPath(path);
  progressView_->setHidden(true);
  downloadBtn_->setHidden(true);
  openBtn_->setHidden(false);
  if (!JXFileUtils::canOpenFile(file_->ext())) showDisabledDownloaded();
}

std::string JXFileDetailViewController::failureMessageForError(const std::optional<platform::Error>& error) {
  if (error && error->code == platform::net::kFileManagementError) return kBrokenFileMessage;
  if (error && error->code == platform::net::kConnectionFailureErrorType) return kNetworkMessage;
  return kServiceMessage;
}

void JXFileDetailViewController::QZCloudAPIDidFailedDownloadWithError(JXCloudClient&,
                                                                     const std::optional<platform::Error>& error) {
  isDownloading_ = false;
  setProgress(0);
  progressView_->setHidden(true);
  downloadBtn_->setTitleForState(kDownloadTitle, platform::ui::kControlStateNormal);
  downloadBtn_->setHidden(false);
  openBtn_->setHidden(true);
  platform::ui::AlertView::initWithTitleMessage(kFailedTitle, failureMessageForError(error), {}, std::string(kOkay), {})
      ->show();
}

void JXFileDetailViewController::openBtnClick() {
  if (!file_->path()) return;
  auto preview = JXFilePreviewViewController::initWithFilePathAndFileExt(*file_->path(), file_->ext().value_or(""));
  preview->setFile(file_);
  preview->setHidesBottomBarWhenPushed(true);
  preview->setTitle(file_->name().value_or(""));
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(preview, true);
}
