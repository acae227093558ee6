#pragma once
// The push-messaging service: notifications that a registration token arrived and that a
// message arrived. A desktop has no push service, so LocalPushMessaging never receives
// anything by itself; Receive* hand it a token or a message as a phone's service would
// (tests and tools use them). Handlers set later replace earlier ones.
#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"

namespace velto {

struct PushMessage {
  std::string from;  // the sender
  std::map<std::string, std::string> data;
};

class PushMessagingService : public Component {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage& message)>;

  virtual void OnTokenReceived(TokenHandler handler) = 0;
  virtual void OnMessageReceived(MessageHandler handler) = 0;
};

class LocalPushMessaging final : public PushMessagingService {
 public:
  void OnTokenReceived(TokenHandler handler) override { onToken_ = std::move(handler); }
  void OnMessageReceived(MessageHandler handler) override { onMessage_ = std::move(handler); }

  void ReceiveToken(const std::string& token) {
    if (onToken_) onToken_(token);
  }
  void ReceiveMessage(const PushMessage& message) {
    if (onMessage_) onMessage_(message);
  }

 private:
  TokenHandler onToken_;
  MessageHandler onMessage_;
};

}  // namespace velto
