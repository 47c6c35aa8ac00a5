#pragma once
// The attachments of a status or a direct message, by owner id.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAttachment;

class QZAttachmentDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Attachments = std::vector<std::shared_ptr<QZAttachment>>;
  virtual ~QZAttachmentDAO() = default;

  virtual void saveAttachmentsDatabase(const Attachments& attachments, Database& db) = 0;
  virtual void saveAttachmentDatabase(const std::shared_ptr<QZAttachment>& attachment, Database& db) = 0;
  // Nothing for no owner; an empty list for an owner without attachments.
  virtual std::optional<Attachments> queryAttachmentsWithObjectIdDatabase(const Text& objectId, Database& db) = 0;
  virtual bool removeAttachmentsForObjectIdDatabase(const Text& objectId, Database& db) = 0;
};
