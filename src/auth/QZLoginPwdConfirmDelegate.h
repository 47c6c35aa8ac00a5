#pragma once
// Told once, by the last step of a phone flow, that the flow succeeded. The
// steps hand it on from one to the next; the one that opened the flow
// (the sign-in screen, the conversation list) hears it.
class QZLoginPwdConfirmDelegate {
 public:
  virtual ~QZLoginPwdConfirmDelegate() = default;
  virtual void authViewConfirmPwd() = 0;
};
