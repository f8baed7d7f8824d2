// The game's built-in pictures, compiled in as Qt resources under :/pictures/.
#pragma once

#include <QPixmap>
#include <QString>

namespace quelt::ui {

// Loads a picture such as "paper.jpg" at its natural size. When the screen's device pixel
// ratio is above 1 the double-size drawing ("paper@2x.jpg") is loaded instead and marked with
// a ratio of 2, so it still covers the same number of window pixels but stays sharp.
// A missing picture is a build fault and stops the program.
QPixmap LoadPicture(const QString& name, qreal devicePixelRatio);

// The picture's resource path, ":/pictures/" + name.
QString PicturePath(const QString& name);

}  // namespace quelt::ui
