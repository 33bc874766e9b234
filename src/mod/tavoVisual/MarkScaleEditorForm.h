// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark scale editor, embedded without border in the last tab of the
// profile dialog: a tool bar (add, delete, copy, paste, clear), the ruler and
// the bar of the scale, and the grid of marks with their lower bounds in
// percent. It edits the scale in place.
//
// Rules of every change, wherever it comes from (grid, bar, commands): a
// bound is a fraction rounded to 0.0001 (0.01 when dragged without Shift),
// clamped between the previous mark's bound and the next one's (1 after the
// last); the first bound is always 0; at most 20 marks. Bounds show as
// percentages with two decimals and "." whatever the desktop's locale.
#include <QWidget>

#include <memory>
#include <optional>

#include "mod/tavoBase/profiles/tvMarkScale.h"

class QAction;
class QMenu;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;
class TChangeLink;
class TChangeSignal;
class TMarkScaleBar;

class TMarkScaleEditorForm final : public QWidget {
  Q_OBJECT
public:
  TMarkScaleEditorForm(TtvMarkScale& scale, QWidget* parent = nullptr);
  ~TMarkScaleEditorForm() override;
  TMarkScaleEditorForm(const TMarkScaleEditorForm&) = delete;
  TMarkScaleEditorForm& operator=(const TMarkScaleEditorForm&) = delete;

  TtvMarkScale& Scale() const { return scale_; }
  bool Editable() const { return editable_; }
  void SetEditable(bool editable);
  int SelectedMark() const { return selectedMark_; }
  void SetSelectedMark(int index);

  // The commands of the tool bar.
  void AddMark();
  // Adds after the selected mark at the fraction (the pop-up's place),
  // rounded as a drag is and clamped after the selected mark.
  void AddMarkAt(double fraction, bool fine);
  void DeleteMark();
  void CopyScale();
  void PasteScale();
  void ClearScale();
  // Moves boundary `index` (not the first) as a drag does.
  void DragBound(int index, double fraction, bool fine);

  // "55.50" for 0.555.
  static QString FormatPercent(double fraction);
  // The fraction a typed percentage means ("." as separator, blanks around
  // ignored), rounded to 0.0001; nothing for text that is no number.
  static std::optional<double> ParsePercent(const QString& text);

private:
  void BuildUi();
  void UpdateActions();
  void ScaleChanged();
  void LoadGrid();
  void GridItemChanged(QTableWidgetItem* item);
  void GridSelectionChanged();
  void BarPressed(int index, double fraction, bool fine, bool popup);
  // Replaces the scale's items, then selects `selected`.
  void StoreItems(const TMarkScaleItems& items, int selected);

  TtvMarkScale& scale_;
  bool editable_ = true;
  int selectedMark_ = -1;
  bool loading_ = false;
  double popupFraction_ = 0;
  bool popupFine_ = false;

  QToolBar* tbrScale_ = nullptr;
  TMarkScaleBar* pbScale_ = nullptr;
  QTableWidget* grdMarks_ = nullptr;
  QMenu* pmScale_ = nullptr;
  QAction* actAddMark_ = nullptr;
  QAction* actPopupAddMark_ = nullptr;
  QAction* actDeleteMark_ = nullptr;
  QAction* actCopyScale_ = nullptr;
  QAction* actPasteScale_ = nullptr;
  QAction* actClearScale_ = nullptr;
  std::unique_ptr<TChangeSignal> changed_;
  std::unique_ptr<TChangeLink> link_;
};
