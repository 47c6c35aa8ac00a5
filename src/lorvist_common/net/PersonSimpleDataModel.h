#pragma once
// The IM person record. Public accounts are persons too: status bit 3 set,
// ids beginning "JX-". Two records are the same person when their person ids
// are equal.
#include "lorvist_common/net/PUXBaseDataModel.h"

#include <cstddef>

class ParttimejobDataModel;

class PersonSimpleDataModel : public PUXBaseDataModel {
 public:
  static constexpr int kAccountAvailableBit = 0x01;
  static constexpr int kJXAvailableBit = 0x02;
  static constexpr int kFavorBit = 0x04;
  static constexpr int kPublicAccountBit = 0x08;

  static std::shared_ptr<PersonSimpleDataModel> init();
  static std::shared_ptr<PersonSimpleDataModel> initWithDictionary(const platform::Value& dict);

  // YES for another person record (a subclass counts) with the same person id.
  bool isEqual(const PUXBaseDataModel* other) const;
  size_t hash() const;
  // For sets and maps of records keyed by the person.
  struct Hash {
    size_t operator()(const std::shared_ptr<PersonSimpleDataModel>& p) const { return p ? p->hash() : 0; }
  };
  struct Equal {
    bool operator()(const std::shared_ptr<PersonSimpleDataModel>& a,
                    const std::shared_ptr<PersonSimpleDataModel>& b) const {
      return a && b ? a->isEqual(b.get()) : a == b;
    }
  };

  bool accountAvailable() const { return status_ & kAccountAvailableBit; }
  bool jxAvailable() const { return status_ & kJXAvailableBit; }
  bool hasFavor() const { return status_ & kFavorBit; }
  bool isPublicAccount() const { return status_ & kPublicAccountBit; }
  void toggleFavor() { status_ ^= kFavorBit; }
  bool hasHeaderPicture() const { return !photoUrl_.empty(); }
  // Is this person in the current company's person table? Asked once, then
  // cached in inCompany; clearing that makes the next call ask again.
  bool isInCompany();

  const std::string& defaultPhone() const { return defaultPhone_; }
  // Removes every "-", then every blank (U+0020); other white space and a leading "+" stay.
  void setDefaultPhone(const std::string& phone);

 protected:
  // The keys of a person, in their order; the detailed person reads them too.
  void applyPersonKeys(const platform::Value& dict);

 private:
  std::string defaultPhone_;

  PUX_PROPERTY(std::string, personId, setPersonId);
  PUX_PROPERTY(std::string, personName, setPersonName);
  PUX_PROPERTY(std::string, photoUrl, setPhotoUrl);
  PUX_PROPERTY(std::string, department, setDepartment);
  PUX_PROPERTY(std::string, jobTitle, setJobTitle);
  PUX_PROPERTY(std::string, fullPinyin, setFullPinyin);
  PUX_PROPERTY(std::string, wbUserId, setWbUserId);
  PUX_PROPERTY(bool, isAdmin, setIsAdmin) = false;
  PUX_PROPERTY(std::optional<std::string>, eid, setEid);
  PUX_PROPERTY(std::optional<std::string>, oid, setOid);
  PUX_PROPERTY(std::string, nickName, setNickName);
  PUX_PROPERTY(int, status, setStatus) = 0;
  PUX_PROPERTY(int, userId, setUserId) = 0;
  PUX_PROPERTY(std::string, menu, setMenu);
  PUX_PROPERTY(std::optional<std::string>, note, setNote);
  PUX_PROPERTY(std::optional<std::string>, reply, setReply);
  PUX_PROPERTY(std::optional<std::string>, subscribe, setSubscribe);
  PUX_PROPERTY(std::optional<std::string>, canUnsubscribe, setCanUnsubscribe);
  PUX_PROPERTY(bool, manager, setManager) = false;
  PUX_PROPERTY(bool, share, setShare) = true;
  PUX_PROPERTY(bool, fold, setFold) = false;
  PUX_PROPERTY(std::optional<std::string>, activeTime, setActiveTime);
  PUX_PROPERTY(int, orgUserType, setOrgUserType) = 0;
  PUX_PROPERTY(std::optional<std::vector<std::shared_ptr<ParttimejobDataModel>>>, parttimejob, setParttimejob);
  PUX_PROPERTY(bool, isPartJob, setIsPartJob) = false;
  PUX_PROPERTY(std::optional<std::string>, highlightName, setHighlightName);
  PUX_PROPERTY(std::optional<std::string>, highlightFullPinyin, setHighlightFullPinyin);
  PUX_PROPERTY(std::optional<std::string>, highlightDefaultPhone, setHighlightDefaultPhone);
  // Cached answer of the membership test; none until asked.
  PUX_PROPERTY(std::optional<bool>, inCompany, setInCompany);
};

// Text that names a public account.
namespace NSString_PersonSimpleDataModel {
// YES when the text begins with "JX-" (case-sensitive).
bool isPublicAccount(const std::string& text);
}  // namespace NSString_PersonSimpleDataModel
