#pragma once
// The toolkit's picture downloader on the shared image loader: "http" and
// "https" URLs come from memory, disk or network at full size; local files
// are read as before.
#include "dazarur_common/Classes/Views/QZImageDownloader.h"

class PixvaneImageSource : public QZImageDownloader {
 public:
  void downloadWithURLOptionsCompletion(const std::string& url, unsigned options, Completion completion) override;

 private:
  QZLocalImageDownloader local_;
};
