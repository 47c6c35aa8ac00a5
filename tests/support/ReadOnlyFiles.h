#pragma once
// A file of mode 0444 may not be written by any user but root, who may
// write it all the same: tests of read-only files run as root here. For as
// long as this lives, the calling thread gives up that right of root's
// (nothing changes for any other user), so a read-only file is one for it.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace platform::testing {

class WithoutOverridingFileModes {
 public:
  WithoutOverridingFileModes() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    changed_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutOverridingFileModes() {
    if (changed_) (void)syscall(SYS_capset, &header_, saved_);
  }
  WithoutOverridingFileModes(const WithoutOverridingFileModes&) = delete;
  WithoutOverridingFileModes& operator=(const WithoutOverridingFileModes&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

}  // namespace platform::testing
