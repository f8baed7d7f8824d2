// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The help panel: the wood background with the logo, the help text and the OK button.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace quelt::window {

class ImageBox;
class Picture;

// The help text label. Its text is the game's help text as it stands, with a carriage return
// (character 13) between paragraphs; it shows each paragraph on a new line, word-wrapped to its
// width, with every space kept, so the leading two spaces indent the first and last paragraphs.
// A screen reader reads it as a label with the whole text, a line break between paragraphs.
class HelpLabel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  explicit HelpLabel(QWidget* parent);

  QString text() const { return text_; }
  void setText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

class HelpPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 328;
  static constexpr int kHeight = 326;

  // The panel, laid out with its text, at (10, 10) in the window's client area, hidden. The
  // pictures must outlive the panel.
  HelpPanel(const Picture& wood, const Picture& logo, QWidget* parent);

  QPushButton* okButton() const { return okButton_; }

  // The panel measures its controls in points, 4/3 of a pixel, from its inner area.
  static QPoint PointsToWidget(int xPoints, int yPoints);
  static int PointsToPixels(int points);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Picture& wood_;
  ImageBox* logo_;
  HelpLabel* helpText_;
  QPushButton* okButton_;
};

}  // namespace quelt::window
