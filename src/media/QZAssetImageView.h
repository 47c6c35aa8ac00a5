#pragma once
// A picked photo's small thumbnail in the grid's strip; the grid keeps the
// asset's one-based index in the tag.
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

class QZAssetImageView : public platform::ui::ImageView {
 public:
  static std::shared_ptr<QZAssetImageView> initWithFrame(const platform::ui::Rect& frame) {
    auto v = std::make_shared<QZAssetImageView>();
    v->setFrame(frame);
    return v;
  }

  std::string assetURL;
  platform::ui::IndexPath cellIndexPath;
};
