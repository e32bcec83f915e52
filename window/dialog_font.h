// The window's dialog font. The layout was drawn for a narrow dialog font
// of 8 points; with a wider face the same texts would be cut off, so the
// font shrinks by half points (down to 6) until every text fits its room.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace sorvane {

struct TextRoom {
  QString text;
  int width;  // pixels available on one line
};

// `base` at the largest of 8, 7.5, .., 6 points at which every text of
// `rooms` fits; 6 points when none does.
QFont FitDialogFont(QFont base, const std::vector<TextRoom>& rooms);

}  // namespace sorvane
