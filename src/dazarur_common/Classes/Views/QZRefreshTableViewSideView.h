#pragma once
// The strip a pull-to-refresh table reveals above its first row (top side
// view) or below its last (bottom side view): a prompt, an arrow or a
// spinner by status; the top view also tells when the list was updated.
//
// Status: -1 none (as built, so the first setStatus always shows), 0 normal,
// 1 pulling, 3 loading; setting the current status again does nothing and
// other values are only stored.
#include "platform/core/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <optional>

class QZRefreshTableViewSideView : public platform::ui::View {
 public:
  enum Status { kStatusNone = -1, kStatusNormal = 0, kStatusPulling = 1, kStatusLoading = 3 };

  virtual void setStatus(int status) = 0;
  virtual bool isLoading() const = 0;
  // The pull distance that reveals the view: the table's threshold and the
  // inset it holds open while loading.
  virtual double respondHeight() const = 0;
  // Optional: the last-update line; nothing means never updated.
  virtual void refreshUpdatedTime(std::optional<platform::Date> /*date*/) {}
  // Optional: the table passes its show switch on.
  virtual void setShowUpdataTime(bool /*show*/) {}
  virtual void updateProgressInTotal(int /*progress*/, int /*total*/) {}
  virtual int status() const = 0;

  // "最近更新时间:从未", or the date as "最近更新时间:MM-dd HH:mm".
  static std::string lastUpdatedText(std::optional<platform::Date> date);

 protected:
  static void styleLabel(platform::ui::Label& label, double fontSize);
  static std::shared_ptr<platform::ui::Layer> arrowLayer(const char* imageName);
  // About the axis out of the screen; over 0.18 s when animated.
  static void turnArrow(platform::ui::Layer& arrow, double angle, bool animated);
  // A status text from the strings table (the key when it has none).
  static std::string statusText(const char* key);
};
