#pragma once
// One invited person as the invitation services report it. Equal by name.
#include <memory>
#include <optional>
#include <string>

class QZABRecord {
 public:
  // Invitation states.
  static constexpr int kStateOther = 0, kStateHasJoined = 1, kStateActived = 2, kStateUnActived = 3,
                       kStatePending = 4;

  static std::shared_ptr<QZABRecord> init() { return std::make_shared<QZABRecord>(); }

  std::optional<std::string> name, phoneNumber;
  int state = kStateOther;

  // The phone number and the state take no part.
  bool isEqual(const QZABRecord& other) const { return name == other.name; }
  bool operator==(const QZABRecord& other) const { return isEqual(other); }
};
