/*
 * Joins the table of direct-message services to the base class, which asks for it through
 * actionTable, and declares the static readers that the rows point to. The string keys are shared
 * by both sides: the readers store results under them and callers look results up by them.
 */
#pragma once
// Direct-message threads and their messages under "/dm/": thread lists,
// pinned threads, one thread and its participants, subject, deleting,
// pinning, quitting, participants, message pages and sending.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZDMMessage;

class QZServiceDMActionHander : public QZServiceTableActionHander {
 public:
  // Looked up among the query's properties for some services and its parameters for others, as
  // each row states.
  static constexpr const char* kThreadIdKey = "threadId";
  // Thread-list results.
  static constexpr const char* kThreadsKey = "threads";
  // Only topThreadListOfAnswer sets this, and only when the pinned threads could be parsed.
  static constexpr const char* kTopThreadsKey = "topThreads";
  // Taken from "total_unread"; absent when the server answers with a bare array.
  static constexpr const char* kUnreadsKey = "unreads";
  // Participants results.
  static constexpr const char* kIsMyThreadKey = "isMyThread";
  // Holds a NullPlaceholder, not a missing entry, when no thread was read.
  static constexpr const char* kThreadKey = "thread";
  // Holds the list of participants despite the singular, or a NullPlaceholder.
  static constexpr const char* kUserKey = "user";

  static const char* supportedServiceActionPath() { return "/dm/"; }
  static std::shared_ptr<QZServiceDMActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }

  // One message, or nothing.
  static std::shared_ptr<QZDMMessage> _parseAsDMMessage(const QZServiceTableActionHander::Answer& answer);

  // The readers of the answers, one per result kind.
  static std::any messageOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any newThreadMessageOfAnswer(const QZServiceTableActionHander::Answer& answer);
  // Gives the thread itself, not a list of one.
  static std::any addedParticipantThreadOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any resultFlagOrNothingOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any resultFlagOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any threadOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any jsonOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any messagesOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any threadListOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any topThreadListOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any participantsOfAnswer(const QZServiceTableActionHander::Answer& answer);

 private:
  static QZServiceTableActionHander::ResultDictionary threadListWithTop(const QZServiceTableActionHander::Answer& answer, bool withTop);
};
