// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The menu bar's look, from the desktop's style, with its bottom line kept on the bar's last
// screen pixels at every pixel density.
#pragma once

#include <QProxyStyle>

namespace quelt::window {

class MenuBarStyle : public QProxyStyle {
 public:
  // The style draws the bar's bottom line one window pixel wide, centred on the bar's last row
  // of window pixels. On a screen of more than one pixel to the window pixel that leaves the
  // last half row in the bar's background, a light seam between the line and the board. The
  // bar is drawn half a window pixel lower there, so the line ends where the bar does.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace quelt::window
