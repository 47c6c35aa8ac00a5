#pragma once
// The module's door for the shell: the shell sets the name dictionary
// ({"key": the entry's arguments}) and asks for the sign-in of the account
// name; the result comes later as "loginSucess" (with that dictionary as
// its object) or as an alert. The sign-in bridge outlives this object
// while its requests run.
#include "platform/core/Value.h"

#include <memory>
#include <string>

class iBrenxLogin;

class ibrenxClients {
 public:
  static std::shared_ptr<ibrenxClients> init();

  void loginWithUserName(const std::string& name);

  const std::shared_ptr<const platform::Value>& NameDic() const { return nameDic_; }
  void setNameDic(std::shared_ptr<const platform::Value> d) { nameDic_ = std::move(d); }
  const std::shared_ptr<iBrenxLogin>& login() const { return login_; }

 private:
  std::shared_ptr<iBrenxLogin> login_;
  std::shared_ptr<const platform::Value> nameDic_;
};
