#pragma once
// A page of the profile screen that loads its first data when asked, once.
class QZUserDataLoader {
 public:
  virtual ~QZUserDataLoader() = default;
  // Loads the page's first data unless it was loaded already.
  virtual void loadUserData() = 0;
};
