// The demo's body pieces besides RunDemo (declared by the library).
#pragma once

#include <cstdint>

namespace demo {

// Launches a new target in about one frame of 25.
void TrySpawnTarget();
// The character's byte read as unsigned: 0 to 255.
int32_t CharCode(char ch);

}  // namespace demo
