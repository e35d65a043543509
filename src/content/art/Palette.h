/*
 * Compile-time colour constants that the painters read as palette::kCyan and the like, so changing
 * one recolours each picture that uses it. Being inline constexpr, they share one definition
 * across including files and are ready before any run-time initialisation.
 */
#pragma once
// The one palette every picture draws from: neon accents on deep blue.

#include "content/Rgba.h"

namespace zaz::content::palette {

inline constexpr Rgba kBoard = Rgba::Hex(0x0B0F1A);
inline constexpr Rgba kInk = Rgba::Hex(0x060912);
inline constexpr Rgba kPanel = Rgba::Hex(0x0E1628);
inline constexpr Rgba kSteel = Rgba::Hex(0x2A3350);
inline constexpr Rgba kWhite = Rgba::Hex(0xFFFFFF);

inline constexpr Rgba kCyan = Rgba::Hex(0x2BE6FF);
inline constexpr Rgba kCyanDeep = Rgba::Hex(0x0A86B8);
inline constexpr Rgba kMagenta = Rgba::Hex(0xFF3DCB);
inline constexpr Rgba kMagentaDeep = Rgba::Hex(0x8E1A86);
inline constexpr Rgba kLime = Rgba::Hex(0xA6FF3D);
inline constexpr Rgba kLimeDeep = Rgba::Hex(0x3F9A12);
inline constexpr Rgba kViolet = Rgba::Hex(0x8A6BFF);
inline constexpr Rgba kOrange = Rgba::Hex(0xFF8A2B);
inline constexpr Rgba kRed = Rgba::Hex(0xFF2E4D);
inline constexpr Rgba kLaser = Rgba::Hex(0xFF2D6F);
inline constexpr Rgba kGold = Rgba::Hex(0xFFD23F);
// Outermost stop of the coin's radial gradient, with kGold in the middle.
inline constexpr Rgba kGoldDeep = Rgba::Hex(0xC07C0A);

}  // namespace zaz::content::palette
