/*
 * Sets normalsTexture on the Camera beside this component while it is enabled and clears it when
 * disabled; with no Camera there, enabling only logs a warning.
 */
#include "content/NormalsReplacementShader.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"

namespace velto {

void NormalsReplacementShader::OnEnable() {
  if (auto* camera = gameObject().GetComponent<Camera>())
    camera->normalsTexture = true;
  else
    log::Warning("NormalsReplacementShader on '" + gameObject().name + "' has no Camera beside it");
}

void NormalsReplacementShader::OnDisable() {
  if (auto* camera = gameObject().GetComponent<Camera>()) camera->normalsTexture = false;
}

}  // namespace velto
