#include "mod/tavoBaseEditors/TestEditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

const QColor kOutline(0x3c, 0x3c, 0x3c);
const QColor kBlue(0x3b, 0x6e, 0xa5);
const QColor kRed(0xc0, 0x39, 0x2b);
const QColor kGreen(0x3a, 0x8a, 0x3a);
const QColor kFolder(0xe8, 0xc0, 0x5a);
const QColor kFolderDark(0x9a, 0x74, 0x20);

using TDrawing = std::function<void(QPainter&)>;

// Every drawing is made on a 16 x 16 grid.
QPixmap Render(const TDrawing& draw, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 16.0, size / 16.0);
  draw(painter);
  return pixmap;
}

QIcon Make(const TDrawing& draw, const TDrawing& selected = {}) {
  QIcon icon;
  for (int size : {16, 32}) {
    icon.addPixmap(Render(draw, size), QIcon::Normal);
    if (selected)
      icon.addPixmap(Render(selected, size), QIcon::Selected);
  }
  return icon;
}

void Folder(QPainter& p, bool open) {
  p.setPen(QPen(kFolderDark, 0.9));
  p.setBrush(kFolder.darker(110));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(14.5, 5);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kFolder);
  QPainterPath front;
  if (open) {
    front.moveTo(3.5, 7);
    front.lineTo(15.5, 7);
    front.lineTo(13.5, 13.5);
    front.lineTo(1.5, 13.5);
  } else {
    front.moveTo(1.5, 6.5);
    front.lineTo(14.5, 6.5);
    front.lineTo(14.5, 13.5);
    front.lineTo(1.5, 13.5);
  }
  front.closeSubpath();
  p.drawPath(front);
}

void Badge(QPainter& p, const QColor& colour, bool plus) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QPointF(11.5, 11.5), 4.2, 4.2);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  if (plus) {
    p.drawLine(QPointF(9.3, 11.5), QPointF(13.7, 11.5));
    p.drawLine(QPointF(11.5, 9.3), QPointF(11.5, 13.7));
  } else {
    p.drawLine(QPointF(9.9, 9.9), QPointF(13.1, 13.1));
    p.drawLine(QPointF(13.1, 9.9), QPointF(9.9, 13.1));
  }
}

void Arrow(QPainter& p, bool up) {
  QPainterPath arrow;
  if (up) {
    arrow.moveTo(8, 1.5);
    arrow.lineTo(14, 8);
    arrow.lineTo(10.5, 8);
    arrow.lineTo(10.5, 14.5);
    arrow.lineTo(5.5, 14.5);
    arrow.lineTo(5.5, 8);
    arrow.lineTo(2, 8);
  } else {
    arrow.moveTo(8, 14.5);
    arrow.lineTo(14, 8);
    arrow.lineTo(10.5, 8);
    arrow.lineTo(10.5, 1.5);
    arrow.lineTo(5.5, 1.5);
    arrow.lineTo(5.5, 8);
    arrow.lineTo(2, 8);
  }
  arrow.closeSubpath();
  p.setPen(QPen(kBlue.darker(140), 0.9));
  p.setBrush(kBlue);
  p.drawPath(arrow);
}

void Page(QPainter& p) {
  p.setPen(QPen(kOutline, 0.9));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 1.5, 9, 12));
  p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 0.9));
  for (double y : {4.5, 6.5, 8.5})
    p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
}

} // namespace

QIcon TestEditorIcon(TTestEditorIcon icon) {
  switch (icon) {
  case TTestEditorIcon::AddSection:
    return Make([](QPainter& p) {
      Folder(p, false);
      Badge(p, kGreen, true);
    });
  case TTestEditorIcon::DeleteSection:
    return Make([](QPainter& p) {
      Folder(p, false);
      Badge(p, kRed, false);
    });
  case TTestEditorIcon::MoveUp:
    return Make([](QPainter& p) { Arrow(p, true); });
  case TTestEditorIcon::MoveDown:
    return Make([](QPainter& p) { Arrow(p, false); });
  case TTestEditorIcon::DeleteQuestion:
    return Make([](QPainter& p) {
      Page(p);
      Badge(p, kRed, false);
    });
  case TTestEditorIcon::Properties:
    return Make([](QPainter& p) {
      p.setPen(QPen(kBlue.darker(140), 0.9));
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 4.8), 1.1, 1.1);
      p.drawRect(QRectF(7, 7, 2, 5.5));
    });
  case TTestEditorIcon::Weight:
    return Make([](QPainter& p) {
      p.setPen(QPen(kOutline, 1.2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(8, 4), 2, 2);
      QPainterPath body;
      body.moveTo(4.5, 6.5);
      body.lineTo(11.5, 6.5);
      body.lineTo(14.5, 14.5);
      body.lineTo(1.5, 14.5);
      body.closeSubpath();
      p.setPen(QPen(kOutline, 0.9));
      p.setBrush(QColor(0x6a, 0x6a, 0x6a));
      p.drawPath(body);
    });
  case TTestEditorIcon::Disable:
    return Make([](QPainter& p) {
      p.setPen(QPen(kRed, 2));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 8), 6, 6);
      p.drawLine(QPointF(3.8, 12.2), QPointF(12.2, 3.8));
    });
  case TTestEditorIcon::Labels:
    return Make([](QPainter& p) {
      QPainterPath tag;
      tag.moveTo(1.5, 3);
      tag.lineTo(8, 3);
      tag.lineTo(14.5, 9.5);
      tag.lineTo(9.5, 14.5);
      tag.lineTo(1.5, 8);
      tag.closeSubpath();
      p.setPen(QPen(kFolderDark, 0.9));
      p.setBrush(kFolder);
      p.drawPath(tag);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(4.5, 6), 1.2, 1.2);
    });
  case TTestEditorIcon::Section:
    return Make([](QPainter& p) { Folder(p, false); }, [](QPainter& p) { Folder(p, true); });
  case TTestEditorIcon::ModifierMark:
    return Make([](QPainter& p) {
      QPainterPath diamond;
      diamond.moveTo(8, 3);
      diamond.lineTo(13, 8);
      diamond.lineTo(8, 13);
      diamond.lineTo(3, 8);
      diamond.closeSubpath();
      p.setPen(QPen(QColor(0xa0, 0x50, 0x00), 0.9));
      p.setBrush(QColor(0xf0, 0x90, 0x20));
      p.drawPath(diamond);
    });
  case TTestEditorIcon::Design:
    return Make([](QPainter& p) {
      Page(p);
      p.setPen(QPen(kFolderDark, 0.8));
      p.setBrush(kFolder);
      QPainterPath pencil;
      pencil.moveTo(14.5, 6);
      pencil.lineTo(8, 12.5);
      pencil.lineTo(6.5, 14.5);
      pencil.lineTo(7, 12);
      pencil.lineTo(13, 4.5);
      pencil.closeSubpath();
      p.drawPath(pencil);
    });
  }
  return {};
}
