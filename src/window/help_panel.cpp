// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/help_panel.h"

#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <cmath>

#include "window/control_names.h"
#include "window/controls.h"
#include "window/pictures.h"

namespace quelt::window {

namespace {

// The help text: three paragraphs joined by carriage returns (character 13).
const char* const kWelcomeText =
    "  Welcome to Quelt, game programmed by Zemvarik in 2004. Your goal is to get more fields "
    "than your  opponent (computer or human).";
const char* const kRuleText =
    "If you click on green stick it becomes black. If you surround a field by the non green "
    "sticks it becomes yours and you have one more turn.";
const char* const kClosingText = "  Good luck. Have a fun.";

QString HelpText() {
  return QString::fromLatin1(kWelcomeText) + QChar(13) + QString::fromLatin1(kRuleText) +
         QChar(13) + QString::fromLatin1(kClosingText);
}

}  // namespace

HelpLabel::HelpLabel(QWidget* parent) : QWidget(parent) {
  setObjectName(QLatin1String(names::kHelpText));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HelpLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
  AnnounceTextChange(this);
}

void HelpLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!painter.isActive()) return;  // no paint engine: nothing to draw on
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
  setObjectName(QLatin1String(names::kHelpPanel));
  setAccessibleName(QStringLiteral("Help"));
  setGeometry(10, 10, kWidth, kHeight);
  hide();

  logo_ = new ImageBox(QLatin1String(names::kLogo), this);
  logo_->setPicture(logo);
  logo_->setAccessibleName(QStringLiteral("Quelt"));
  logo_->setGeometry(QRect(QPoint(kSunkenEdge + 32, kSunkenEdge + 16), QSize(74, 34)));

  // The text and the button are placed in points from the inner area.
  helpText_ = new HelpLabel(this);
  helpText_->setFont(SansFont(11));
  helpText_->setGeometry(
      QRect(PointsToWidget(10, 80), QSize(PointsToPixels(220), PointsToPixels(165))));
  helpText_->setText(HelpText());

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QLatin1String(names::kHelpOkButton));
  okButton_->setFont(InformalFont(16));
  okButton_->setAutoDefault(false);
  okButton_->setDefault(false);
  okButton_->setGeometry(QRect(PointsToWidget(180, 205), QSize(57, 23)));
}

QPoint HelpPanel::PointsToWidget(int xPoints, int yPoints) {
  return QPoint(kSunkenEdge + PointsToPixels(xPoints), kSunkenEdge + PointsToPixels(yPoints));
}

int HelpPanel::PointsToPixels(int points) {
  return static_cast<int>(std::lround(points * 4.0 / 3.0));
}

void HelpPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!painter.isActive()) return;  // no paint engine: nothing to draw on
  PaintSunkenEdge(painter, rect());
  const QRect inner = rect().adjusted(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge);
  painter.setClipRect(inner);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(inner.topLeft(), wood_.ForRatio(PixelRatioOf(painter)));
}

}  // namespace quelt::window
