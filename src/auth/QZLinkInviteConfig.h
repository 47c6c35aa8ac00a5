#pragma once
// The process-wide state of an invite link ("zizodezi4://…" with the
// invited company's "marnoke_invite_eid=" and the invitation's "token="),
// in memory only. The link is taken at the module's start and acted on when
// it fits: at once for a signed-in user (type 0), when the sign-in screen
// is up (type 1, its header), and after the open-system sign-in answered
// (type 2, the membership check).
//
// States: none -> pending (isAvailableInviteFromUrl) -> the page shown, or
// membership found -> none (inviteFinished, cancelInvite, membership).
#include "lorvist_common/net/PUXResultDataModel.h"

#include <memory>
#include <optional>
#include <string>

class QZLinkInviteDelegate {
 public:
  virtual ~QZLinkInviteDelegate() = default;
  // The company to continue with; nothing when the invite was declined or abandoned.
  virtual void inviteFinishedBecauseOfAlreadyInCompany(const std::optional<std::string>& companyId) = 0;
};

class QZLinkInviteConfig {
 public:
  static constexpr const char* kScheme = "zizodezi4://";
  static constexpr const char* kSchemeWord = "zizodezi4";
  static constexpr const char* kEidKey = "marnoke_invite_eid";
  static constexpr const char* kEidNeedle = "marnoke_invite_eid=";
  static constexpr const char* kTokenNeedle = "token=";
  static constexpr const char* kAlreadyInCompany = "您已在该工作圈中！";

  static std::shared_ptr<QZLinkInviteConfig> sharedInstance();

  // The link's decoded text ("+" a space).
  static std::string decodedLink(const std::string& url);
  // The value of a key in the decoded link, found only at a key's start (the
  // link's start or after "?" or "&"), so "token=" never matches inside
  // "access_token=".
  static std::optional<std::string> linkValue(const std::string& decoded, const std::string& needle);
  // Where the invitation's page lives: a wrapped "http(s)://" address as it
  // is, else the link with its scheme word turned into "http".
  static std::string pageAddressOf(const std::string& url);

  bool isAvailableInviteFromUrl(const std::string& url);
  void goToInviteFormType(int type);
  bool checkJoinByURL(const std::string& decoded);
  void inviteFinished();
  void cancelInvite();
  void waitForCheck(bool) { cancelInvite(); }

  bool isExistInvite() const { return isExistInvite_; }
  const std::optional<std::string>& inviteUrl() const { return inviteUrl_; }
  // Set, or else read from the pending link.
  std::optional<std::string> eid() const;
  void setEid(std::optional<std::string> eid) { eid_ = std::move(eid); }
  const std::optional<std::string>& openId() const { return openId_; }
  void setOpenId(std::optional<std::string> openId) { openId_ = std::move(openId); }
  const std::shared_ptr<PUXResultDataModel>& extraInfo() const { return extraInfo_; }
  void setExtraInfo(std::shared_ptr<PUXResultDataModel> info) { extraInfo_ = std::move(info); }
  std::shared_ptr<QZLinkInviteDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZLinkInviteDelegate> d) { delegate_ = std::move(d); }

 private:
  void clearPending();
  void presentInvitationPage();

  bool isExistInvite_ = false;
  std::optional<std::string> inviteUrl_;
  std::optional<std::string> eid_;
  std::optional<std::string> openId_;
  std::shared_ptr<PUXResultDataModel> extraInfo_;
  std::weak_ptr<QZLinkInviteDelegate> delegate_;
};
