// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window of a test's profile collection: the profiles by title
// (an empty collection shows the default profile "<стандартный>"), the
// description of the selected one, and the commands that create, edit,
// delete and move profiles. Profiles dragged from another collection editor
// are copied. A collection kept in a test file is saved after every change,
// so the profiles reach their test at once.
#include <QPoint>

#include <cstdint>
#include <functional>
#include <vector>

#include "mod/tavoShell/tvEditorForm.h"
#include "tech/MiscUtils/AnsiString.h"

class QAction;
class QListWidget;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QToolBar;
class TtvTestProfileCollection;

// How a drop of profiles is answered: copy them, or nothing.
enum class TProfileDropChoice { Copy, Cancel };
// The menu offered where profiles are dropped; tests answer it instead.
using TProfileDropMenuHandler = std::function<TProfileDropChoice(QWidget* parent, QPoint global)>;
void SetProfileDropMenuHandler(TProfileDropMenuHandler handler);

class TtvTestProfileCollectionEditorForm final : public TtvEditorForm,
                                                 public IObjectSavedNotification {
  Q_OBJECT
public:
  explicit TtvTestProfileCollectionEditorForm(QWidget* parent = nullptr);
  ~TtvTestProfileCollectionEditorForm() override;

  TtvTestProfileCollection& Collection() const;
  // The test whose profiles these are (0 when unknown); its title makes the
  // caption "%s - Профили".
  int64_t TestId() const { return testId_; }
  void SetTestId(int64_t testId) { testId_ = testId; }
  void SetTestTitle(const AnsiString& title);

  void InitView() override;
  bool UsesStoredObjectIcon() override { return false; }
  bool DependsOn(int64_t id) override;

  // The selected profile rows in list order (the placeholder row is none).
  std::vector<int> SelectedProfiles() const;
  void SelectProfiles(const std::vector<int>& rows);

  // The commands.
  void NewProfile();
  void EditSelectedProfile();
  void DeleteProfiles();
  void MoveProfiles(int delta);
  // What a drop of profiles at `global` does: when the data carries
  // profiles, asks "Скопировать" / "Отмена" there and copies them in.
  void DropProfiles(const QMimeData* data, QPoint global);
  // Appends copies of the profiles, selected, the first focused.
  void CopyProfilesIn(const TtvTestProfileCollection& profiles);
  // "Профиль %d" with the smallest number not taken (letter case ignored).
  static AnsiString NewProfileName(const TtvTestProfileCollection& collection);

  // The main window's Edit commands.
  bool HasSelection() override;
  bool CanDelete() override;
  void DeleteSelection() override;
  bool CanSelectAll() override;
  void SelectAll() override;

  void ObjectSaved(TtvEditorForm* editorWindow) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildUi();
  void FillList();
  void UpdateDescription();
  void UpdateActions();
  // After every change: a collection of a test file is saved at once.
  void CollectionChanged();
  void StartDrag();
  bool IsPlaceholderShown() const;

  int64_t testId_ = 0;
  QToolBar* tbrProfiles_ = nullptr;
  QListWidget* lvProfiles_ = nullptr;
  QPlainTextEdit* memProfile_ = nullptr;
  QMenu* pmProfiles_ = nullptr;
  QAction* actNew_ = nullptr;
  QAction* actDelete_ = nullptr;
  QAction* actEdit_ = nullptr;
  QAction* actMoveUp_ = nullptr;
  QAction* actMoveDown_ = nullptr;
  QPoint dragStart_;
};

// Makes the collection editor, loads the collection from the storage facility
// under the hourglass, initialises and shows the window. When loading fails,
// the window goes and the error goes on to the caller.
TtvTestProfileCollectionEditorForm* OpenProfileCollectionEditor(int64_t collectionId);
// The profile editor of the test: the one already open comes forward;
// otherwise the test's collection opens under the caption "%s - Профили".
// A test that is not there fails with "Объект не найден.".
TtvTestProfileCollectionEditorForm* EditTestProfiles(int64_t testId);
