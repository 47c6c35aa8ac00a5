/*
 * Wraps POSIX calls and std::filesystem in static operations that report failure by their return
 * value instead of throwing file system errors. The two name listings are built on listDirectory,
 * and a move across file systems is built from a copy and a removal. Nothing is kept between
 * calls, so each answer describes the disk only at that moment. Whether a symbolic link is
 * followed depends on the call beneath: stat follows it, lstat looks at the link itself.
 */
#include "platform/core/FileManager.h"

#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Saturating.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileManagerTag = "files";

// Takes the error number as a value because errno may change with the next library call. Values
// from std::error_code fit here too, as on Linux the system's codes are errno numbers.
void logFailure(const std::string& what, const std::string& path, int err) {
  log::warning(kFileManagerTag, what + " " + path + ": " + std::strerror(err));
}

// The type stays Other for pipes, sockets and devices. The time is a double, so for present-day
// dates it is exact only to about a quarter of a microsecond.
FileAttributes attributesFromStat(const struct stat& st) {
  FileAttributes a;
  if (S_ISREG(st.st_mode)) {
    a.type = FileType::Regular;
  } else if (S_ISDIR(st.st_mode)) {
    a.type = FileType::Directory;
  } else if (S_ISLNK(st.st_mode)) {
    a.type = FileType::SymbolicLink;
  }
  a.size = static_cast<unsigned long long>(st.st_size);
  a.modificationDate = Date(static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
  // Masks off the file type bits and keeps the set-id and sticky bits with the permissions:
  // 0100644 becomes 0644.
  a.permissions = st.st_mode & 07777;
  return a;
}

std::string userAttributeName(const std::string& name) { return "user." + name; }

}  // namespace

// Follows links, so a dangling link counts as missing here although attributesOfItemAtPath still
// describes it. `isDirectory` is written only when the result is true.
bool FileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return true;
}

bool FileManager::isReadableFileAtPath(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool FileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories) {
  std::error_code ec;
  if (withIntermediateDirectories) {
    fs::create_directories(path, ec);
  } else {
    fs::create_directory(path, ec);
  }
  // The outcome is judged by what is there now, not by the create call, which also returns false
  // for a folder that already existed. A link to a folder passes as well, since the check follows
  // links.
  bool isDirectory = false;
  if (fileExistsAtPath(path, &isDirectory) && isDirectory) return true;
  logFailure("cannot create folder", path, ec ? ec.value() : EEXIST);
  return false;
}

std::optional<std::vector<DirectoryEntry>> FileManager::listDirectory(const std::string& path, bool recursive) {
  std::error_code ec;
  std::vector<DirectoryEntry> out;
  auto add = [&](const fs::directory_entry& e) {
    struct stat st {};
    // An entry deleted between the directory read and this call is left out; it does not fail the
    // listing.
    if (::lstat(e.path().c_str(), &st) != 0) return;
    out.push_back({e.path().lexically_relative(path).string(), attributesFromStat(st)});
  };
  if (recursive) {
    fs::recursive_directory_iterator it(path, fs::directory_options::none, ec);
    // On an error the iterator stops and `ec` stays set, so the test after the loops discards the
    // partial list. Links to folders are listed but not entered.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) add(*it);
  } else {
    fs::directory_iterator it(path, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) add(*it);
  }
  if (ec) {
    logFailure("cannot list", path, ec.value());
    return std::nullopt;
  }
  // Byte order puts a folder before its content because a prefix sorts first, but not directly
  // before it: "a", "a-b", "a/c", as '-' is less than '/'.
  std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.path < b.path; });
  return out;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(const std::string& path) {
  auto entries = listDirectory(path, false);
  if (!entries) return std::nullopt;
  std::vector<std::string> names;
  for (auto& e : *entries) names.push_back(std::move(e.path));
  return names;
}

std::optional<std::vector<std::string>> FileManager::subpathsOfDirectoryAtPath(const std::string& path) {
  auto entries = listDirectory(path, true);
  if (!entries) return std::nullopt;
  std::vector<std::string> names;
  for (auto& e : *entries) names.push_back(std::move(e.path));
  return names;
}

bool FileManager::copyItemAtPath(const std::string& source, const std::string& destination) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) {
    logFailure("cannot copy", source, errno);
    return false;
  }
  struct stat existing {};
  // lstat makes a dangling link at the destination count as existing too; stat would report it
  // missing.
  if (::lstat(destination.c_str(), &existing) == 0) {
    logFailure("cannot copy onto", destination, EEXIST);
    return false;
  }
  std::error_code ec;
  if (S_ISDIR(st.st_mode)) {
    // create_directory returns false without an error when the folder already exists. Treating
    // that as failure keeps the recursive copy from merging into a folder that appeared after the
    // check above.
    if (!fs::create_directory(destination, ec)) {
      logFailure("cannot copy onto", destination, ec ? ec.value() : EEXIST);
      return false;
    }
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  } else if (S_ISLNK(st.st_mode)) {
    // Copies the link itself, not the file it leads to, in line with copy_symlinks for links
    // inside folders.
    fs::copy_symlink(source, destination, ec);
  } else {
    fs::copy_file(source, destination, fs::copy_options::none, ec);
  }
  if (ec) {
    logFailure("cannot copy to", destination, ec.value());
    return false;
  }
  return true;
}

bool FileManager::moveItemAtPath(const std::string& source, const std::string& destination) {
  // RENAME_NOREPLACE makes the kernel refuse an existing destination in the same step as the
  // rename, so no file can slip in between a check and the move.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
  int err = errno;
  if (err == EXDEV) {
    // Another file system: copy, then remove the source.
    if (!copyItemAtPath(source, destination)) return false;
    // The source goes only after a complete copy. If removing it fails, the result is false while
    // the copy stays at the destination.
    return removeItemAtPath(source);
  }
  logFailure("cannot move to", destination, err);
  return false;
}

bool FileManager::linkItemAtPath(const std::string& source, const std::string& destination) {
  if (::link(source.c_str(), destination.c_str()) == 0) return true;
  logFailure("cannot link to", destination, errno);
  return false;
}

bool FileManager::removeItemAtPath(const std::string& path) {
  std::error_code ec;
  auto removed = fs::remove_all(path, ec);
  if (ec) {
    logFailure("cannot remove", path, ec.value());
    return false;
  }
  // remove_all counts what it deleted and reports a missing path as 0 without an error, which
  // gives false here with no log entry.
  return removed > 0;
}

std::optional<FileAttributes> FileManager::attributesOfItemAtPath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return attributesFromStat(st);
}

bool FileManager::setModificationDate(const std::string& path, Date date) {
  double s = date.timeIntervalSince1970();
  // floor rather than truncation keeps the nanoseconds from going negative before 1970: -1.25 s
  // becomes -2 s plus 750000000 ns.
  double whole = std::floor(s);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; with UTIME_OMIT the seconds field is ignored.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = platform::saturatingCast<time_t>(whole);
  times[1].tv_nsec = platform::saturatingCast<long>((s - whole) * 1e9);
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0) return true;
  logFailure("cannot set the date of", path, errno);
  return false;
}

// O_APPEND makes each write go to the current end of the file. Empty data still creates a missing
// file. After a failure, the bytes already written stay in the file.
bool FileManager::appendData(const std::string& path, const Data& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    logFailure("cannot append to", path, errno);
    return false;
  }
  size_t written = 0;
  // write may accept only part of the data, so the loop goes on from `written`; a call interrupted
  // by a signal is repeated.
  while (written < data.length()) {
    ssize_t n = ::write(fd, data.bytes() + written, data.length() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      logFailure("cannot append to", path, errno);
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // close can report a write error that the system held back, so its result counts.
  return ::close(fd) == 0;
}

bool FileManager::setExtendedAttribute(const std::string& path, const std::string& name, const Data& value) {
  if (::setxattr(path.c_str(), userAttributeName(name).c_str(), value.bytes(), value.length(), 0) == 0) return true;
  logFailure("cannot set attribute " + name + " of", path, errno);
  return false;
}

// Asks for the size, then reads into a buffer of that size. Should the value shrink in between,
// the buffer is cut to what was read. A missing attribute gives nothing and is not logged.
std::optional<Data> FileManager::extendedAttribute(const std::string& path, const std::string& name) {
  std::string full = userAttributeName(name);
  for (int attempt = 0; attempt < 3; ++attempt) {
    ssize_t size = ::getxattr(path.c_str(), full.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    ssize_t got = ::getxattr(path.c_str(), full.c_str(), bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<size_t>(got));
      return Data(std::move(bytes));
    }
    if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew in between, ask again
  }
  return std::nullopt;
}

bool FileManager::removeExtendedAttribute(const std::string& path, const std::string& name) {
  return ::removexattr(path.c_str(), userAttributeName(name).c_str()) == 0;
}

}  // namespace platform
