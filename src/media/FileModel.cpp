/*
 * Holds one file's record and finds its copies on disk. The size is kept in the form it arrived in
 * and converted on each sizeValue() call. The local paths are worked out anew from the record each
 * time, and isFinished() stores the path once the file is found.
 */
#include "media/FileModel.h"

#include "lorvist_common/net/JXCloudClient.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/StringNumbers.h"


namespace {

std::optional<std::string> fileModelText(const platform::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return v.is_number_unsigned() ? std::to_string(v.get<unsigned long long>())
                                                           : std::to_string(v.get<long long>());
  if (v.is_number_float()) return platform::Value(v).dump();
  if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
  return std::nullopt;
}

}  // namespace

std::shared_ptr<FileModel> FileModel::initWithDictionary(const platform::Value& dict) {
  auto file = init();
  if (!dict.is_object()) return file;
  // Treats null like a missing key. The pointer leads into dict, so it is used only while dict is
  // alive.
  auto present = [&](const char* key) -> const platform::Value* {
    auto it = dict.find(key);
    return it == dict.end() || it->is_null() ? nullptr : &*it;
  };
  if (auto v = present("id")) file->fileId_ = fileModelText(*v);
  if (auto v = present("length")) file->size_ = *v;
  if (auto v = present("fileName")) file->name_ = fileModelText(*v);
  if (auto v = present("fileExt")) file->ext_ = fileModelText(*v);
  if (auto v = present("uploadDate")) file->uploadDate_ = fileModelText(*v);
  return file;
}

unsigned long long FileModel::sizeValue() const {
  if (size_.is_number_unsigned()) return size_.get<unsigned long long>();
  // A negative count becomes 0, as the conversion to unsigned would make it a huge number.
  if (size_.is_number_integer()) return size_.get<long long>() < 0 ? 0 : size_.get<long long>();
  if (size_.is_number_float()) {
    double d = size_.get<double>();
    // The bound lies just below 2 to the power of 64, about 1.845e19, because converting a larger
    // double is undefined. NaN fails both comparisons and gives 0.
    return d > 0 && d < 1.8e19 ? static_cast<unsigned long long>(d) : 0;
  }
  if (size_.is_string()) {
    long long n = platform::text::longLongValue(size_.get<std::string>());
    return n < 0 ? 0 : static_cast<unsigned long long>(n);
  }
  return 0;
}

std::optional<std::string> FileModel::localPath() const {
  auto name = JXCloudClient::downloadFileNameForFile(*this);
  auto folder = ContactUtils::fileFilePath();
  if (!name || !folder) return std::nullopt;
  return platform::path::append(*folder, *name);
}

// Uses the same file name as localPath(), so the partial and the finished copy differ only in
// their folder.
std::optional<std::string> FileModel::localTempPath() const {
  auto name = JXCloudClient::downloadFileNameForFile(*this);
  auto folder = ContactUtils::fileTempFilePath();
  if (!name || !folder) return std::nullopt;
  return platform::path::append(*folder, *name);
}

// When no file is found, path_ keeps its earlier value, so callers have to go by the result and
// not by path().
bool FileModel::isFinished() {
  auto local = localPath();
  if (!local || !platform::FileManager::fileExistsAtPath(*local)) return false;
  path_ = local;
  return true;
}
