#pragma once
// An overlay that stays from its first scene to the end of the run: while any scene load is
// under way it draws the loading picture in the top-left quarter of the screen, over
// everything else.

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/render/Texture.hpp"

class LoadingScreen : public Script {
 public:
  bool loading = true;                      // A scene load is under way.
  std::shared_ptr<Texture> loadingTexture;  // Drawn while loading.

  void creationStep() override;
  void frameStep() override;
  void guiPass() override;
};
