/*
 * Declares the store for attachments, keyed by the object that owns them.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZAttachmentDAO.h"

class QZAttachmentDAOImpl : public QZBaseDAOImpl, public QZAttachmentDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveAttachmentsDatabase(const Attachments& attachments, Database& db) override;
  void saveAttachmentDatabase(const std::shared_ptr<QZAttachment>& attachment, Database& db) override;
  /* Callers can tell a missing id (nothing) from an object without attachments (an empty list). */
  std::optional<Attachments> queryAttachmentsWithObjectIdDatabase(const Text& objectId, Database& db) override;
  bool removeAttachmentsForObjectIdDatabase(const Text& objectId, Database& db) override;
};
