// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
#include "window/menu_bar_style.h"

#include <QPainter>

#include "window/controls.h"

namespace quelt::window {

namespace {

// Runs `draw` with the painter half a window pixel lower where a window pixel is more than one
// screen pixel.
template <typename Draw>
void HalfAPixelLower(QPainter* painter, Draw draw) {
  if (PixelRatioOf(*painter) <= 1.0) {
    draw();
    return;
  }
  painter->save();
  painter->translate(0, 0.5);
  draw();
  painter->restore();
}

}  // namespace

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  if (element != CE_MenuBarEmptyArea && element != CE_MenuBarItem) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  HalfAPixelLower(painter, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

void MenuBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  if (element != PE_PanelMenuBar) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  HalfAPixelLower(painter, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
}

}  // namespace quelt::window
