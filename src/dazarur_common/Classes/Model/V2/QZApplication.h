/*
 * Holds the details of one client application as plain data, with optional texts so that an absent
 * value differs from an empty one.
 */
#pragma once
// One client application offered to the user's network.
#include <memory>
#include <optional>
#include <string>

class QZApplication {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZApplication> init() { return std::make_shared<QZApplication>(); }

  Text appId, name, desc, detailDesc, iconUrl, httpUrl, installUrl, schemeUrl, key, mobileType, networkId, tenantId,
      appVersion;
  bool needAuth = false;
};
