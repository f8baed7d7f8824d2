// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/help_panel.h"

#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <cmath>

#include "ui/controls.h"
#include "ui/pictures.h"

namespace quelt::ui {

HelpLabel::HelpLabel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Label1"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HelpLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void HelpLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WordWrap);
  qreal y = 0;
  // A carriage return starts a new line; the text between two of them is one paragraph. A
  // QLabel would show the carriage return as a space and its rich text would fold the spaces.
  // An empty paragraph still lays out one empty line, so two carriage returns leave one blank.
  for (const QString& paragraph : text_.split(QChar(13))) {
    QTextLayout layout(paragraph, font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width());
      line.setPosition(QPointF(0, y));
      y += metrics.lineSpacing();
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
  }
}

HelpPanel::HelpPanel(const Picture& wood, const Picture& logo, QWidget* parent)
    : QWidget(parent), wood_(wood) {
  setObjectName(QStringLiteral("Picture2"));

  image1_ = new ImageBox(QStringLiteral("Image1"), this);
  image1_->setPicture(logo);
  image1_->setGeometry(QRect(QPoint(kSunkenEdge + 32, kSunkenEdge + 16), QSize(74, 34)));

  label1_ = new HelpLabel(this);
  label1_->setFont(SansFont(11));

  command1_ = new QPushButton(QStringLiteral("OK"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setFont(InformalFont(16));
  command1_->setAutoDefault(false);
  command1_->setDefault(false);
}

QPoint HelpPanel::PointsToWidget(int xPoints, int yPoints) {
  return QPoint(kSunkenEdge + PointsToPixels(xPoints), kSunkenEdge + PointsToPixels(yPoints));
}

int HelpPanel::PointsToPixels(int points) {
  return static_cast<int>(std::lround(points * 4.0 / 3.0));
}

void HelpPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintSunkenEdge(painter, rect());
  const QRect inner = rect().adjusted(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge);
  painter.setClipRect(inner);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(inner.topLeft(), wood_.ForRatio(PixelRatioOf(painter)));
}

}  // namespace quelt::ui
