#include "feed/screens/QZTrendsViewController.h"

#include "platform/ui/Color.h"

std::shared_ptr<QZTrendsViewController> QZTrendsViewController::initWithTrendsType(int type) {
  auto screen = std::shared_ptr<QZTrendsViewController>(new QZTrendsViewController);
  screen->trendsType_ = type;
  return screen;
}

void QZTrendsViewController::viewDidLoad() { view()->setBackgroundColor(platform::ui::Color::whiteColor()); }
