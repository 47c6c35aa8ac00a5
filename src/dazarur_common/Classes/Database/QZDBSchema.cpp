/*
 * Supplies the SQL that creates each table of the database, one text per table, plus a map that
 * lets a caller run the whole set in a loop. The five status tables start from one shared column
 * block and add their own columns after it. A text is built when its accessor is first called, and
 * the same string object is returned from then on, so a caller may keep the reference. Each
 * statement says IF NOT EXISTS: running the set again leaves a table that is already there with
 * its rows, and also with its old columns. No accessor has to be called before another.
 */
#include "dazarur_common/Classes/Database/QZDBSchema.h"

namespace {
// The 18 leading columns shared by the five status tables.
#define QZ_STATUS_BLOCK(idKey)                                                                                  \
  "id TEXT" idKey ", user_id TEXT, content TEXT, source TEXT, forwarded_status_id TEXT, extend_status_id TEXT, " \
  "extra_message_id TEXT, created_at DOUBLE, updated_at DOUBLE, favorited SMALLINT, truncated SMALLINT, "       \
  "liked SMALLINT, latitude FLOAT, longitude FLOAT, address TEXT, comments_count INTEGER, "                     \
  "forwards_count INTEGER, liked_count INTEGER"

// Allocates a new string on each call and hands out a reference to it; nothing deletes it. That is
// why it may be called only once per text, which the static in QZ_SCHEMA sees to: called directly
// on every access, it would use up more memory each time. Because the string is never destroyed,
// an accessor's reference stays valid even while other static objects are being destroyed at exit,
// whatever their order. The text must not be null, since std::string cannot be built from a null
// pointer; the callers here pass string literals.
const std::string& constant(const char* text) {
  // Each accessor keeps its own text for the life of the process.
  return *new std::string(text);
}
}  // namespace

// Defines one accessor. The static reference is set on the first call, and the language makes
// other threads that arrive meanwhile wait, so no lock is needed and `constant` runs once per
// accessor. The name must also be declared in the class, or the definition does not compile. The
// text is a row of adjacent literals which the compiler joins into one, with QZ_STATUS_BLOCK
// expanded among them. Commas inside the quotes do not split macro arguments, but one between two
// literals would count as a third argument and stop the build.
#define QZ_SCHEMA(name, text)          \
  const std::string& QZDBSchema::name() { \
    static const std::string& s = constant(text); \
    return s;                          \
  }

// The key here is the pair of id and type, so the block gets an empty argument and the key follows
// at the end. Id "7" can be stored once with type 1 and again with type 2, while a second row of
// "7" and 1 conflicts. The other four status tables pass " PRIMARY KEY", which turns the first
// column into "id TEXT PRIMARY KEY" and allows one row per id. The space in front is needed, as
// the literals are joined without one. Passing it here too would declare two primary keys, which
// SQLite refuses.
QZ_SCHEMA(statusSchema,
          "CREATE TABLE IF NOT EXISTS statuses_v2(" QZ_STATUS_BLOCK("") ", type SMALLINT, mask INTEGER, group_id TEXT, "
          "group_name TEXT, sending_state SMALLINT, PRIMARY KEY(id, type));")
QZ_SCHEMA(forwardedStatusSchema,
          "CREATE TABLE IF NOT EXISTS forwarded_statuses(" QZ_STATUS_BLOCK(" PRIMARY KEY") ", mask INTEGER);")
QZ_SCHEMA(mentionMeSchema, "CREATE TABLE IF NOT EXISTS mention_me_statuses(" QZ_STATUS_BLOCK(
                               " PRIMARY KEY") ", mask INTEGER, group_id TEXT, group_name TEXT);")
QZ_SCHEMA(commentMeSchema,
          "CREATE TABLE IF NOT EXISTS comment_me_statuses(" QZ_STATUS_BLOCK(
              " PRIMARY KEY") ", mask INTEGER, reply_status_id TEXT, reply_user_id TEXT, reply_screen_name TEXT, "
                              "reply_status_text TEXT, reply_comment_text TEXT, group_id TEXT, group_name TEXT);")
QZ_SCHEMA(groupStatusSchema, "CREATE TABLE IF NOT EXISTS group_statuses_v2(" QZ_STATUS_BLOCK(
                                 " PRIMARY KEY") ", mask INTEGER, group_id TEXT, sending_state SMALLINT);")
QZ_SCHEMA(extendStatusSchema,
          "CREATE TABLE IF NOT EXISTS extend_statuses(id TEXT PRIMARY KEY, site TEXT, content TEXT, sender_name TEXT, "
          "fwd_sender_name TEXT, fwd_content TEXT, created_at INTEGER, forwarded_at INTEGER, mask INTEGER);")
QZ_SCHEMA(statusExtraMessagesSchema,
          "CREATE TABLE IF NOT EXISTS status_extra_messages(id TEXT PRIMARY KEY, application_url TEXT, type TEXT, "
          "reference_id TEXT, tenant_id TEXT, exectors_id TEXT, exectors_name TEXT, visibility TEXT, "
          "needFinish_date DOUBLE, content TEXT);")
QZ_SCHEMA(dmThreadMessageSchema,
          "CREATE TABLE IF NOT EXISTS dm_thread_messages(message_id TEXT NOT NULL PRIMARY KEY, thread_id TEXT, "
          "message TEXT, created_at DOUBLE, is_system_message SMALLINT, unread SMALLINT, latitude FLOAT, "
          "longitude FLOAT, address TEXT, sender_id TEXT, recipient_id TEXT, mask INTEGER);")
QZ_SCHEMA(dmThreadSchema,
          "CREATE TABLE IF NOT EXISTS dm_threads(thread_id TEXT NOT NULL, subject TEXT, thread_avatar_url TEXT, "
          "created_at DOUBLE, updated_at DOUBLE, latest_dm_id TEXT, latest_dm_text TEXT, latest_dm_sender_id TEXT, "
          "unread_count INTEGER, participant_ids TEXT, participants_count INTEGER, participant_urls TEXT, "
          "public SMALLINT, is_Top BOOL, PRIMARY KEY(thread_id, is_Top));")
QZ_SCHEMA(userSchema,
          "CREATE TABLE IF NOT EXISTS users('user_id' TEXT PRIMARY KEY, 'name' TEXT, 'screen_name' TEXT, "
          "'email' TEXT, 'profile_image_url' TEXT, 'followees' INTEGER, 'fans' INTEGER, 'following' INTEGER, "
          "'latitude' DOUBLE, 'longitude' DOUBLE, 'locationAddress' TEXT, 'description' TEXT, "
          "'statuses_count' INTEGER, 'favorites_count' INTEGER, 'department' TEXT, 'job' TEXT, 'topic' INTEGER, "
          "'company_name' TEXT, 'is_team_user' SMALLINT, 'is_public_user' SMALLINT);")
QZ_SCHEMA(frequentContactsSchema,
          "CREATE TABLE IF NOT EXISTS frequent_contacts(user_id TEXT PRIMARY KEY, type INTEGER)")
QZ_SCHEMA(topicSchema,
          "CREATE TABLE IF NOT EXISTS Topic(topicid TEXT NOT NULL, topicName TEXT, PRIMARY KEY(topicid));")
QZ_SCHEMA(attachmentSchema,
          "CREATE TABLE IF NOT EXISTS attachments(id TEXT NOT NULL, object_id TEXT NOT NULL, name TEXT, "
          "content_type TEXT, url TEXT, file_size INTEGER, PRIMARY KEY(id, object_id));")
QZ_SCHEMA(unsendMessageSchema,
          "CREATE TABLE IF NOT EXISTS unsend_messages(message_id TEXT NOT NULL PRIMARY KEY, thread_id TEXT, "
          "message TEXT, created_at DOUBLE, file_path TEXT, latitude FLOAT, longitude FLOAT, address TEXT, "
          "mask INTEGER);")
QZ_SCHEMA(draftSchema,
          "CREATE TABLE IF NOT EXISTS drafts(id INTEGER PRIMARY KEY, type INTEGER, author_id TEXT, "
          "created_at DOUBLE, content TEXT, status_content TEXT, comment_on_status_id TEXT, "
          "comment_on_comment_id TEXT, reply_name TEXT, forwarded_id TEXT, group_id TEXT, group_name TEXT, "
          "image_data BLOB, mask INTEGER, latitude FLOAT, longitude FLOAT, address TEXT, video_path TEXT, "
          "sending INTEGER, uploadedImages TEXT, do_extra_comment_or_forward SMALLINT);")
QZ_SCHEMA(groupSchema,
          "CREATE TABLE IF NOT EXISTS groups(id TEXT PRIMARY KEY, name TEXT, profile_image_url TEXT, summary TEXT, "
          "bulletin TEXT, latestMsgContent TEXT, latestMsgDate DATE, type INTEGER, sorting_index INTEGER);")
QZ_SCHEMA(voteSchema,
          "CREATE TABLE IF NOT EXISTS votes(vote_id TEXT PRIMARY KEY, name TEXT, author_id TEXT, "
          "max_vote_item_count INTEGER, participant_count INTEGER, created_time DOUBLE, closed_time DOUBLE, "
          "is_ended BOOL, selected_option_ids TEXT, state SMALLINT);")
QZ_SCHEMA(voteOptionSchema,
          "CREATE TABLE IF NOT EXISTS vote_options(vote_id TEXT, option_id TEXT, name TEXT, count INTEGER, "
          "PRIMARY KEY(vote_id, option_id));")
QZ_SCHEMA(downloadSchema,
          "CREATE TABLE IF NOT EXISTS downloads('id' TEXT NOT NULL PRIMARY KEY, 'name' TEXT NOT NULL, "
          "'entity_id' TEXT NOT NULL, 'entity_type' INTEGER NOT NULL DEFAULT -1, 'start_at' DOUBLE, "
          "'end_at' DOUBLE, 'url' TEXT NOT NULL, 'path' TEXT, 'temp_path' TEXT, "
          "'downdload_state' INTEGER NOT NULL DEFAULT 0, 'current_byte' INTEGER NOT NULL DEFAULT 0, "
          "'max_byte' INTEGER NOT NULL DEFAULT -1, 'mime_type' TEXT);")
QZ_SCHEMA(imageSourceSchema,
          "CREATE TABLE IF NOT EXISTS images_source(file_id TEXT NOT NULL, entity_id TEXT NOT NULL, file_name TEXT, "
          "file_type TEXT, thumbnail TEXT, middle TEXT, original TEXT, is_upload BOOL, noRawUrl TEXT, "
          "PRIMARY KEY(file_id, entity_id));")
QZ_SCHEMA(abPersonSchema,
          "CREATE TABLE IF NOT EXISTS ab_persons(pid TEXT NOT NULL, user_id TEXT NOT NULL, name TEXT, "
          "job_title TEXT, department TEXT, emails TEXT, phones TEXT, mobiles TEXT, profile_image_url TEXT, "
          "network_id TEXT, favorited SMALLINT, type SMALLINT, sorting_time INTEGER, PRIMARY KEY(pid, type));")
QZ_SCHEMA(inboxSchema,
          "CREATE TABLE IF NOT EXISTS inbox(lId TEXT NOT NULL, refUserName TEXT, participants TEXT, networkId TEXT, "
          "unReadCount DOUBLE, updateTime DOUBLE, isUpdate BOOL, isNew BOOL, refId TEXT, latestFeed TEXT, "
          "type TEXT NOT NULL, itemsIdentifier TEXT, participantsPhoto TEXT, isUnRead BOOL, groupName TEXT, "
          "createTime DOUBLE, isDelete BOOL, groupId TEXT, refUserId TEXT, content TEXT, userId TEXT, "
          "senderUserId TEXT, PRIMARY KEY(lId, type));")
QZ_SCHEMA(todoSchema,
          "CREATE TABLE IF NOT EXISTS todo(fromId TEXT NOT NULL, todoId TEXT NOT NULL, fromType TEXT, "
          "networkId TEXT, actName TEXT, createDate DATE, contentHead TEXT, title TEXT, toUserId TEXT, "
          "fromUserId TEXT, connectType TEXT, updateDate DATE, actDate DATE, status TEXT, content TEXT, "
          "action TEXT, taskCommentCount TEXT, PRIMARY KEY(todoId));")
QZ_SCHEMA(signinRecordSchema,
          "CREATE TABLE IF NOT EXISTS signin_record(singinId TEXT NOT NULL, featurename TEXT, content TEXT, "
          "status SMALLINT, singinTime DOUBLE, latitude FLOAT, longitude FLOAT, mbShare TEXT, "
          "PRIMARY KEY(singinId));")
QZ_SCHEMA(applicationSchema,
          "CREATE TABLE IF NOT EXISTS application(appId TEXT PRIMARY KEY NOT NULL, desc TEXT, detailDesc TEXT, "
          "httpUrl TEXT, iconUrl TEXT, installUrl TEXT, key TEXT, mobileType TEXT, name TEXT, networkId TEXT, "
          "schemeUrl TEXT, tenantId TEXT, appVersion TEXT, needAuth BOOL);")
QZ_SCHEMA(accountsSchema,
          "CREATE TABLE IF NOT EXISTS e_accounts(username TEXT PRIMARY KEY NOT NULL, type SMALLINT, "
          "isDefaultAccount BOOL, isGetConfig BOOL, imapConfig TEXT, smtpConfig TEXT, pop3Config TEXT, "
          "profileImageURL TEXT, company TEXT, post TEXT, mobiles TEXT, phones TEXT, summary TEXT, name TEXT, "
          "department TEXT);")
QZ_SCHEMA(foldersSchema,
          "CREATE TABLE IF NOT EXISTS e_folders(username TEXT PRIMARY KEY NOT NULL, folderPath TEXT NOT NULL, "
          "totalMessages SMALLINT, unReadMessages SMALLINT, firstUid MEDIUMINT, largerUid MEDIUMINT, "
          "littleUid MEDIUMINT, isFolderGetAllEmail BOOL, isSynced BOOL);")
QZ_SCHEMA(emailsSchema,
          "CREATE TABLE IF NOT EXISTS e_emails(username TEXT NOT NULL, folderPath TEXT NOT NULL, senderName TEXT, "
          "senderAddress TEXT, subject TEXT, body TEXT, htmlBody TEXT, references1 TEXT, flags INT, "
          "uid MEDIUMINT NOT NULL, messageId TEXT, datetime DATE NOT NULL, status INT, PRIMARY KEY(uid, folderPath));")
QZ_SCHEMA(addressesSchema,
          "CREATE TABLE IF NOT EXISTS e_addresses(name TEXT, address TEXT NOT NULL, flag SMALLINT, folderPath TEXT, "
          "uid MEDIUMINT NOT NULL, username TEXT NOT NULL);")
QZ_SCHEMA(attachmentsSchema,
          "CREATE TABLE IF NOT EXISTS e_attachments(uid MEDIUMINT NOT NULL, filename TEXT NOT NULL, "
          "contentType TEXT NOT NULL, filePath TEXT, contentId TEXT, folder TEXT, isDownloaded BOOL, type INT, "
          "username TEXT NOT NULL, size MEDIUMINT);")
QZ_SCHEMA(contactsSchema,
          "CREATE TABLE IF NOT EXISTS e_contacts(emailAddress TEXT, emailName TEXT, type SMALLINT, emails TEXT, "
          "department TEXT, favorited BOOL, jobTitle TEXT, mobiles TEXT, networkId TEXT, phones TEXT, "
          "profileImageURL TEXT, userId TEXT, name TEXT);")

std::map<std::string, std::string> QZDBSchema::tablesNameToSchema() {
  // The statement is the key, so a loop over the map runs in the byte order of the SQL, not in the
  // order written here: Topic comes first, because its capital letter sorts before the lower-case
  // names. That works because no statement refers to another table; a foreign key or an index
  // added as an entry of its own could not count on its table coming earlier. Two identical
  // statements would collapse into one entry. A new accessor must be listed here as well, or a
  // loop over the map does not create its table. The label can differ from the table name, as with
  // inboxSchema for inbox.
  return {
      {statusSchema(), "statuses_v2"},
      {forwardedStatusSchema(), "forwarded_statuses"},
      {mentionMeSchema(), "mention_me_statuses"},
      {commentMeSchema(), "comment_me_statuses"},
      {groupStatusSchema(), "group_statuses_v2"},
      {extendStatusSchema(), "extend_statuses"},
      {statusExtraMessagesSchema(), "status_extra_messages"},
      {dmThreadMessageSchema(), "dm_thread_messages"},
      {dmThreadSchema(), "dm_threads"},
      {userSchema(), "users"},
      {frequentContactsSchema(), "frequent_contacts"},
      {topicSchema(), "Topic"},
      {attachmentSchema(), "attachments"},
      {unsendMessageSchema(), "unsend_messages"},
      {draftSchema(), "drafts"},
      {groupSchema(), "groups"},
      {voteSchema(), "votes"},
      {voteOptionSchema(), "vote_options"},
      {downloadSchema(), "downloads"},
      {imageSourceSchema(), "images_source"},
      {abPersonSchema(), "ab_persons"},
      {inboxSchema(), "inboxSchema"},
      {todoSchema(), "todoSchema"},
      {signinRecordSchema(), "signinSchema"},
      {applicationSchema(), "application"},
      {accountsSchema(), "e_accounts"},
      {foldersSchema(), "e_folders"},
      {emailsSchema(), "e_emails"},
      {addressesSchema(), "e_addresses"},
      {attachmentsSchema(), "e_attachments"},
      {contactsSchema(), "e_contacts"},
  };
}
