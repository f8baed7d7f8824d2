// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's pictures. Each function draws one picture at `scale` times its base size
// (1 for the normal files, 2 for the @2x ones used on HiDPI screens).
#pragma once

#include <QImage>

namespace pictures {

enum class TokenColor { kBlue, kYellow };

QImage MakeToken(TokenColor color, int scale);  // 20 x 20 disc, binary alpha
QImage MakePaper(int scale);                    // 350 x 350 board background
QImage MakeWood(int scale);                     // 325 x 325 help panel background
QImage MakeLogo(int scale);                     // 74 x 34 word mark, binary alpha
QImage MakeIcon(int scale);                     // 32 x 32 light bulb, binary alpha
QImage MakeSmoothIcon(int size);  // the bulb with smooth edges, `size` a multiple of 8
// The bulb in crisp pixels at 16 or 24 pixels, with one-pixel lines.
QImage MakeSmallIcon(int size);
QImage MakeCursor(int scale);  // 32 x 32 pointing hand, tip at (0, 0)

// Pixels of the token disc left transparent at scale 1: 17 in each corner.
inline constexpr int kTokenTransparentPixels = 68;

}  // namespace pictures
