// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window's own title bar, for Wayland compositors that draw none. The toolkit's stand-in
// there always offers maximise and resizing edges, which a window of one fixed size cannot
// honour. This bar looks like that stand-in, as every other program of the toolkit shows it on
// such a desktop: 30 pixels high, flat in the window colour, the icon on the left, the title in
// the middle and thin glyphs for the buttons, all in the window text colour while the window is
// active and greyed while it is not. It offers minimise and close only, each as a button that
// lights under the pointer and darkens while pressed. A press anywhere else moves the window, a
// right-click opens the window menu (Minimise, Move, Close; Move moves the window while the
// button pressed on it is held), and screen readers read the bar as the window's title bar with
// its two buttons to press.
#pragma once

#include <QAbstractButton>
#include <QWidget>

class QAction;
class QMenu;

namespace quelt::window {

class TitleBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 30;

  // A title bar for `window`, across its top.
  explicit TitleBar(QWidget* window);
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void PlaceButtons();
  void Move();

  QWidget* window_;
  QAbstractButton* minimise_;
  QAbstractButton* close_;
  QMenu* menu_;
  QAction* move_ = nullptr;
};

// One of the title bar's buttons: its glyph, over a rounded shade while the pointer is on it or
// it is held down.
class TitleBarButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Glyph { kMinimise, kClose };
  static constexpr int kSize = 18;

  TitleBarButton(Glyph glyph, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Glyph glyph_;
};

}  // namespace quelt::window
