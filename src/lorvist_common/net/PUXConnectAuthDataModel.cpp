/*
 * Builds a filled credentials object by starting from an empty one and moving the four by-value
 * strings into it, so an argument is copied at most once.
 */
#include "lorvist_common/net/PUXConnectAuthDataModel.h"

std::shared_ptr<PUXConnectAuthDataModel> PUXConnectAuthDataModel::initWithConsumerKeyConsumerSecretOauthTokenOauthTokenSecret(
    std::string consumerKey, std::string consumerSecret, std::string oauthToken, std::string oauthTokenSecret) {
  auto m = init();
  m->consumerKey_ = std::move(consumerKey);
  m->consumerSecret_ = std::move(consumerSecret);
  m->oauthToken_ = std::move(oauthToken);
  m->oauthTokenSecret_ = std::move(oauthTokenSecret);
  return m;
}
