#pragma once
// A plain record of one uploaded file; the upload tasks do not use it.
#include <string>

class QZUpload {
 public:
  std::string uploadId, path, thumbPath, tempPath;
  bool isUploaded = false;
};
