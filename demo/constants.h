// The demo's constants: look, layout and pace of the scene.
#pragma once

#include <cstdint>

#include "tesselo.h"

namespace demo {

inline constexpr char TitleText[] = "Ravex Tesselo using example (press Esc to exit)";
inline constexpr TesseloColor SkyColor = 0x800000;  // dark blue

// Colours as 0x00BBGGRR.
inline constexpr TesseloColor Black = 0x000000;
inline constexpr TesseloColor White = 0xFFFFFF;
inline constexpr TesseloColor Silver = 0xC0C0C0;
inline constexpr TesseloColor Grey = 0x808080;
inline constexpr TesseloColor Yellow = 0x00FFFF;
inline constexpr TesseloColor Green = 0x00FF00;
inline constexpr TesseloColor DarkGreen = 0x008000;
inline constexpr TesseloColor DeepGreen = 0x005000;
inline constexpr TesseloColor Red = 0x0000FF;
inline constexpr TesseloColor DarkRed = 0x000080;

inline constexpr int16_t LauncherStep = 5;
inline constexpr int16_t LauncherWidth = 55;
inline constexpr int16_t MissileMountX = 40;
inline constexpr int16_t MissileMountY = -20;
inline constexpr int16_t FieldLeft = 50;
inline constexpr int16_t FieldRight = 300;
inline constexpr int16_t GroundY = 300;
inline constexpr int16_t MissileSpeed = 8;
inline constexpr int16_t MissileWidth = 7;
inline constexpr int16_t MissileHeight = 30;
inline constexpr double FadeStep = 0.07;
inline constexpr int16_t TargetWidth = 40;
inline constexpr int16_t TargetHeight = 10;
inline constexpr int16_t BurstFrames = 20;
inline constexpr int16_t WheelSize = 15;
inline constexpr int16_t SecondWheelX = 39;
inline constexpr int16_t CabinWidth = 35;
inline constexpr int16_t CabinRise = 10;
inline constexpr int16_t BodyHeight = 20;
inline constexpr int16_t PanelLeft = 370;
inline constexpr int16_t PanelTop = 130;
inline constexpr int16_t PanelRight = 570;
inline constexpr int16_t PanelBottom = 350;
inline constexpr int16_t DialX = 500;
inline constexpr int16_t DialY = 280;
inline constexpr int16_t DialRadius = 50;
inline constexpr int16_t GaugeLeft = 389;
inline constexpr int16_t GaugeTop = 229;
inline constexpr int16_t GaugeRight = 432;
inline constexpr int16_t GaugeBottom = 333;

// The key legend, in code page 1251 with the terminating zero.
// "Доступные клавиши:"
inline constexpr char LegendKeys[] =
    "\xC4\xEE\xF1\xF2\xF3\xEF\xED\xFB\xE5 \xEA\xEB\xE0\xE2\xE8\xF8\xE8:";
// "- стрелка влево ('S')"
inline constexpr char LegendLeft[] = "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xEB\xE5\xE2\xEE ('S')";
// "- стрелка вправо ('F')"
inline constexpr char LegendRight[] =
    "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xEF\xF0\xE0\xE2\xEE ('F')";
// "- стрелка вверх (Space)"
inline constexpr char LegendFire[] = "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xE2\xE5\xF0\xF5 (Space)";
// "Ёж в Йорке": measured for the line spacing, never drawn.
inline constexpr char LegendSample[] = "\xA8\xE6 \xE2 \xC9\xEE\xF0\xEA\xE5";

// floor(value * 0.5), the demo's way of halving.
int32_t Half(int32_t value);

}  // namespace demo
