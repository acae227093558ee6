/*
 * Maps resource paths to templates and audio clips through two tables that share one lookup.
 * Asynchronous requests only queue up; CompletePending later answers them with the same lookup as
 * the synchronous loads.
 */
#include "platform/Assets.h"

namespace velto {

template <typename Asset>
Asset AssetStore::Table<Asset>::Find(const std::string& path) const {
  // An exact entry ends the search even when it holds null.
  if (auto it = exact.find(path); it != exact.end()) return it->second;
  const std::pair<std::string, std::function<Asset(const std::string&)>>* best = nullptr;
  for (const auto& entry : providers)
    if (path.starts_with(entry.first) && (!best || entry.first.size() > best->first.size())) best = &entry;
  return best ? best->second(path.substr(best->first.size())) : nullptr;
}

void AssetStore::Register(const std::string& path, TemplatePtr tpl) { templates_.exact[path] = std::move(tpl); }

void AssetStore::RegisterProvider(const std::string& prefix, Provider provider) {
  templates_.providers.emplace_back(prefix, std::move(provider));
}

void AssetStore::RegisterClip(const std::string& path, AudioClipPtr clip) { clips_.exact[path] = std::move(clip); }

void AssetStore::RegisterClipProvider(const std::string& prefix, ClipProvider provider) {
  clips_.providers.emplace_back(prefix, std::move(provider));
}

TemplatePtr AssetStore::Load(const std::string& path) const { return templates_.Find(path); }

AudioClipPtr AssetStore::LoadClip(const std::string& path) const { return clips_.Find(path); }

std::shared_ptr<AssetRequest> AssetStore::LoadAsync(const std::string& path) {
  auto request = std::make_shared<AssetRequest>();
  request->path = path;
  pending_.push_back(request);
  return request;
}

std::shared_ptr<AudioRequest> AssetStore::LoadClipAsync(const std::string& path) {
  auto request = std::make_shared<AudioRequest>();
  request->path = path;
  pendingClips_.push_back(request);
  return request;
}

void AssetStore::CompletePending() {
  // Taking the queue first keeps this loop valid if completing a request queues another template
  // load, which then waits for the next call.
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& request : batch) {
    // The result is stored before Complete(), so whoever sees the request done can read it; a null
    // result completes too.
    request->asset = Load(request->path);
    request->Complete();
  }
  auto clips = std::move(pendingClips_);
  pendingClips_.clear();
  for (auto& request : clips) {
    request->clip = LoadClip(request->path);
    request->Complete();
  }
}

}  // namespace velto
