// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control that shows a paper and, unless read-only, lets the author edit
// it: the layout into lines, painting, the caret and the selection, keyboard,
// mouse, scrolling and the clipboard. It shows papers everywhere: in the
// student's question views and in the question editors.
//
// Positions count from 0 to the paper's Length: each character of a text run,
// each line feed and each picture occupies one. The selection is [SelStart,
// SelStart + SelLength).
#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "mod/paper/ui/PaperClipboard.h"
#include "mod/paper/ui/PaperLayout.h"
#include "tech/MiscUtils/AnsiString.h"

class TPaper;
class TPaperObject;
class TGPO;
class TPaperAccessibleText;
class TPaperAccessibleNotifier;

// What a key press asks of the viewer.
enum class TViewerKey {
  None, // not the viewer's: the window's shortcuts and menus may take it
  Move, // the arrows, Home, End, Page Up and Page Down, with Shift and Ctrl
  SelectAll,
  Copy,
  Cut,
  Paste,
  Backspace,
  Delete,
  ShiftDelete, // cuts a selection, deletes a position without one
  LineFeed,
  Type, // the key's text goes in
};
TViewerKey ClassifyViewerKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);

class TPaperViewer final : public QAbstractScrollArea {
  Q_OBJECT
public:
  // With a paper of its own, empty.
  explicit TPaperViewer(QWidget* parent = nullptr);
  // On the caller's paper, which must outlive the viewer. The viewer takes the
  // paper's OnChange; a paper whose OnChange is taken is a programming error.
  explicit TPaperViewer(TPaper& paper, QWidget* parent = nullptr);
  ~TPaperViewer() override;
  TPaperViewer(const TPaperViewer&) = delete;
  TPaperViewer& operator=(const TPaperViewer&) = delete;

  TPaper& Paper() const { return *paper_; }

  bool Border() const { return border_; }
  void SetBorder(bool value);
  int Margin() const { return margin_; }
  void SetMargin(int value); // a negative value is a programming error
  int Spacing() const { return spacing_; }
  void SetSpacing(int value); // a negative value is a programming error
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  // A read-only viewer that still shows a caret and a selection and can copy.
  bool Selectable() const { return selectable_; }
  void SetSelectable(bool value);
  // No vertical scroll bar: the owner makes the viewer as tall as ContentHeight.
  bool NoScrollBar() const { return noScrollBar_; }
  void SetNoScrollBar(bool value);
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  bool SelectionPossible() const { return !readOnly_ || selectable_; }

  // The layout, made when it is first needed after a change.
  const TPaperLayout& Layout();
  int ContentHeight();
  // The text screen readers read, made from the layout when first asked for
  // after it changed.
  std::shared_ptr<const TPaperAccessibleText> AccessibleText();

  // Caret and selection.
  int CaretPos() const { return caret_; }
  void SetCaretPos(int position, bool keepPreferredX = false);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int start); // clears the length
  void SetSelLength(int length);
  // Selects everything; the caret stays.
  void SelectAll();
  // Moves the caret (scrolling it into view); with extend, the selection grows
  // or shrinks on the caret's side. The preferred x for vertical movement
  // becomes preferredX, or the caret's own x when none is given.
  void MoveCaret(int position, bool extend, std::optional<int> preferredX = std::nullopt,
                 bool scrollIntoView = true);
  // The caret's rectangle in the viewport's coordinates.
  QRect CaretRect();
  bool CaretShown() const;

  // Editing; each does nothing when read-only and runs in one update bracket.
  void DeleteRange(int start, int count);
  void DeleteSelection();
  void InsertObject(std::unique_ptr<TPaperObject> object);
  void InsertPaper(const TPaper& paper);
  // Typing: the selection goes, the text comes in at the caret, the caret
  // moves after it. Text that code page 1251 cannot hold is refused.
  void TypeText(const QString& text);

  // The clipboard.
  void CopySelection();
  void CutSelection();
  TPasteKinds AvailablePasteKinds() const;
  std::optional<TPasteKind> PreferredPasteKind() const;
  void PasteFromClipboard(bool deleteSelection = true);
  void PasteKind(TPasteKind kind, bool deleteSelection = true);
  // The picture when the selection is exactly one picture, else null.
  TGPO* SelectedPicture() const;

  // Paints the part of the content (content coordinates) onto the painter:
  // the background, the lines that meet it and the selection when focused.
  void PaintContent(QPainter& painter, const QRect& area);

  // One step of the scrolling while the mouse drags above or below the view
  // (a timer calls it every 100 ms while that lasts).
  void AutoScrollStep();
  bool AutoScrolling() const { return autoScroll_.isActive(); }

signals:
  // A left press on laid-out content.
  void ContentClicked();
  // The caret or the selection moved.
  void SelectionChanged();
  // The paper changed (every single change).
  void PaperChanged();
  void ReadOnlyChanged();
  // After the viewer's own handling: the views that drag answers around.
  void MousePressed(QMouseEvent* event);
  void MouseMoved(QMouseEvent* event);
  void MouseReleased(QMouseEvent* event);
  // A context menu was asked for, at a global point; from the keyboard or not.
  void ContextMenuRequested(const QPoint& globalPos, bool fromKeyboard);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool event(QEvent* event) override;

private:
  void Init();
  void PaperChangedHandler();
  void InvalidateLayout();
  // The area the content is laid out in: the control less its border and the
  // scroll bar's reserved width. Known before the control is first shown.
  int ClientWidth() const;
  int ClientHeight() const;
  void UpdateScrollRange();
  int ScrollY() const;
  void ScrollTo(int y);
  void ScrollCaretIntoView();
  void ScheduleCaretUpdate();
  void UpdateCaret();
  // Screen readers hear of the changes of the text, the caret and the
  // selection once per turn of the event loop, while one listens.
  void ScheduleAccessibleNotify();
  void BlinkCaret();
  void UpdateCursorShape();
  void SetSelection(int start, int length);
  int PositionAtPoint(QPoint viewportPoint);
  void ExtendSelectionToPointer();
  void OnScrollAction(int action);
  bool HandleKey(QKeyEvent* event);
  void MoveByKey(int key, bool ctrl, bool shift);
  void MoveByLines(int lines, bool extend);
  void MovePage(int direction, bool extend);
  int PieceStart(int position, bool previous);
  bool IsHandledKey(const QKeyEvent& event) const;
  // One edit in one update bracket: the selection goes first (when asked),
  // then insert puts its content at the position it is given and returns how
  // many positions it added; the caret moves after them.
  void ReplaceSelectionWith(const std::function<int(TPaper&, int)>& insert,
                            bool deleteSelection = true);

  std::unique_ptr<TPaper> ownPaper_; // the paper made by the viewer, if it made one
  TPaper* paper_;
  bool border_ = true;
  int margin_ = 2;
  int spacing_ = 2;
  bool readOnly_ = false;
  bool selectable_ = false;
  bool noScrollBar_ = false;
  QColor color_ = Qt::white;

  std::unique_ptr<TPaperMeasure> measure_;
  std::unique_ptr<TPaperLayout> layout_; // none while invalid
  int layoutWidth_ = 0;
  std::shared_ptr<const TPaperAccessibleText> accessibleText_; // none while not made
  std::unique_ptr<TPaperAccessibleNotifier> accessibleNotifier_;
  bool accessibleNotifyPending_ = false;

  int caret_ = 0;
  int preferredX_ = 0;
  int selStart_ = 0;
  int selLength_ = 0;

  QPoint pressPoint_;
  bool dragging_ = false;
  bool dragMoved_ = false; // the pointer left the press point by more than 4 pixels
  QPoint lastPointer_;
  QTimer autoScroll_;

  bool caretUpdatePending_ = false;
  bool caretBlinkOn_ = true;
  QRect shownCaret_;
  QTimer caretBlink_;
};
