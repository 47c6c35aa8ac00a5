/*
 * Builds part-time posts from server dictionaries and carries them through keyed archives. Static
 * initialisation registers a decoder under the class's archive name, which leads from an archived
 * post to initWithCoder. The encoder and decoder must agree on the five key texts, or a stored
 * field is lost on reading.
 */
#include "lorvist_common/net/ParttimejobDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<ParttimejobDataModel> ParttimejobDataModel::init() { return std::make_shared<ParttimejobDataModel>(); }

std::shared_ptr<ParttimejobDataModel> ParttimejobDataModel::initWithDictionary(const platform::Value& dict) {
  auto job = init();
  if (!dictionaryOf(dict)) return job;
  // Sent as an integer, kept as a flag.
  int jobType = job->jobType() ? 1 : 0;
  // applyInt writes to an int, so the flag goes through this local: 2 becomes true, 0 false.
  // Seeding it from the flag keeps the default when nothing is written.
  applyInt(dict, "jobType", jobType);
  job->setJobType(jobType != 0);
  applyText(dict, "orgId", job->orgId());
  applyText(dict, "eName", job->eName());
  applyText(dict, "department", job->department());
  applyText(dict, "jobTitle", job->jobTitle());
  return job;
}

namespace {
const bool kParttimejobDataModelRegistered = [] {
  platform::KeyedArchiver::registerClass(ParttimejobDataModel::kArchiveClassName,
                                         [](const platform::KeyedDecoder& coder) {
                                           // Archivable is the second base of the class, so the
                                           // pointer has to be converted to that part of the
                                           // object.
                                           return std::static_pointer_cast<platform::Archivable>(
                                               ParttimejobDataModel::initWithCoder(coder));
                                         });
  return true;
}();
}  // namespace

std::string ParttimejobDataModel::archiveClassName() const { return kArchiveClassName; }

void ParttimejobDataModel::encodeWithCoder(platform::KeyedEncoder& coder) const {
  coder.encodeValueForKey(platform::Value(orgId()), "orgId");
  coder.encodeValueForKey(platform::Value(eName()), "eName");
  coder.encodeValueForKey(platform::Value(department()), "department");
  coder.encodeValueForKey(platform::Value(jobTitle()), "jobTitle");
  coder.encodeBoolForKey(jobType(), "jobType");
}

std::shared_ptr<ParttimejobDataModel> ParttimejobDataModel::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kParttimejobDataModelRegistered;
  auto job = init();
  // A text missing from the archive becomes an empty string, the same state init() gives.
  job->setOrgId(coder.decodeStringForKey("orgId").value_or(""));
  job->setEName(coder.decodeStringForKey("eName").value_or(""));
  job->setDepartment(coder.decodeStringForKey("department").value_or(""));
  job->setJobTitle(coder.decodeStringForKey("jobTitle").value_or(""));
  job->setJobType(coder.decodeBoolForKey("jobType"));
  return job;
}
