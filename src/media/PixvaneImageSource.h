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

// Gives every photo browser that has no loader of its own the toolkit's
// shared downloader (the image loader: "http" and "https" pictures from
// memory, disk or network, local files as they are). Run once at start.
void installPhotoBrowserLoader();
