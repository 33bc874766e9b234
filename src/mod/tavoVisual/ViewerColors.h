// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the viewers and of the question diagrams.
#include <QColor>

namespace ViewerColors {
// A picked option, a filled drop box.
inline QColor Selected() {
  return QColor(0x99, 0xCC, 0xFF);
}
inline QColor EmptyBox() {
  return QColor(0xA0, 0xA0, 0xA4);
}
// The drop box under a dragged item.
inline QColor BoxUnderItem() {
  return QColor(0xB3, 0xFF, 0x80);
}
inline QColor ChoiceArea() {
  return QColor(0xE8, 0xE8, 0xE8);
}
inline QColor ItemArea() {
  return QColor(0xC0, 0xC0, 0xC0);
}
// The item the keyboard has selected, and the item it carries.
inline QColor KeyboardItem() {
  return QColor(0xFF, 0xF2, 0xA8);
}
inline QColor CarriedItem() {
  return QColor(0xFF, 0xC8, 0x70);
}
} // namespace ViewerColors
