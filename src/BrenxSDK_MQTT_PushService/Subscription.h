#pragma once
// The SDK's record of a topic filter with its QoS.
#include <cstdint>
#include <string>

class Subscription {
 public:
  std::string topicFilter;
  int32_t qos = 0;
};
