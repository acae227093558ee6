#pragma once
// AssetStore: resource paths ("Prefabs/UI/Win", "Prefabs/Stages/Stage12") to templates,
// and ("Audio/SFX/Coin") to audio clips, each kind in its own table.
// Rules: a path is served by an exact registration or by the longest registered prefix
// provider of its kind (which builds the asset from the rest of the path, e.g. a stage
// number or a clip name).
// Synchronous loads answer at once; an asynchronous load completes on a later physics
// step (the application completes pending loads after each step). A path with no asset
// gives null; the store logs nothing, callers decide.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace velto {

class AssetRequest final : public AsyncOperation {
 public:
  std::string path;
  TemplatePtr asset;  // null when nothing lives at the path
};

class AudioRequest final : public AsyncOperation {
 public:
  std::string path;
  AudioClipPtr clip;  // null when no clip lives at the path
};

class AssetStore {
 public:
  using Provider = std::function<TemplatePtr(const std::string& rest)>;
  using ClipProvider = std::function<AudioClipPtr(const std::string& rest)>;

  void Register(const std::string& path, TemplatePtr tpl);
  void RegisterProvider(const std::string& prefix, Provider provider);
  void RegisterClip(const std::string& path, AudioClipPtr clip);
  void RegisterClipProvider(const std::string& prefix, ClipProvider provider);

  TemplatePtr Load(const std::string& path) const;
  std::shared_ptr<AssetRequest> LoadAsync(const std::string& path);
  AudioClipPtr LoadClip(const std::string& path) const;
  std::shared_ptr<AudioRequest> LoadClipAsync(const std::string& path);
  // Completes the loads requested before this call.
  void CompletePending();

 private:
  template <typename Asset>
  struct Table {
    std::map<std::string, Asset> exact;
    std::vector<std::pair<std::string, std::function<Asset(const std::string&)>>> providers;
    Asset Find(const std::string& path) const;
  };

  Table<TemplatePtr> templates_;
  Table<AudioClipPtr> clips_;
  std::vector<std::shared_ptr<AssetRequest>> pending_;
  std::vector<std::shared_ptr<AudioRequest>> pendingClips_;
};

}  // namespace velto
