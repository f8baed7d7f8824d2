// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/controls.h"

#include <QAccessible>
#include <QPaintEngine>
#include <QPainter>

#include "window/pictures.h"

namespace quelt::window {

// Each ring is four one-pixel fills, and the order matters only at the corners, where a later fill
// covers an earlier one.
void PaintSunkenEdge(QPainter& painter, const QRect& outer) {
  const QColor shadow(128, 128, 128);
  const QColor darkShadow(64, 64, 64);
  const QColor highlight(255, 255, 255);
  const QColor light(212, 208, 200);
  const int l = outer.left();
  const int t = outer.top();
  const int w = outer.width();
  const int h = outer.height();
  // Outer ring, then inner ring; the top and left lines are drawn last at the corners they share.
  painter.fillRect(l, t + h - 1, w, 1, highlight);
  painter.fillRect(l + w - 1, t, 1, h, highlight);
  // One pixel short, so the top-right corner keeps the white of the right line: at a width of 352
  // this covers x 0 to 350 and leaves 351.
  painter.fillRect(l, t, w - 1, 1, shadow);
  painter.fillRect(l, t, 1, h - 1, shadow);
  painter.fillRect(l + 1, t + h - 2, w - 2, 1, light);
  painter.fillRect(l + w - 2, t + 1, 1, h - 2, light);
  // The same cut one pixel further in: at a width of 352 this covers x 1 to 349, and 350 stays
  // light.
  painter.fillRect(l + 1, t + 1, w - 3, 1, darkShadow);
  painter.fillRect(l + 1, t + 1, 1, h - 3, darkShadow);
}

namespace {

// A new QFont starts from the application's font, so italic and underline are switched off
// explicitly.
QFont BoldFont(const QStringList& families, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setBold(true);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

}  // namespace

QFont SansFont(int pixelSize) {
  return BoldFont({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")}, pixelSize);
}

QFont InformalFont(int pixelSize) {
  return BoldFont({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")}, pixelSize);
}

void AnnounceTextChange(QWidget* control) {
  if (!control->accessibleName().isEmpty()) return;
  QAccessibleEvent changed(control, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

PlainLabel::PlainLabel(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  // Presses fall through to the board beneath, so a stick under a label can still be taken.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlainLabel::setText(const QString& text) {
  // The window sets both scores on every state change; an equal text causes no repaint and no
  // announcement.
  if (text == text_) return;
  text_ = text;
  update();
  // Must follow the assignment to text_, since a screen reader may read the new name at once.
  AnnounceTextChange(this);
}

void PlainLabel::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void PlainLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void PlainLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!painter.isActive()) return;  // no paint engine: nothing to draw on
  painter.setFont(font());
  painter.setPen(colour_);
  painter.drawText(rect(), static_cast<int>(alignment_ | Qt::AlignTop | Qt::TextSingleLine), text_);
}

// Asks the engine's device because painter.device() is the widget itself during a paint event,
// even when it is rendered into an image. Without an engine or device the ratio is 1.
qreal PixelRatioOf(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
  return device != nullptr ? device->devicePixelRatioF() : 1.0;
}

ImageBox::ImageBox(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageBox::setPicture(const Picture& picture) {
  picture_ = &picture;
  update();
}

void ImageBox::paintEvent(QPaintEvent* /*event*/) {
  // Nothing is painted until setPicture has been called.
  if (picture_ == nullptr) return;
  QPainter painter(this);
  if (!painter.isActive()) return;  // no paint engine: nothing to draw on
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(0, 0, picture_->ForRatio(PixelRatioOf(painter)));
}

}  // namespace quelt::window
