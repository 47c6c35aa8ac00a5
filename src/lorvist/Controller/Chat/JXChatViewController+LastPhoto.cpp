// The last photo: when the plus board opens, a photo taken within the last
// minute is offered once on a small card above the input bar, for ten
// seconds. A tap previews it in the photo browser, whose send button sends
// it as a picture message naming its library asset.
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

using platform::ui::Color;

namespace {
constexpr double kLastPhotoFade = 0.25;
}  // namespace

// Built on first use and kept. It starts transparent and outside any view; showViewLastPhoto
// places it and fades it in.
const std::shared_ptr<platform::ui::View>& JXChatViewController::viewLastPhoto() {
  if (viewLastPhoto_) return viewLastPhoto_;
  using namespace platform::ui;
  viewLastPhoto_ = View::initWithFrame({0, 0, 58, 90});
  viewLastPhoto_->setBackgroundColor(Color::clearColor());
  viewLastPhoto_->setAlpha(0);
  auto background = ImageView::initWithFrame(viewLastPhoto_->bounds());
  background->setImage(JXImageUtil::imageNamed("chat_plus_menu_kuang"));
  viewLastPhoto_->addSubview(background);
  auto label = Label::initWithFrame({4, 3, viewLastPhoto_->frame().size.width - 3, 27});
  label->setBackgroundColor(Color::clearColor());
  label->setNumberOfLines(0);
  label->setFont(Font::systemFontOfSize(10));
  label->setText(kLastPhotoText);
  viewLastPhoto_->addSubview(label);
  auto picture = ImageView::initWithFrame({3, 30, 52, 52});
  // The tag is how checkLastPhoto finds this view again to put the picture in.
  picture->setTag(kLastPhotoImageTag);
  picture->setBackgroundColor(Color::darkGrayColor());
  picture->layer()->setCornerRadius(3);
  picture->setContentMode(ContentMode::ScaleAspectFill);
  // Aspect fill lets a picture that is not square spill over its frame, so it must be clipped.
  picture->setClipsToBounds(true);
  picture->layer()->setBorderWidth(0.5);
  picture->layer()->setBorderColor(UIColor_QZAddition::QZGrayColor());
  viewLastPhoto_->addSubview(picture);
  // An invisible button over the whole card, added last so that it lies on top and takes the tap
  // wherever it lands.
  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setFrame(viewLastPhoto_->bounds());
  button->addTargetActionForControlEvents(self(), &JXChatViewController::buttonLastPhotoPressed, kControlEventTouchUpInside,
                                          "buttonLastPhotoPressed:");
  viewLastPhoto_->addSubview(button);
  return viewLastPhoto_;
}

// Read from the card's alpha without building the card, so it is false until the card exists.
bool JXChatViewController::bShowingViewLastPhoto() const { return viewLastPhoto_ && viewLastPhoto_->alpha() == 1; }

// Finds a fresh photo, decodes it in the background, then fills the card and the browser's lists
// on main. With `show` false all this is made ready but the card stays hidden.
void JXChatViewController::checkLastPhoto(bool show) {
  // The work may outlast the screen; a weak reference does not keep the controller alive for it.
  std::weak_ptr<JXChatViewController> weak = self();
  platform::media::PhotoLibrary::shared()->enumerateGroupsWithTypes(
      platform::media::kAssetsGroupSavedPhotos,
      [weak, show](std::shared_ptr<platform::media::AssetsGroup> group) {
        if (!group) return;
        group->setAssetsFilter(platform::media::AssetsFilter::AllPhotos);
        // Newest first; the first photo of the last minute is the one.
        std::shared_ptr<platform::media::Asset> fresh;
        // `fresh` is captured by reference and read right after the call, so this relies on the
        // enumeration finishing before it returns.
        group->enumerateAssets(true, [&](std::shared_ptr<platform::media::Asset> asset, long, bool& stop) {
          if (!asset) return;
          // Whole seconds count, so a photo 60.9 seconds old has age 60. The absolute value below
          // also admits a date slightly ahead of the clock.
          const double age = std::trunc(platform::Date::now().timeIntervalSinceDate(asset->date()));
          if (std::fabs(age) > kLastPhotoFreshSeconds) return;
          fresh = asset;
          stop = true;
        });
        if (!fresh) return;
        // The pictures are decoded off main; the card is filled on main.
        platform::dispatch::globalQueue().async([weak, show, fresh] {
          auto full = fresh->fullResolutionImage();
          auto thumb = fresh->thumbnail();
          platform::dispatch::mainQueue().async([weak, show, fresh, full, thumb] {
            auto chat = weak.lock();
            if (!chat) return;
            const std::string url = fresh->url();
            // A photo is offered only if its address differs from the one stored by
            // saveStatesOfLastPhoto, which is what makes the offer happen once.
            chat->bShouldShowViewLastPhoto_ =
                platform::UserDefaults::standardUserDefaults()->stringForKey(kMostRecentPhotoKey) != url;
            auto picture =
                std::dynamic_pointer_cast<platform::ui::ImageView>(chat->viewLastPhoto()->viewWithTag(kLastPhotoImageTag));
            if (picture) picture->setImage(full);
            platform::media::Photo photo = platform::media::Photo::photoWithImage(full);
            photo.url = url;
            platform::media::Photo small = platform::media::Photo::photoWithImage(thumb);
            small.url = url;
            // Both lists are replaced, not extended, so they hold just this photo and index 0
            // means the same picture in each.
            chat->photos_ = {photo};
            chat->thumbs_ = {small};
            chat->strMostRecentPhotoURL_ = url;
            if (show) chat->showViewLastPhoto();
          });
        });
      },
      // No access to the library: nothing is offered.
      [](const platform::Error&) {});
}

void JXChatViewController::showViewLastPhoto() {
  // Needs a photo not yet offered, a card not already up, and the toolbar to place it against.
  if (!bShouldShowViewLastPhoto_ || bShowingViewLastPhoto() || !toolbarImageView_) return;
  auto card = viewLastPhoto();
  if (card->superview() != view()) view()->addSubview(card);
  auto f = card->frame();
  const double W = platform::ui::Screen::mainScreen().bounds().size.width;
  // The toolbar's frame is in its parent's coordinates, while the card is placed in those of the
  // controller's view.
  const auto bar = toolbarImageView_->superview() ? toolbarImageView_->superview()->convertRectToView(toolbarImageView_->frame(), view().get())
                                                  : toolbarImageView_->frame();
  // The card's bottom edge rests on the bar's top: with the bar at 600 and the card 90 high, y is
  // 510. On a screen 320 wide, x is 320 - 4 - 58 = 258.
  f.origin.y = bar.origin.y - f.size.height;
  f.origin.x = W - 4 - f.size.width;
  card->setFrame(f);
  view()->bringSubviewToFront(card);
  platform::ui::View::animateWithDurationAnimations(kLastPhotoFade, [card] { card->setAlpha(1); });
  // From here on the photo counts as offered, and hiding the card will store its address.
  bShownViewLastPhoto_ = true;
  std::weak_ptr<JXChatViewController> weak = self();
  // The timer is not cancelled by a tap. If the card is gone by then, the call only stores the
  // state again.
  platform::dispatch::mainQueue().after(kLastPhotoShownFor, [weak] {
    if (auto chat = weak.lock()) chat->hideViewLastPhoto();
  });
}

void JXChatViewController::hideViewLastPhoto() {
  // Done before the visibility check, so the offer is recorded even if the card is no longer fully
  // visible.
  saveStatesOfLastPhoto();
  if (!bShowingViewLastPhoto()) return;
  auto card = viewLastPhoto_;
  platform::ui::View::animateWithDurationAnimations(kLastPhotoFade, [card] { card->setAlpha(0); });
}

void JXChatViewController::saveStatesOfLastPhoto() {
  // A photo that was found but not shown is not stored, so it can still be offered later.
  if (!bShownViewLastPhoto_) return;
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(platform::Value(strMostRecentPhotoURL_), kMostRecentPhotoKey);
  defaults->synchronize();
  // Blocks the card at once in this controller, until checkLastPhoto compares addresses again.
  bShouldShowViewLastPhoto_ = false;
}

void JXChatViewController::buttonLastPhotoPressed() {
  buttonPreviewPressed();
  hideViewLastPhoto();
}

void JXChatViewController::buttonPreviewPressed() {
  mwbrowser_ = Vistaroll::initWithDelegate(std::static_pointer_cast<VistarollDelegate>(self()));
  mwbrowser_->displayActionButton = false;
  mwbrowser_->displayNavArrows = false;
  mwbrowser_->displaySelectionButtons = true;
  mwbrowser_->alwaysShowControls = true;
  mwbrowser_->zoomPhotosToFill = true;
  mwbrowser_->enableGrid = false;
  mwbrowser_->startOnGrid = false;
  mwbrowser_->enableSwipeToDismiss = true;
  mwbrowser_->bOriginal = true;
  mwbrowser_->setCurrentPhotoIndex(0);
  // One entry for the one photo, already ticked; photoBrowserIsPhotoSelectedAtIndex reads it back
  // from here.
  mwbrowser_->selections = {true};
  mwbrowser_->bSinlgePhotoMode = true;
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(mwbrowser_, true);
}

unsigned JXChatViewController::numberOfPhotosInPhotoBrowser(platform::media::PhotoBrowser&) {
  return static_cast<unsigned>(photos_.size());
}

std::optional<platform::media::Photo> JXChatViewController::photoBrowserPhotoAtIndex(platform::media::PhotoBrowser&,
                                                                                    unsigned index) {
  // An index past the list yields no photo instead of reading out of bounds.
  if (index >= photos_.size()) return std::nullopt;
  return photos_[index];
}

bool JXChatViewController::photoBrowserIsPhotoSelectedAtIndex(platform::media::PhotoBrowser& browser, unsigned index) {
  // The selections belong to the preview type; with any other browser nothing counts as selected.
  auto preview = dynamic_cast<Vistaroll*>(&browser);
  return preview && index < preview->selections.size() && preview->selections[index];
}

void JXChatViewController::photoBrowserDidFinishModalPresentation(Vistaroll&) { dismissViewControllerAnimatedCompletion(true, nullptr); }

void JXChatViewController::photoBrowserDidChangeOriginalStates(Vistaroll&, bool original) { bSendOriginal_ = original; }

void JXChatViewController::photoBrowserDidPressSendButton(Vistaroll&) {
  // front() on an empty list would be undefined, so without a photo the button does nothing and
  // the browser stays open.
  if (photos_.empty()) return;
  isSendingImage_ = true;
  // The library address goes along with the picture, so the message can name its asset.
  handleImageSavedPhotosAlbumWithLibUrl(photos_.front().image, false, photos_.front().url);
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Splits the part after the first "?" at each "&": "p?x=1&y=2=3&z" gives x as "1" and y as "2",
// while "z" has no "=" and is left out. A repeated key keeps its last value, and nothing is
// percent-decoded.
std::map<std::string, std::string> JXChatViewController::translateURLParamToDictionary(const std::string& url) {
  std::map<std::string, std::string> params;
  const auto q = url.find('?');
  if (q == std::string::npos) return params;
  const std::string query = url.substr(q + 1);
  size_t start = 0;
  while (start <= query.size()) {
    // When no "&" is left, find returns npos and the minimum turns it into the query's end;
    // `start` then passes the size and the loop stops.
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string piece = query.substr(start, end - start);
    if (const auto eq = piece.find('='); eq != std::string::npos) {
      const std::string key = piece.substr(0, eq);
      std::string value = piece.substr(eq + 1);
      // Only the part before a further "=" counts.
      if (const auto more = value.find('='); more != std::string::npos) value.resize(more);
      params[key] = value;
    }
    start = end + 1;
  }
  return params;
}
