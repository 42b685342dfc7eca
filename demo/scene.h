// The static scene: walls, ground, and the panel with dial face, gauge box
// and key legend. Drawn once.
#pragma once

namespace demo {

void DrawScene();

}  // namespace demo
