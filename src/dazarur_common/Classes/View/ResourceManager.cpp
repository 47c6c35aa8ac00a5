/*
 * Supplies colours, pictures and an empty-list view, and holds no state of its own. The repost and
 * sina pictures go through the shared QZCache with cap anchors, while the two icons and the blank
 * placeholder are looked up by name directly. The prompt view is built anew on each call and
 * relies on autoresizing masks once the caller resizes it.
 */
#include "dazarur_common/Classes/View/ResourceManager.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Label.h"


using namespace platform::ui;

namespace {

// Dividing by 255.0 keeps the fraction, where integer division would turn 109 into 0 instead of
// about 0.427.
Color resourceManagerRgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

// Through the shared disk cache, with caching asked for (it keeps none).
ResourceManager::ImagePtr bundleImage(const std::string& name, float leftAnchor, float topAnchor) {
  return QZCache::sharedCache()->bundleImageWithNameLeftCapAnchorTopCapAnchorCache(name, leftAnchor, topAnchor, true);
}

}  // namespace

Color ResourceManager::defaultBackGroudColor() { return resourceManagerRgb(240, 240, 240); }
Color ResourceManager::defaultRowBackGroudColor() { return resourceManagerRgb(240, 240, 240); }
Color ResourceManager::commentBackgroudColor() { return resourceManagerRgb(218, 221, 224); }

ResourceManager::ImagePtr ResourceManager::repostImage() { return bundleImage("repost_frame.png", 0.5f, 0.5f); }
ResourceManager::ImagePtr ResourceManager::repostImagePressed() {
  return bundleImage("repost_framePressed.png", 0.5f, 0.5f);
}
ResourceManager::ImagePtr ResourceManager::sinaImage() { return bundleImage("sina.png", 0.1f, 0.1f); }
ResourceManager::ImagePtr ResourceManager::imageback() { return Image::imageNamed("phote_icon.png"); }
ResourceManager::ImagePtr ResourceManager::imagebacks() { return Image::imageNamed("phote_icon_s.png"); }

std::shared_ptr<ImageView> ResourceManager::noDataPromptView() {
  auto container = ImageView::initWithFrame({0, 0, 100, 300});
  container->setUserInteractionEnabled(true);
  container->setBackgroundColor(Color::clearColor());
  double w = container->frame().width(), h = container->frame().height();

  auto picture = ImageView::initWithImage(Image::imageNamed("blank_placeholder_v2.png"));
  picture->sizeToFit();
  // In the 100 × 300 container the centre lands at (50, 120).
  picture->setCenter({w * 0.5, h * 0.4});
  picture->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin |
                               kAutoresizingFlexibleBottomMargin);
  container->addSubview(picture);

  // Placed from the picture's bottom edge, so the picture must be sized and centred first: one 80
  // high ends at 160 and the label starts at 175.
  auto label = Label::initWithFrame({0, picture->frame().maxY() + 15, w, 15});
  // With no flexible top margin the label keeps its distance from the container's top, as the
  // picture does, so the gap between them holds when the height changes.
  label->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleWidth);
  label->setBackgroundColor(Color::clearColor());
  label->setTextAlignment(TextAlignment::Center);
  label->setFont(Font::systemFontOfSize(15));
  label->setTextColor(resourceManagerRgb(109, 109, 109));
  label->setText(platform::Bundle::mainBundle()->localizedString(kNoDataKey));
  container->addSubview(label);
  return container;
}
