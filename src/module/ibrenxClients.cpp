/*
 * Creates the sign-in bridge once and hands it the current name dictionary just before each
 * sign-in is started.
 */
#include "module/ibrenxClients.h"

#include "module/iBrenxLogin.h"

std::shared_ptr<ibrenxClients> ibrenxClients::init() {
  auto clients = std::make_shared<ibrenxClients>();
  clients->login_ = iBrenxLogin::init();
  return clients;
}

void ibrenxClients::loginWithUserName(const std::string& name) {
  login_->setNameDic(nameDic_);
  login_->loginwithUsername(name);
}
