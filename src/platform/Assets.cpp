#include "platform/Assets.h"

namespace velto {

void AssetStore::Register(const std::string& path, TemplatePtr tpl) { templates_[path] = std::move(tpl); }

void AssetStore::RegisterProvider(const std::string& prefix, Provider provider) {
  providers_.emplace_back(prefix, std::move(provider));
}

TemplatePtr AssetStore::Load(const std::string& path) const {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  const std::pair<std::string, Provider>* best = nullptr;
  for (const auto& entry : providers_)
    if (path.starts_with(entry.first) && (!best || entry.first.size() > best->first.size())) best = &entry;
  return best ? best->second(path.substr(best->first.size())) : nullptr;
}

std::shared_ptr<AssetRequest> AssetStore::LoadAsync(const std::string& path) {
  auto request = std::make_shared<AssetRequest>();
  request->path = path;
  pending_.push_back(request);
  return request;
}

void AssetStore::CompletePending() {
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& request : batch) {
    request->asset = Load(request->path);
    request->Complete();
  }
}

}  // namespace velto
