#pragma once
// Fetches the remote instructions of the signed-in account and plays them
// to the delegate as timed start and finish steps: logout, data erase,
// message tip or alert. A data erase happens at once, before the first step.
#include "lorvist_common/net/PUXConnect.h"

#include <memory>
#include <string>

class InstructionsDataModel;
class TesselClient;

// Every method is optional. instructionsDidStart answers whether it is
// there: without it nothing of a list happens.
class InstructionsDelegate {
 public:
  virtual ~InstructionsDelegate() = default;
  virtual bool instructionsDidStart(const std::string&) { return false; }
  virtual void instructionsDidStartLogout(const std::string&) {}
  virtual void instructionsDidFinishLogout(const std::string&) {}
  virtual void instructionsDidStartDataErase(const std::string&) {}
  virtual void instructionsDidFinishDataErase(const std::string&) {}
  virtual void instructionsDidStartMessageTip(const std::string&) {}
  virtual void instructionsDidFinishMessageTip(const std::string&) {}
  virtual void instructionsMessageAlert(const std::string&) {}
  virtual void instructionsDidFinish() {}
};

class InstructionsService : public std::enable_shared_from_this<InstructionsService> {
 public:
  static std::shared_ptr<InstructionsService> init();

  void run();
  void instructionsDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  void start(const std::shared_ptr<InstructionsDataModel>& list);
  void startInstructions(const std::shared_ptr<InstructionsDataModel>& list);

  void startLogoutInstruction(const std::string& text);
  void finishLogoutInstruction(const std::string& text);
  void startDataEraseInstruction(const std::string& text);
  void finishDataEraseInstruction(const std::string& text);
  void startMessageTipInstruction(const std::string& text);
  void finishMessageTipInstruction(const std::string& text);
  void messageAlertInstruction(const std::string& text);
  void finishInstructions();
  // Empties the documents folder, the settings and the configuration, and
  // removes the stored user record and the account's stored secrets.
  void deleteAllFiles();

  std::shared_ptr<InstructionsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<InstructionsDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TesselClient>& clientCloud() const { return clientCloud_; }

 private:
  void after(double delay, const char* step, std::function<void(InstructionsService&)> fn);

  std::shared_ptr<TesselClient> clientCloud_;
  std::weak_ptr<InstructionsDelegate> delegate_;
};
