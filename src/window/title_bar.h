// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window's own title bar, for desktops whose compositor draws none (Wayland compositors
// without server-side decorations). The toolkit's stand-in there always offers maximise and
// resizing edges, which a window of one fixed size cannot honour; this one is drawn by the
// widget style from the window's title, icon and flags, with minimise and close only: a press on
// a button works it on release, a press anywhere else moves the window, and it has no edges.
#pragma once

#include <QStyle>
#include <QWidget>

class QStyleOptionTitleBar;

namespace quelt::window {

class TitleBar : public QWidget {
  Q_OBJECT

 public:
  // What it shows: the window's icon and title, minimise and close (the style draws close only
  // beside the window menu's icon).
  static constexpr Qt::WindowFlags kButtons = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowMinimizeButtonHint |
                                              Qt::WindowCloseButtonHint;

  // A title bar for `window`, across its top, as tall as the style draws title bars.
  explicit TitleBar(QWidget* window);
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QStyleOptionTitleBar Option() const;
  QWidget* window_;
  QStyle::SubControl pressed_ = QStyle::SC_None;
};

}  // namespace quelt::window
