#pragma once
// AssetStore: resource paths ("Prefabs/UI/Win", "Prefabs/Stages/Stage12") to templates.
// Rules: a path is served by an exact registration or by the longest registered prefix
// provider (which builds the asset from the rest of the path, e.g. a stage number).
// Synchronous loads answer at once; an asynchronous load completes on a later physics
// step (the application completes pending loads after each step). A path with no asset
// gives null; the store logs nothing, callers decide.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Template.h"

namespace velto {

class AssetRequest final : public AsyncOperation {
 public:
  std::string path;
  TemplatePtr asset;  // null when nothing lives at the path
};

class AssetStore {
 public:
  using Provider = std::function<TemplatePtr(const std::string& rest)>;

  void Register(const std::string& path, TemplatePtr tpl);
  void RegisterProvider(const std::string& prefix, Provider provider);

  TemplatePtr Load(const std::string& path) const;
  std::shared_ptr<AssetRequest> LoadAsync(const std::string& path);
  // Completes the loads requested before this call.
  void CompletePending();

 private:
  std::map<std::string, TemplatePtr> templates_;
  std::vector<std::pair<std::string, Provider>> providers_;
  std::vector<std::shared_ptr<AssetRequest>> pending_;
};

}  // namespace velto
