#pragma once
// The registry of the microblog data-access objects: one instance of each,
// made once and kept for the process. The DAOs keep no state, so one
// instance serves every thread and every community.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

class QZBaseDAOImpl;
class QZABPersonDAO;
class QZDownloadDAO;
class QZAttachmentDAO;
class QZUserDAO;
class QZGroupDAO;
class QZCompositeImageSourceDAO;
class QZDraftDAO;
class QZDMThreadDAO;
class QZDMMessageDAO;
class QZVoteDAO;
class QZStatusDAO;
class QZExtendStatusDAO;
class QZStatusExtraMessageDAO;
class QZTopicDAO;
class QZInboxDAO;
class QZTodoDAO;
class QZApplicationDAO;

class QZDudizDAOManager {
 public:
  using DAOMap = std::map<std::string, std::shared_ptr<QZBaseDAOImpl>>;

  static QZDudizDAOManager& globalDudizDAOManager();

  const std::shared_ptr<QZABPersonDAO>& ABPersonDAO() const { return abPerson_; }
  const std::shared_ptr<QZDownloadDAO>& downloadDAO() const { return download_; }
  const std::shared_ptr<QZAttachmentDAO>& attachmentDAO() const { return attachment_; }
  const std::shared_ptr<QZUserDAO>& userDAO() const { return user_; }
  const std::shared_ptr<QZGroupDAO>& groupDAO() const { return group_; }
  const std::shared_ptr<QZCompositeImageSourceDAO>& compositeImageSourceDAO() const { return imageSource_; }
  const std::shared_ptr<QZDraftDAO>& draftDAO() const { return draft_; }
  const std::shared_ptr<QZDMThreadDAO>& dmThreadDAO() const { return dmThread_; }
  const std::shared_ptr<QZDMMessageDAO>& dmMessageDAO() const { return dmMessage_; }
  const std::shared_ptr<QZVoteDAO>& voteDAO() const { return vote_; }
  const std::shared_ptr<QZStatusDAO>& statusDAO() const { return status_; }
  const std::shared_ptr<QZExtendStatusDAO>& extendStatusDAO() const { return extendStatus_; }
  const std::shared_ptr<QZStatusExtraMessageDAO>& statusExtraMessageDAO() const { return extraMessage_; }
  const std::shared_ptr<QZTopicDAO>& topicDAO() const { return topic_; }
  const std::shared_ptr<QZInboxDAO>& inboxDAO() const { return inbox_; }
  const std::shared_ptr<QZTodoDAO>& todoDAO() const { return todo_; }
  const std::shared_ptr<QZApplicationDAO>& applicationDAO() const { return application_; }

  // The registered instance of a class; a class never registered gives a
  // new, unkept instance on every call.
  template <class T>
  std::shared_ptr<T> _daoWithClass() const {
    auto it = daoMap_.find(_classToKey(typeid(T)));
    if (it != daoMap_.end()) return std::dynamic_pointer_cast<T>(it->second);
    return std::make_shared<T>();
  }
  static std::string _classToKey(const std::type_info& type);
  const DAOMap& daoMap() const { return daoMap_; }

 private:
  QZDudizDAOManager();
  void _setup();
  template <class T>
  std::shared_ptr<T> _addDAOWithClass();

  DAOMap daoMap_;
  std::shared_ptr<QZABPersonDAO> abPerson_;
  std::shared_ptr<QZDownloadDAO> download_;
  std::shared_ptr<QZAttachmentDAO> attachment_;
  std::shared_ptr<QZUserDAO> user_;
  std::shared_ptr<QZGroupDAO> group_;
  std::shared_ptr<QZCompositeImageSourceDAO> imageSource_;
  std::shared_ptr<QZDraftDAO> draft_;
  std::shared_ptr<QZDMThreadDAO> dmThread_;
  std::shared_ptr<QZDMMessageDAO> dmMessage_;
  std::shared_ptr<QZVoteDAO> vote_;
  std::shared_ptr<QZStatusDAO> status_;
  std::shared_ptr<QZExtendStatusDAO> extendStatus_;
  std::shared_ptr<QZStatusExtraMessageDAO> extraMessage_;
  std::shared_ptr<QZTopicDAO> topic_;
  std::shared_ptr<QZInboxDAO> inbox_;
  std::shared_ptr<QZTodoDAO> todo_;
  std::shared_ptr<QZApplicationDAO> application_;
};
