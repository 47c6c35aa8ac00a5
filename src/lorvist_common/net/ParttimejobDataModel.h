/*
 * A post is a set of plain values with two ways in, a server dictionary or an archive, and one way
 * out, the archive.
 */
#pragma once
// One part-time post of a person.
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "platform/core/KeyedArchive.h"

class ParttimejobDataModel : public PUXBaseDataModel, public platform::Archivable {
 public:
  // Registration and archiveClassName share this constant, so the two names cannot drift apart.
  static constexpr const char* kArchiveClassName = "ParttimejobDataModel";
  static std::shared_ptr<ParttimejobDataModel> init();
  static std::shared_ptr<ParttimejobDataModel> initWithDictionary(const platform::Value& dict);

  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<ParttimejobDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  PUX_PROPERTY(std::string, orgId, setOrgId);
  PUX_PROPERTY(std::string, eName, setEName);
  PUX_PROPERTY(std::string, department, setDepartment);
  PUX_PROPERTY(std::string, jobTitle, setJobTitle);
  PUX_PROPERTY(bool, jobType, setJobType) = false;
};
