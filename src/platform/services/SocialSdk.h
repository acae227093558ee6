#pragma once
// The social SDK: initialise, report app activation, and a notification when it hides or
// shows the game (its own dialogs). LocalSocialSdk initialises at once and records the
// activations; it hides the game only when told to (SetGameShown), which tests use.
#include <functional>

#include "platform/Component.h"

namespace velto {

class SocialSdkService : public Component {
 public:
  using HideNotification = std::function<void(bool isGameShown)>;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete, HideNotification onHideUnity) = 0;
  virtual void ActivateApp() = 0;
};

class LocalSocialSdk final : public SocialSdkService {
 public:
  bool failInit = false;  // stays uninitialised, as an SDK without its app identity does

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete, HideNotification onHideUnity) override;
  void ActivateApp() override { ++activations_; }
  void SetGameShown(bool shown);

  int activationCount() const { return activations_; }

 private:
  HideNotification onHide_;
  bool initialized_ = false;
  int activations_ = 0;
};

}  // namespace velto
