// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/DragQuestionForm.h"

#include <QAccessible>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoVisual/ViewerColors.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/TextUtils.h"

TDropBox::TDropBox(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  UpdateColor();
}

void TDropBox::SetFilled(bool filled) {
  filled_ = filled;
  UpdateColor();
}

void TDropBox::SetHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  UpdateColor();
}

void TDropBox::UpdateColor() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, highlighted_ ? ViewerColors::BoxUnderItem()
                                     : filled_    ? ViewerColors::Selected()
                                                  : ViewerColors::EmptyBox());
  setPalette(palette);
}

TDragQuestionForm::TDragQuestionForm(TQuestion& question, QWidget* parent,
                                     const std::vector<const TPaper*>& itemPapers)
    : TPaperQuestionForm(question, parent) {
  sbItems_ = new QScrollArea(this);
  sbItems_->setObjectName(QStringLiteral("sbItems"));
  sbItems_->setFrameShape(QFrame::NoFrame);
  sbItems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbItems_->setWidgetResizable(false);
  sbItems_->setFocusPolicy(Qt::NoFocus);
  itemArea_ = new QWidget;
  itemArea_->setObjectName(QStringLiteral("pnlItems"));
  itemArea_->setAccessibleName(Utf8ToQString("Элементы ответа"));
  itemArea_->setFocusPolicy(Qt::StrongFocus);
  itemArea_->setAutoFillBackground(true);
  QPalette palette = itemArea_->palette();
  palette.setColor(QPalette::Window, ViewerColors::ItemArea());
  itemArea_->setPalette(palette);
  itemArea_->installEventFilter(this);
  sbItems_->setWidget(itemArea_);
  SetAnswerArea(sbItems_);

  for (size_t i = 0; i < itemPapers.size(); ++i) {
    TPaperViewer* viewer = MakeItemViewer(*itemPapers[i], itemArea_, true);
    viewer->setObjectName(QStringLiteral("Item%1").arg(i + 1));
    viewer->installEventFilter(this);
    const int item = static_cast<int>(i);
    connect(viewer, &TPaperViewer::MousePressed, this,
            [this, item](QMouseEvent* event) { Pressed(item, event); });
    connect(viewer, &TPaperViewer::MouseMoved, this,
            [this, item](QMouseEvent* event) { Moved(item, event); });
    connect(viewer, &TPaperViewer::MouseReleased, this,
            [this, item](QMouseEvent* event) { Released(item, event); });
    items_.push_back(viewer);
  }
  for (size_t i = 0; i < items_.size(); ++i)
    items_[i]->setAccessibleName(Utf8ToQString("Элемент %1").arg(i + 1));
  autoScroll_.setInterval(100);
  connect(&autoScroll_, &QTimer::timeout, this, &TDragQuestionForm::AutoScrollStep);
}

TDragQuestionForm::~TDragQuestionForm() = default;

int TDragQuestionForm::ScrollBarWidth() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int TDragQuestionForm::ScrollY() const {
  return sbItems_->verticalScrollBar()->value();
}

int TDragQuestionForm::TallestItem(const std::vector<TPaperViewer*>& viewers, int width) const {
  int tallest = 0;
  for (TPaperViewer* viewer : viewers) {
    viewer->resize(width, viewer->height());
    tallest = std::max(tallest, viewer->ContentHeight());
  }
  return tallest + 2;
}

int TDragQuestionForm::VerticalOverlap(const QRect& a, const QRect& b) {
  return std::max(0, std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1);
}

int TDragQuestionForm::BestOfTwoRows(const std::vector<QRect>& boxes, int row, const QRect& item) {
  int best = kPool;
  int bestOverlap = 0;
  for (int r = std::max(row, 0); r <= row + 1 && r < static_cast<int>(boxes.size()); ++r) {
    const int overlap = VerticalOverlap(boxes[size_t(r)], item);
    if (overlap > bestOverlap) {
      best = r;
      bestOverlap = overlap;
    }
  }
  return best;
}

QString TDragQuestionForm::PaperText(const TPaper& paper) {
  return ToQString(ShortenText(paper.GetText(), 80));
}

QString TDragQuestionForm::ItemText(int item) const {
  return PaperText(items_[size_t(item)]->Paper());
}

int TDragQuestionForm::LayoutAnswer(int width) {
  const int areaWidth = std::max(width - ScrollBarWidth(), 0);
  const int height = LayoutItems(areaWidth);
  itemArea_->resize(areaWidth, height);
  AfterLayout();
  UpdateItemColors();
  return height;
}

void TDragQuestionForm::UpdateItemColors() {
  const bool keyboard = itemArea_->hasFocus();
  for (int i = 0; i < ItemCount(); ++i) {
    QColor color = Qt::white;
    if (keyboard && i == keyboardItem_)
      color = carrying_ ? ViewerColors::CarriedItem() : ViewerColors::KeyboardItem();
    items_[size_t(i)]->SetColor(color);
  }
}

void TDragQuestionForm::SetReadOnly(bool readOnly) {
  if (readOnly && dragging_)
    EndDrag();
  if (readOnly && carrying_) {
    carrying_ = false;
    DragMove(kPool);
  }
  TPaperQuestionForm::SetReadOnly(readOnly);
}

void TDragQuestionForm::DropItem(int item, int target) {
  if (item < 0 || item >= ItemCount())
    return;
  if (!ReadOnly())
    Drop(item, target);
  DragMove(kPool);
  Relayout();
}

// The mouse.

void TDragQuestionForm::Pressed(int item, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || ReadOnly() || dragging_)
    return;
  TPaperViewer* viewer = items_[size_t(item)];
  viewer->raise();
  pressedItem_ = item;
  pressItemPos_ = viewer->pos();
  pressMouse_ = event->globalPosition().toPoint();
  pressScroll_ = ScrollY();
}

void TDragQuestionForm::Moved(int item, QMouseEvent* event) {
  if (pressedItem_ != item || !(event->buttons() & Qt::LeftButton))
    return;
  if (!dragging_) {
    dragging_ = true;
    DragStart(item);
    autoScroll_.start();
  }
  TPaperViewer* viewer = items_[size_t(item)];
  QPoint position = pressItemPos_ + (event->globalPosition().toPoint() - pressMouse_) +
                    QPoint(0, ScrollY() - pressScroll_);
  position.setX(std::clamp(position.x(), 0, std::max(itemArea_->width() - viewer->width(), 0)));
  position.setY(std::clamp(position.y(), 0, std::max(itemArea_->height() - viewer->height(), 0)));
  viewer->move(position);
  DragMove(TargetAt(viewer->geometry()));
}

void TDragQuestionForm::Released(int item, QMouseEvent* event) {
  if (pressedItem_ != item || event->button() != Qt::LeftButton)
    return;
  pressedItem_ = -1;
  if (!dragging_)
    return;
  const int target = TargetAt(items_[size_t(item)]->geometry());
  if (!ReadOnly())
    Drop(item, target);
  EndDrag();
}

void TDragQuestionForm::EndDrag() {
  dragging_ = false;
  pressedItem_ = -1;
  autoScroll_.stop();
  DragMove(kPool);
  Relayout();
}

void TDragQuestionForm::AutoScrollStep() {
  if (!dragging_ || pressedItem_ < 0)
    return;
  QScrollBar* bar = sbItems_->verticalScrollBar();
  if (bar->maximum() <= 0)
    return;
  TPaperViewer* viewer = items_[size_t(pressedItem_)];
  const int visibleTop = ScrollY();
  const int visibleBottom = visibleTop + sbItems_->viewport()->height();
  int step = 0;
  if (viewer->geometry().bottom() > visibleBottom)
    step = viewer->geometry().bottom() - visibleBottom > 49 ? 50 : 25;
  else if (viewer->y() < visibleTop)
    step = visibleTop - viewer->y() > 49 ? -50 : -25;
  if (step == 0)
    return;
  const int before = bar->value();
  bar->setValue(std::clamp(before + step, 0, bar->maximum()));
  const int moved = bar->value() - before;
  viewer->move(viewer->x(), std::clamp(viewer->y() + moved, 0,
                                       std::max(itemArea_->height() - viewer->height(), 0)));
  DragMove(TargetAt(viewer->geometry()));
}

bool TDragQuestionForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == itemArea_) {
    if (event->type() == QEvent::KeyPress && HandleAreaKey(static_cast<QKeyEvent*>(event)))
      return true;
    if (event->type() == QEvent::FocusIn) {
      if (keyboardItem_ < 0 && ItemCount() > 0)
        keyboardItem_ = 0;
      UpdateItemColors();
      AnnounceItem();
    } else if (event->type() == QEvent::FocusOut) {
      if (carrying_) {
        carrying_ = false;
        DragMove(kPool);
      }
      UpdateItemColors();
    }
  } else if (dragging_) {
    // Escape, or the dragged item losing the focus, ends the drag without a drop.
    const bool escape = event->type() == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (escape || event->type() == QEvent::FocusOut) {
      if (pressedItem_ >= 0 && watched == items_[size_t(pressedItem_)]) {
        EndDrag();
        return escape;
      }
    }
  }
  return TPaperQuestionForm::eventFilter(watched, event);
}

bool TDragQuestionForm::HandleWindowKey(QKeyEvent* event) {
  if (dragging_ && event->type() == QEvent::KeyPress && event->key() == Qt::Key_Escape) {
    EndDrag();
    return true;
  }
  if (itemArea_->hasFocus() && event->type() == QEvent::KeyPress)
    return HandleAreaKey(event);
  return false;
}

// The keyboard.

int TDragQuestionForm::NextTarget(int target, int step) const {
  // The targets in order, then the pool, round again.
  const int count = TargetCount() + 1;
  const int position = target == kPool ? count - 1 : target;
  const int next = ((position + step) % count + count) % count;
  return next == count - 1 ? kPool : next;
}

bool TDragQuestionForm::HandleAreaKey(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
      ItemCount() == 0)
    return false;
  const int key = event->key();
  const bool previous = key == Qt::Key_Up || key == Qt::Key_Left;
  const bool next = key == Qt::Key_Down || key == Qt::Key_Right;
  // Space takes an item; Space or Enter puts it down. Enter alone is left to
  // the window, where it gives the answer.
  const bool take = key == Qt::Key_Space;
  const bool place = take || key == Qt::Key_Return || key == Qt::Key_Enter;
  if (keyboardItem_ < 0)
    keyboardItem_ = 0;
  if (!carrying_) {
    if (previous || next || key == Qt::Key_Home || key == Qt::Key_End) {
      if (key == Qt::Key_Home)
        keyboardItem_ = 0;
      else if (key == Qt::Key_End)
        keyboardItem_ = ItemCount() - 1;
      else
        keyboardItem_ = std::clamp(keyboardItem_ + (next ? 1 : -1), 0, ItemCount() - 1);
      UpdateItemColors();
      sbItems_->ensureWidgetVisible(items_[size_t(keyboardItem_)]);
      AnnounceItem();
      return true;
    }
    if (take && !ReadOnly()) {
      carrying_ = true;
      const int place = TargetOf(keyboardItem_);
      keyboardTarget_ = place == kPool ? NextTarget(kPool, 1) : place;
      UpdateItemColors();
      DragMove(keyboardTarget_);
      AnnounceTarget();
      return true;
    }
    return false;
  }
  if (previous || next) {
    keyboardTarget_ = NextTarget(keyboardTarget_, next ? 1 : -1);
    DragMove(keyboardTarget_);
    AnnounceTarget();
    return true;
  }
  if (place) {
    carrying_ = false;
    DropItem(keyboardItem_, keyboardTarget_);
    sbItems_->ensureWidgetVisible(items_[size_t(keyboardItem_)]);
    AnnounceItem();
    return true;
  }
  if (key == Qt::Key_Escape) {
    carrying_ = false;
    DragMove(kPool);
    UpdateItemColors();
    AnnounceItem();
    return true;
  }
  return false;
}

void TDragQuestionForm::Announce(const QString& text) {
  lastAnnouncement_ = text;
  itemArea_->setAccessibleDescription(text);
  QAccessibleEvent accessibleEvent(itemArea_, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&accessibleEvent);
}

void TDragQuestionForm::AnnounceItem() {
  if (keyboardItem_ < 0 || keyboardItem_ >= ItemCount())
    return;
  Announce(Utf8ToQString("Элемент %1 из %2 «%3»: %4.")
               .arg(keyboardItem_ + 1)
               .arg(ItemCount())
               .arg(ItemText(keyboardItem_), TargetName(TargetOf(keyboardItem_))));
}

void TDragQuestionForm::AnnounceTarget() {
  Announce(Utf8ToQString("Переместить «%1»: %2. Пробел или Ввод — поставить, Escape — отменить.")
               .arg(ItemText(keyboardItem_), TargetName(keyboardTarget_)));
}
