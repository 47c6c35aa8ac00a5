/*
 * Holds four OAuth strings behind plain getters and setters and creates them through
 * shared-pointer factories. The first factory leaves all four empty, the second fills them in one
 * call. Nothing here checks the values, so a partly filled object is possible.
 */
#pragma once
// The OAuth credentials a client signs its requests with when asked to.
#include <memory>
#include <string>

class PUXConnectAuthDataModel {
 public:
  static std::shared_ptr<PUXConnectAuthDataModel> init() { return std::make_shared<PUXConnectAuthDataModel>(); }
  static std::shared_ptr<PUXConnectAuthDataModel> initWithConsumerKeyConsumerSecretOauthTokenOauthTokenSecret(
      std::string consumerKey, std::string consumerSecret, std::string oauthToken, std::string oauthTokenSecret);

  // The getters return references into the object: they last as long as it does and show a value
  // set later.
  const std::string& consumerKey() const { return consumerKey_; }
  void setConsumerKey(std::string v) { consumerKey_ = std::move(v); }
  const std::string& consumerSecret() const { return consumerSecret_; }
  void setConsumerSecret(std::string v) { consumerSecret_ = std::move(v); }
  const std::string& oauthToken() const { return oauthToken_; }
  void setOauthToken(std::string v) { oauthToken_ = std::move(v); }
  const std::string& oauthTokenSecret() const { return oauthTokenSecret_; }
  void setOauthTokenSecret(std::string v) { oauthTokenSecret_ = std::move(v); }

 private:
  std::string consumerKey_, consumerSecret_, oauthToken_, oauthTokenSecret_;
};
