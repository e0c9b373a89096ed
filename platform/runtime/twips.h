#pragma once
// Geometry in twips converts at 15 twips per pixel, horizontally and vertically.
namespace platform {

inline constexpr int kTwipsPerPixel = 15;

} // namespace platform
