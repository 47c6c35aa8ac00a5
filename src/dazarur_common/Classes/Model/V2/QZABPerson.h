#pragma once
// One colleague of the address book: from the address-book answers, or from
// a contact of the device's own address book so the two can be compared. It
// writes itself into a device contact, formats itself for sharing and turns
// into a user to start a direct message.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/KeyedArchive.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::device {
class Person;
class MultiValue;
enum class PersonProperty;
}  // namespace platform::device

class QZUser;

class QZABPerson : public QZObject,
                   public QZAvatarDataSource,
                   public QZImageDataSource,
                   public platform::Archivable {
 public:
  using Text = std::optional<std::string>;
  using TextList = std::optional<std::vector<std::string>>;
  using Record = std::shared_ptr<platform::device::Person>;
  static constexpr const char* kArchiveClassName = "QZABPerson";
  // List types.
  static constexpr unsigned kTypeDevice = 0, kTypeRecent = 1, kTypeColleagues = 2, kTypeFavorites = 3;

  static std::shared_ptr<QZABPerson> init() { return std::make_shared<QZABPerson>(); }
  static std::shared_ptr<QZABPerson> initWithType(unsigned type);
  static std::shared_ptr<QZABPerson> initWithABRecord(const Record& record);
  static std::shared_ptr<QZABPerson> initWithCoder(const platform::KeyedDecoder& coder);

  // Each logs a failed write and yields whether it succeeded.
  static bool addValuePropertyIdToRecord(const std::string& value, platform::device::PersonProperty propertyId,
                                         const Record& record);
  static bool addMultiValuesPropertyIdToRecord(const platform::device::MultiValue& values,
                                               platform::device::PersonProperty propertyId, const Record& record);
  // Appends every value with the label, in order, without looking for ones already there.
  static void mergeValuesWithLabelTo(const TextList& values, const std::string& label,
                                     platform::device::MultiValue& multiValue);
  static void mergeQZABPersonToIsExistsRecord(QZABPerson& person, const Record& record, bool isExistsRecord);
  // Joined by "<,>"; nothing for nothing or an empty list (and the other way round).
  static Text ABPersonCompositeValueToString(const TextList& values);
  static TextList ABPersonCompositeValueFromString(const Text& value);

  Text pId, userId, name, jobTitle, department, networkId, md5String, profileImageURL;
  TextList emails, phones, mobiles;
  bool favorited = false;
  unsigned type = kTypeDevice;

  Text mobileNumbers() const { return ABPersonCompositeValueToString(mobiles); }
  bool hasMobileNumbers() const { return mobiles && !mobiles->empty(); }
  bool hasPhoneNumbers() const { return phones && !phones->empty(); }
  bool hasEmails() const { return emails && !emails->empty(); }
  TextList allMobileAndPhoneNumbers() const;
  std::string formatAsMessageBody() const;
  std::shared_ptr<QZUser> convertToUser() const;
  // The device contact the person was read from; kept while the person lives.
  const Record& record() const { return record_; }

  std::string archiveClassName() const override { return kArchiveClassName; }
  // The six fields "pId", "userId", "name", "mobiles", "emails", "md5String".
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;

  int getAvatarType() const override { return 1; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override;
  std::optional<std::string> getAvatarLoadURL() const override { return profileImageURL; }
  std::optional<std::string> getAvatarCacheKey() override;
  void removeAvatarCacheKey() override;

  bool hasImageSource() const override { return profileImageURL && profileImageURL->size() > 1; }
  bool hasManyImageSource() const override { return false; }
  bool isTimeLineDataSource() const override { return false; }
  std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int) const override { return nullptr; }
  std::optional<std::string> thumbnailImageURL() const override { return middleImageURL(); }
  URLs thumbnailImageURLs() const override { return middleImageURLs(); }
  std::optional<std::string> middleImageURL() const override;
  URLs middleImageURLs() const override;
  std::optional<std::string> bigImageURL() const override { return middleImageURL(); }
  URLs bigImageURLs() const override { return middleImageURLs(); }
  std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>&) override {
    return getAvatarCacheKey();
  }
  URLs noRawURLs() const override { return middleImageURLs(); }

 private:
  Record record_;
};
