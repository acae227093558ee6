/*
 * Switches depth capture on the Camera of the same object on and off together with this component;
 * without a Camera, enabling logs a warning and disabling does nothing.
 */
#include "content/CameraDepthTextureMode.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"

namespace velto {

void CameraDepthTextureMode::OnEnable() {
  if (auto* camera = gameObject().GetComponent<Camera>())
    camera->depthTexture = true;
  else
    log::Warning("CameraDepthTextureMode on '" + gameObject().name + "' has no Camera beside it");
}

void CameraDepthTextureMode::OnDisable() {
  if (auto* camera = gameObject().GetComponent<Camera>()) camera->depthTexture = false;
}

}  // namespace velto
