#pragma once
// StageTheme: the colours of the stage it sits on (its file's "theme"), for whatever
// draws the sky and the water. While its stage is active it gives the main camera the
// stage's sky.
#include "content/StageData.h"
#include "platform/Component.h"

namespace velto::content {

class StageTheme final : public Component {
 public:
  StageColors colors;

  void OnEnable() override;
};

}  // namespace velto::content
