#include "mod/paper/ui/PaperEditorIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

struct TIconDrawing {
  const char* themeName;
  const char* svg; // 16 x 16
};

// Plain drawings in the manner of the desktop's symbolic icons, with a little
// colour where it tells the command apart.
const TIconDrawing& Drawing(TPaperCommandIcon command) {
  static const TIconDrawing drawings[] = {
      {"edit-cut",
       "<circle cx='4.5' cy='12' r='2.3' fill='none' stroke='#3c3c3c' stroke-width='1.4'/>"
       "<circle cx='11.5' cy='12' r='2.3' fill='none' stroke='#3c3c3c' stroke-width='1.4'/>"
       "<path d='M6 10.2 L11.5 1.5 M10 10.2 L4.5 1.5' stroke='#3c3c3c' stroke-width='1.4' "
       "stroke-linecap='round'/>"},
      {"edit-copy",
       "<rect x='1.5' y='1.5' width='8' height='10' rx='1' fill='#ffffff' stroke='#3c3c3c'/>"
       "<rect x='6.5' y='4.5' width='8' height='10' rx='1' fill='#ffffff' stroke='#3c3c3c'/>"
       "<path d='M8.5 7.5 h4 M8.5 9.5 h4 M8.5 11.5 h3' stroke='#7a7a7a'/>"},
      {"edit-paste",
       "<rect x='2.5' y='2.5' width='11' height='12.5' rx='1' fill='#c9a46a' stroke='#6b5330'/>"
       "<rect x='5.5' y='1' width='5' height='3' rx='0.8' fill='#8a8a8a' stroke='#3c3c3c' "
       "stroke-width='0.8'/>"
       "<rect x='4.5' y='5.5' width='7' height='8' fill='#ffffff' stroke='#3c3c3c' "
       "stroke-width='0.8'/>"},
      {"edit-delete", "<path d='M4 4 L12 12 M12 4 L4 12' stroke='#c0392b' stroke-width='2.4' "
                      "stroke-linecap='round'/>"},
      {"insert-image",
       "<rect x='1.5' y='2.5' width='13' height='11' rx='1' fill='#ffffff' stroke='#3c3c3c'/>"
       "<path d='M2.5 12.5 L6.5 7 L9 10 L11 8 L13.5 12.5 Z' fill='#4a8a3a'/>"
       "<circle cx='11' cy='5.5' r='1.4' fill='#e0a020'/>"},
      {"document-save-as",
       "<path d='M2 2.5 a0.5 0.5 0 0 1 0.5 -0.5 H12 L14 4 V13.5 a0.5 0.5 0 0 1 -0.5 0.5 H2.5 "
       "a0.5 0.5 0 0 1 -0.5 -0.5 Z' fill='#3b6ea5' stroke='#23446a'/>"
       "<rect x='4.5' y='2' width='6.5' height='4.5' fill='#e8eef5'/>"
       "<rect x='4' y='9' width='8' height='5' fill='#ffffff'/>"},
      {"document-properties", "<circle cx='8' cy='8' r='6.5' fill='#3b6ea5' stroke='#23446a'/>"
                              "<circle cx='8' cy='4.8' r='1.1' fill='#ffffff'/>"
                              "<rect x='7' y='7' width='2' height='5.5' fill='#ffffff'/>"},
  };
  return drawings[static_cast<int>(command)];
}

QPixmap Render(const char* svg, int size) {
  const QByteArray document =
      QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' "
                 "viewBox='0 0 16 16'>") +
      svg + "</svg>";
  QSvgRenderer renderer(document);
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

} // namespace

QIcon PaperCommandIcon(TPaperCommandIcon command) {
  const TIconDrawing& drawing = Drawing(command);
  const QIcon themed = QIcon::fromTheme(QString::fromLatin1(drawing.themeName));
  if (!themed.isNull())
    return themed;
  QIcon icon;
  for (int size : {16, 24, 32})
    icon.addPixmap(Render(drawing.svg, size));
  return icon;
}
