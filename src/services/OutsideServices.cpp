/*
 * Builds one hidden holder object that carries the service components, hands their pointers to the
 * ads manager, and later lets command-line flags override the installed values. Install must run
 * first: ApplyFlags finds the holder again by name, and without it only the offline flag has an
 * effect.
 */
#include "services/OutsideServices.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/InAppReview.h"
#include "platform/services/LocalAdMediation.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/SocialSdk.h"
#include "services/AdsManager.h"

namespace velto {

namespace {
std::string RemoteConfigCachePath() {
  // An empty data folder gives an empty path, not a slash plus the file name, which would point at
  // the file system root.
  const std::string& dataDir = Application::Current().config().dataDir;
  return dataDir.empty() ? std::string() : dataDir + "/" + HttpRemoteConfig::kCacheFileName;
}
}  // namespace

void OutsideServices::Install(Scene& scene, AdsManager& ads, const ServiceSettings& settings, TemplatePtr videoView) {
  for (const auto& problem : settings.problems) log::Warning("Service settings: " + problem);
  GameObject& holder = scene.CreateObject(kObjectName);
  holder.hidden = true;
  auto* mediation = holder.AddComponent<LocalAdMediation>();
  mediation->settings = settings.ads;
  mediation->creative = std::move(videoView);
  ads.mediation = mediation;
  ads.inAppReview = holder.AddComponent<LocalInAppReview>();
  ads.socialSdk = holder.AddComponent<LocalSocialSdk>();
  settings.ApplyTo(ads);
  auto* remoteConfig = holder.AddComponent<HttpRemoteConfig>();
  remoteConfig->Open(settings.remoteConfig, RemoteConfigCachePath());
  // Push messaging gets a component only when there is a firebaseInit to receive it; remote config
  // is opened either way.
  if (ads.firebaseInit) {
    ads.firebaseInit->remoteConfig = remoteConfig;
    ads.firebaseInit->pushMessaging = holder.AddComponent<LocalPushMessaging>();
  }
}

void OutsideServices::ApplyFlags(Application& app, const ServiceFlags& flags) {
  GameObject* holder = app.scene().FindObject(kObjectName, true);
  auto* mediation = holder ? holder->GetComponent<LocalAdMediation>() : nullptr;
  // The flags are optionals, so an explicit 0 still overrides the installed value and only an
  // absent flag leaves it alone.
  if (mediation && flags.adsFill) mediation->settings.fillRate = *flags.adsFill;
  if (mediation && flags.adsDelay) mediation->settings.loadDelaySeconds = *flags.adsDelay;
  auto* remoteConfig = holder ? holder->GetComponent<HttpRemoteConfig>() : nullptr;
  if (remoteConfig && flags.remoteConfig) {
    // This is a copy, so only the source differs when Open runs again with the same cache path.
    RemoteConfigSettings settings = remoteConfig->settings();
    settings.source = *flags.remoteConfig;
    remoteConfig->Open(settings, RemoteConfigCachePath());
    log::Info("Remote config: read from " + remoteConfig->SourceName() + " (--remote-config)");
  }
  if (flags.offline) {
    app.device().reachability = Reachability::NotReachable;
    log::Info("Network: forced offline");
  } else if (flags.watchNetwork && holder) {
    holder->AddComponent<NetworkReachability>();
  }
}

}  // namespace velto
