// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Small windowless controls drawn on their container's surface: the board's text labels and the
// picture boxes, plus the 2-pixel sunken edge shared by the board and the help panel.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

namespace quelt::window {

class Picture;

// Width of the sunken edge around the board and the help panel.
inline constexpr int kSunkenEdge = 2;

// Draws a 2-pixel sunken edge just inside `outer`: grey and dark grey along the top and the
// left, white and light grey along the bottom and the right, as a hollow in the window.
void PaintSunkenEdge(QPainter& painter, const QRect& outer);

// The device pixels per window pixel of what a painter paints on: the screen's, or an image's
// when a control is rendered into one. Pictures are chosen for it when they are painted, so a
// window moved to a screen of another density is drawn sharp there.
qreal PixelRatioOf(const QPainter& painter);

// Tells a screen reader that `control`'s text, which it reads as the control's name, has changed,
// as Qt tells it of a QLabel's new text; a control with a name of its own keeps that name.
void AnnounceTextChange(QWidget* control);

// Bold faces at fixed pixel sizes, so the layout is the same whatever the screen's logical
// DPI. The named faces come first; where they are not installed, the nearest free ones.
QFont SansFont(int pixelSize);      // 11 px (8.25 pt) and 13 px (9.75 pt)
QFont InformalFont(int pixelSize);  // 16 px (12 pt)

// A one-line text label with a transparent background. It paints its text itself in its own
// colour, enabled or not: the board is disabled between moves and in Set-up, and a QLabel
// would then grey its text, where the board's labels must stay pure blue. A screen reader reads
// it as a label whose name is its text, and hears when the text changes.
class PlainLabel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  PlainLabel(const QString& name, QWidget* parent);

  QString text() const { return text_; }
  void setText(const QString& text);
  void setColour(const QColor& colour);
  void setAlignment(Qt::Alignment alignment);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor colour_ = Qt::black;
  Qt::Alignment alignment_ = Qt::AlignLeft;
};

// An image box: a picture at its natural size from the top-left corner; its transparent parts
// show what lies beneath. Presses go through to the container. A screen reader reads it as a
// graphic with its accessible name.
class ImageBox : public QWidget {
  Q_OBJECT

 public:
  ImageBox(const QString& name, QWidget* parent);

  // The picture must outlive the box; it is drawn at the screen's current pixel density.
  void setPicture(const Picture& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Picture* picture_ = nullptr;
};

}  // namespace quelt::window
