// SPDX-License-Identifier: GPL-3.0-or-later
// The section tree and the question list follow the test while it changes,
// under Qt's model checker, which fails on any wrong begin/end call.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "TestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/QuestionListModel.h"
#include "mod/tavoBaseEditors/SectionTreeModel.h"
#include "mod/uniShell/UiText.h"

namespace {

TtvSection* AddSection(TtvSection& parent, const char* name) {
  auto section = std::make_unique<TtvSection>();
  section->SetName(name);
  return parent.AddSection(std::move(section));
}

TQuestion* AddQuestion(TtvSection& section, int weight) {
  auto question = std::make_unique<TTestQuestion>();
  question->SetPoints(weight);
  return section.AddQuestion(std::move(question));
}

// The model's rows below `index` against the live sections, names included.
void ExpectTreeMatches(const TSectionTreeModel& model, const QModelIndex& index,
                       const TtvSection& section) {
  ASSERT_EQ(model.SectionAt(index), &section);
  EXPECT_EQ(model.data(index).toString(), ToQString(section.DisplayName()));
  EXPECT_EQ(model.data(index, Qt::FontRole).isValid(), section.QuestionCount() > 0);
  ASSERT_EQ(model.rowCount(index), section.SectionCount());
  for (int i = 0; i < section.SectionCount(); ++i)
    ExpectTreeMatches(model, model.index(i, 0, index), *section.Sections(i));
}

void ExpectListMatches(const TQuestionListModel& model, const TtvSection& section) {
  ASSERT_EQ(model.rowCount(), section.QuestionCount());
  for (int i = 0; i < section.QuestionCount(); ++i) {
    EXPECT_EQ(model.QuestionAt(i), section.Questions(i));
    EXPECT_EQ(model.data(model.index(i, TQuestionListModel::NumberColumn)).toInt(), i + 1);
    EXPECT_EQ(model.data(model.index(i, TQuestionListModel::WeightColumn)).toInt(),
              section.Questions(i)->Points());
  }
}

class ItemModelsTest : public ::testing::Test {
protected:
  TtvTest test_;
  TtvSection& root_ = test_.RootSection();
};

} // namespace

TEST_F(ItemModelsTest, SectionTreeFollowsAddRemoveMoveAndBatches) {
  TtvSection* a = AddSection(root_, "A");
  TtvSection* b = AddSection(root_, "B");
  TtvSection* a1 = AddSection(*a, "A1");
  TSectionTreeModel model(root_);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const QModelIndex top = model.index(0, 0);
  ExpectTreeMatches(model, top, root_);

  // A persistent index keeps pointing at its section through other changes.
  const QPersistentModelIndex keptB = model.IndexOf(b);
  AddSection(*a1, "A1a");
  ExpectTreeMatches(model, top, root_);

  // A first child moved up leaves its parent for the place before it.
  {
    TModifyGuard bracket(root_);
    std::unique_ptr<TtvSection> moved = a->ExtractSection(a1);
    root_.AddSection(std::move(moved));
    root_.MoveSection(root_.IndexOfSection(a1), root_.IndexOfSection(a));
  }
  ExpectTreeMatches(model, top, root_);
  EXPECT_EQ(model.SectionAt(keptB), b);

  // Several changes in one bracket: a removal, an insertion, a reorder. The
  // section taken out stays alive, so that no new section gets its address.
  std::unique_ptr<TtvSection> removed;
  {
    TModifyGuard bracket(root_);
    removed = root_.ExtractSection(a);
    TtvSection* c = AddSection(root_, "C");
    root_.MoveSection(root_.IndexOfSection(c), 0);
    AddSection(*b, "B1");
  }
  ExpectTreeMatches(model, top, root_);
  EXPECT_EQ(model.SectionAt(keptB), b);
  EXPECT_FALSE(model.IndexOf(a).isValid());
}

TEST_F(ItemModelsTest, SectionTreeRefreshesNamesAndBoldRowsOnly) {
  TtvSection* a = AddSection(root_, "A");
  TSectionTreeModel model(root_);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  a->SetName(Ansi("Алгебра"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.IndexOf(a));
  EXPECT_EQ(model.data(model.IndexOf(a)).toString(), QString::fromUtf8("Алгебра"));

  AddQuestion(*a, 1);
  EXPECT_TRUE(model.data(model.IndexOf(a), Qt::FontRole).value<QFont>().bold());
  a->SetName("");
  EXPECT_EQ(model.data(model.IndexOf(a)).toString(), QString::fromUtf8("<безымянный>"));
}

TEST_F(ItemModelsTest, QuestionListFollowsStructureChangesAndBatches) {
  TtvSection* other = AddSection(root_, "Other");
  for (int w = 1; w <= 5; ++w)
    AddQuestion(root_, w);
  TQuestionListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetSection(&root_);
  ExpectListMatches(model, root_);

  root_.DeleteQuestion(1);
  ExpectListMatches(model, root_);
  root_.MoveQuestion(0, 3);
  ExpectListMatches(model, root_);
  AddQuestion(root_, 9);
  ExpectListMatches(model, root_);

  // A question moved to another section keeps no tie to this list.
  TQuestion* moved = root_.Questions(0);
  other->AddQuestion(root_.ExtractQuestion(moved));
  ExpectListMatches(model, root_);
  EXPECT_EQ(model.RowOf(moved), -1);

  {
    TModifyGuard bracket(test_);
    root_.DeleteQuestion(0);
    root_.DeleteQuestion(root_.QuestionCount() - 1);
    AddQuestion(root_, 7);
    AddQuestion(root_, 8);
    root_.MoveQuestion(root_.QuestionCount() - 1, 0);
  }
  ExpectListMatches(model, root_);

  model.SetSection(other);
  ExpectListMatches(model, *other);
  // The old section's changes no longer reach the model.
  AddQuestion(root_, 3);
  ExpectListMatches(model, *other);
}

TEST_F(ItemModelsTest, QuestionListRefreshesOnlyTheChangedRow) {
  for (int w = 1; w <= 4; ++w)
    AddQuestion(root_, w);
  TQuestionListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetSection(&root_);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  root_.Questions(2)->SetPoints(40);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 2);
  EXPECT_EQ(model.data(model.index(2, TQuestionListModel::WeightColumn)).toInt(), 40);

  root_.Questions(1)->SetDisabled(true);
  EXPECT_TRUE(model.data(model.index(1, 1), Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::FontRole).isValid());
  // A question without text shows as unnamed.
  EXPECT_EQ(model.data(model.index(0, TQuestionListModel::TextColumn)).toString(),
            QString::fromUtf8("<безымянный>"));
}

TEST_F(ItemModelsTest, RowsBeingRemovedAnswerNothingOfTheirDestroyedQuestions) {
  for (int w = 1; w <= 5; ++w)
    AddQuestion(root_, w);
  TQuestionListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetSection(&root_);
  // A view lays out every row while it is told of a removal (its current
  // row moving on); the questions of the rows going are destroyed already.
  std::vector<QVariant> seen;
  QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &model, [&] {
    for (int row = 0; row < model.rowCount(); ++row)
      seen.push_back(model.data(model.index(row, TQuestionListModel::WeightColumn)));
  });
  {
    TModifyGuard bracket(root_);
    root_.DeleteQuestion(3);
    root_.DeleteQuestion(0);
  }
  ExpectListMatches(model, root_);
  // Two runs of five and four rows: the rows going show nothing.
  const std::vector<QVariant> expected = {{}, 2, 3, {}, 5, {}, 2, 3, 5};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(model.QuestionAt(0), root_.Questions(0));
}
