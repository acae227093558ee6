/*
 * Holds one review callback and answers it from Update, so a second request before then replaces
 * the first.
 */
#include "platform/services/InAppReview.h"

#include "platform/Log.h"

namespace velto {

void LocalInAppReview::RequestReviewFlow(RequestDone done) {
  ++requests_;
  pending_ = std::move(done);
}

void LocalInAppReview::Update() {
  if (!pending_) return;
  auto done = std::move(pending_);
  // Cleared before the call, so that the callback may file a new request.
  pending_ = nullptr;
  done(ReviewInfo{requests_}, failRequests);
}

void LocalInAppReview::LaunchReviewFlow(const ReviewInfo& info) {
  ++launches_;
  log::Info("In-app review: the store's review prompt would open here (request " + std::to_string(info.id) + ")");
}

}  // namespace velto
