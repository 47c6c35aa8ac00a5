/*
 * Scales, overlays, stretches and encodes pictures, and picks the icon for a file path. The crop,
 * thumbnail and preview functions all end in scaleToSizeType, so a change there reaches each of
 * them. Where no scaling is needed the caller gets the same object back, not a copy.
 */
#include "foundation/UIImage+QZ_Utility.h"

#include "platform/ui/ImageRenderer.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <map>

namespace UIImage_QZ_Utility {

using namespace platform::ui;

// Works out a target size in the picture's proportions and redraws only if it differs. With a 2000
// by 1000 picture and an 800 by 500 box, type 1 sets the height to 500 and gives 1000 by 500; type
// 2 sets the width to 800 and gives 800 by 400.
ImagePtr scaleToSizeType(const ImagePtr& image, Size box, int type) {
  if (!image) return nullptr;
  // A box of FLT_MAX both ways means no limit.
  if (box.width == FLT_MAX && box.height == FLT_MAX) return image;
  Size s = image->size();
  double w = s.width, h = s.height;
  // Turn the box like the image.
  double W, H;
  // The 0.01 margin absorbs rounding noise; a square picture takes the upright box.
  if (w > h + 0.01) {
    W = std::max(box.width, box.height);
    H = std::min(box.width, box.height);
  } else {
    W = std::min(box.width, box.height);
    H = std::max(box.width, box.height);
  }
  double nw = w, nh = h;
  if (type == 1) {
    if (h > w + 0.01) {
      nw = std::min(W, w);
      nh = nw / w * h;
    } else {
      nh = std::min(H, h);
      nw = nh / h * w;
    }
  } else if (w > W + 0.01 || h > H + 0.01) {
    if (w > h) {
      nw = W;
      nh = W / w * h;
    } else {
      nh = H;
      nw = H / h * w;
    }
  }
  // The drawing below uses scale 1, so whole numbers give whole pixels.
  nw = std::floor(nw);
  nh = std::floor(nh);
  if (nw == w && nh == h) return image;
  // A very thin picture can round down to nothing: 4000 by 2 with a width of 800 gets a height of
  // 0.4, floored to 0. The original is returned then.
  if (nw <= 0 || nh <= 0) return image;
  ImageRenderer r({nw, nh}, false, 1);
  image->drawInRect(r.context(), {0, 0, nw, nh});
  return r.image();
}

ImagePtr fastCropToSizeType(const ImagePtr& image, Size box, int type) {
  if (!image) return nullptr;
  return scaleToSizeType(image, box, type);
}

ImagePtr fastCropToSize(const ImagePtr& image, Size box) { return fastCropToSizeType(image, box, 2); }
ImagePtr generateThumbnailWithSize(const ImagePtr& image, Size box) { return fastCropToSize(image, box); }
ImagePtr generatePreviewImageWithSize(const ImagePtr& image, Size box) { return fastCropToSize(image, box); }
ImagePtr generateBlurPreviewImageWithSize(const ImagePtr& image, Size box) { return fastCropToSize(image, box); }

std::optional<platform::Data> asJPEGDataWithQuality(const ImagePtr& image, float quality) {
  if (!image) return std::nullopt;
  return JPEGRepresentation(image, std::clamp(static_cast<double>(quality), 0.0, 1.0));
}

ImagePtr normalizedLocalImage(const ImagePtr& image) {
  if (!image) return nullptr;
  Size s = image->size();
  // A 600 by 800 picture enters for its height, but the box is turned to 600 by 800 and the
  // picture comes back unchanged.
  if (s.width > 800 || s.height > 600) return scaleToSizeType(image, {800, 600}, 2);
  return image;
}

ImagePtr imageAtRect(const ImagePtr& image, const Rect& rect) {
  if (!image) return nullptr;
  return image->croppedToPixelRect(rect);
}

ImagePtr maskWithImage(const ImagePtr& image, const ImagePtr& overlay) {
  // Without an overlay the picture itself is returned; without a picture, null.
  if (!image || !overlay) return image;
  Size s = image->size();
  // Keeps the picture's own scale, so a scale 2 picture loses no pixels.
  ImageRenderer r(s, false, image->scale());
  image->drawInRect(r.context(), {0, 0, s.width, s.height});
  overlay->drawInRect(r.context(), {0, 0, s.width, s.height});
  return r.image();
}

ImagePtr stretchableImageWithImageNameLeftCapWidthTopCapHeight(const std::optional<std::string>& name, int leftCapWidth,
                                                               int topCapHeight) {
  if (!name) return nullptr;
  auto img = Image::imageNamed(*name);
  if (!img) return nullptr;
  return img->stretchableImageWithLeftCapWidthTopCapHeight(leftCapWidth, topCapHeight);
}

ImagePtr stretchableImageWithImageNameResizableImageWithCapInsets(const std::optional<std::string>& name,
                                                                  EdgeInsets insets) {
  if (!name) return nullptr;
  auto img = Image::imageNamed(*name);
  if (!img) return nullptr;
  // Our platform supports cap insets.
  return img->resizableImageWithCapInsets(insets);
}

std::string iconNameByFileEntensionIsBig(const std::string& path, bool isBig) {
  static const std::map<std::string, std::string> icons = {
      {"doc", "word"}, {"docx", "word"}, {"xls", "excel"}, {"xlsx", "excel"}, {"ppt", "ppt"}, {"pptx", "ppt"},
      {"pdf", "pdf"},  {"rar", "zip"},   {"zip", "zip"},   {"txt", "txt"},
  };
  // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
  // "/a.b/readme" has none and gets "doc".
  std::string last = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  size_t dot = last.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : last.substr(dot + 1);
  // The table's keys are lower case, so "Report.XLSX" finds "excel" only after this step.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = icons.find(ext);
  std::string name = it == icons.end() ? "doc" : it->second;
  return isBig ? name + "_big" : name;
}

ImagePtr imageByFileEntensionIsBig(const std::string& path, bool isBig) {
  return Image::imageNamed(iconNameByFileEntensionIsBig(path, isBig));
}

}  // namespace UIImage_QZ_Utility
