#pragma once
// The store's in-app review flow: request the review information, then launch the flow
// with it. LocalInAppReview answers at once on the next frame and records the launches;
// it never reports an error unless told to (failRequests), which tests use.
#include <functional>

#include "platform/Component.h"

namespace velto {

struct ReviewInfo {
  int id = 0;
};

class InAppReviewService : public Component {
 public:
  // The callback gets the information and whether the request failed.
  using RequestDone = std::function<void(const ReviewInfo& info, bool error)>;
  virtual void RequestReviewFlow(RequestDone done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class LocalInAppReview final : public InAppReviewService {
 public:
  bool failRequests = false;

  void RequestReviewFlow(RequestDone done) override;
  void LaunchReviewFlow(const ReviewInfo& info) override;
  void Update() override;

  int requestCount() const { return requests_; }
  int launchCount() const { return launches_; }

 private:
  RequestDone pending_;
  int requests_ = 0;
  int launches_ = 0;
};

}  // namespace velto
