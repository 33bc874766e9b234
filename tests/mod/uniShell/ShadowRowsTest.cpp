// SPDX-License-Identifier: GPL-3.0-or-later
// Shadow rows: a list model over letters follows a changed list of letters
// with removals, moves and insertions that keep every surviving row's
// identity, under Qt's model checker.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <map>
#include <string>
#include <vector>

#include "mod/uniShell/ShadowRows.h"

namespace {

// The keys: one object per letter, compared by address.
const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";

// Takes only the letters a to z; another character would give an address outside the array. The
// same letter always gives the same address, 'c' being &kLetters[2], which is what makes it usable
// as an identity.
const char* KeyOfLetter(char letter) {
  return &kLetters[letter - 'a'];
}

// Each letter should occur once in the string: a repeated one would give the same key twice, and
// the index has one row per key.
std::vector<const char*> Keys(const std::string& letters) {
  std::vector<const char*> keys;
  for (const char letter : letters)
    keys.push_back(KeyOfLetter(letter));
  return keys;
}

// The model is also the policy of its own synchronisation: it hands itself to
// SynchronizeShadowRows, which works on the rows and the index together.
class TLetterModel final : public TShadowRowModel<QAbstractListModel> {
public:
  struct TRow {
    const char* key;
    // Set by MarkGone on a row that is about to leave. From then on data() answers nothing for it,
    // though the row still counts in rowCount().
    bool gone = false;
  };

  explicit TLetterModel(const std::string& letters) {
    for (const char* key : Keys(letters))
      rows_.push_back(TRow{key});
    // The first index is built by hand, as no synchronisation has run yet. It has to agree with
    // the rows, since RowOf and Follow both work from it.
    for (size_t i = 0; i < rows_.size(); ++i)
      index_[rows_[i].key] = static_cast<int>(i);
  }

  bool Follow(const std::string& letters) {
    return SynchronizeShadowRows(QModelIndex(), rows_, Keys(letters), index_, *this);
  }

  std::string Letters() const {
    std::string letters;
    for (const TRow& row : rows_)
      letters += *row.key;
    return letters;
  }

  int RowOf(char letter) const {
    const auto it = index_.find(KeyOfLetter(letter));
    return it == index_.end() ? -1 : it->second;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // The list is flat, so a row has no children and a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole)
      return {};
    const TRow& row = rows_[static_cast<size_t>(index.row())];
    return row.gone ? QVariant() : QVariant(QString(QLatin1Char(*row.key)));
  }

  // The policy of the synchronisation.
  const char* KeyOf(const TRow& row) const { return row.key; }
  TRow MakeRow(const char* key) { return TRow{key}; }
  void MarkGone(TRow& row) { row.gone = true; }

private:
  std::vector<TRow> rows_;
  TShadowRowIndex<const char> index_;
};

// A run is a group of neighbouring rows told to the views in one step. From "abcdefg" to "cde" the
// runs "ab" and "fg" go, so removals is 2. Moves count as neither removals nor insertions.
struct TSyncCase {
  const char* name;
  std::string before;
  std::string after;
  int removals; // runs removed, each told at once
  int insertions;
};

class ShadowRowsTest : public testing::TestWithParam<TSyncCase> {};

TEST_P(ShadowRowsTest, FollowsTheLiveListKeepingEachSurvivingRow) {
  const TSyncCase& c = GetParam();
  TLetterModel model(c.before);
  // The checker listens to the model's signals and aborts at the first breach of the model rules,
  // so it has to be attached before the change.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

  // Persistent indexes follow a row only when the model tells of its moves properly, so they show
  // whether a row kept its identity.
  std::map<char, QPersistentModelIndex> held;
  for (int row = 0; row < model.rowCount(); ++row)
    held[c.before[static_cast<size_t>(row)]] = QPersistentModelIndex(model.index(row));

  int removals = 0;
  int insertions = 0;
  int resets = 0;
  std::vector<std::string> unanswered; // at the first removal, the rows going that answer nothing
  QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &model, [&] {
    // Only the first removal is looked at. No row has gone by then, so row numbers still match
    // positions in c.before, which also requires that nothing has moved earlier.
    if (removals++ > 0)
      return;
    std::string going;
    // All rows that will go must be marked by now, later runs included. From "abcdefgh" to "adeh"
    // the first removal has to find b, c, f and g silent.
    for (int row = 0; row < model.rowCount(); ++row)
      if (!model.data(model.index(row), Qt::DisplayRole).isValid())
        going += c.before[static_cast<size_t>(row)];
    unanswered.push_back(going);
  });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] { ++insertions; });
  QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&] { ++resets; });

  ASSERT_TRUE(model.Follow(c.after));

  EXPECT_EQ(model.Letters(), c.after);
  ASSERT_EQ(model.rowCount(), static_cast<int>(c.after.size()));
  for (int row = 0; row < model.rowCount(); ++row) {
    const char letter = c.after[static_cast<size_t>(row)];
    EXPECT_EQ(model.data(model.index(row), Qt::DisplayRole).toString(),
              QString(QLatin1Char(letter)));
    EXPECT_EQ(model.RowOf(letter), row) << letter;
  }
  // A row that stays is the same row to the views, wherever it went; a row
  // that went is invalid.
  for (const auto& [letter, index] : held) {
    const size_t at = c.after.find(letter);
    if (at == std::string::npos) {
      EXPECT_FALSE(index.isValid()) << letter;
      EXPECT_EQ(model.RowOf(letter), -1) << letter;
    } else {
      EXPECT_EQ(index.row(), static_cast<int>(at)) << letter;
    }
  }
  EXPECT_EQ(removals, c.removals);
  EXPECT_EQ(insertions, c.insertions);
  // A reset would also bring the right letters, but the views would lose their selection and
  // position.
  EXPECT_EQ(resets, 0);
  if (removals > 0) {
    std::string gone;
    // Collected in the order of c.before, the same order in which the handler above gathers its
    // rows, so the strings can be compared directly.
    for (const char letter : c.before)
      if (c.after.find(letter) == std::string::npos)
        gone += letter;
    EXPECT_EQ(unanswered.front(), gone);
  }
}

// The case names become part of the test names, so they hold only letters and differ from each
// other. In AllAtOnce the runs "a", "de" and "g" go and "xy" and "z" come, which gives 3 and 2,
// while the surviving letters change places.
INSTANTIATE_TEST_SUITE_P(
    Changes, ShadowRowsTest,
    testing::Values(TSyncCase{"Unchanged", "abcde", "abcde", 0, 0},
                    TSyncCase{"FromNothing", "", "abc", 0, 1},
                    TSyncCase{"ToNothing", "abc", "", 1, 0},
                    TSyncCase{"SwapNeighbours", "abcd", "abdc", 0, 0},
                    TSyncCase{"LastToFirst", "abcde", "eabcd", 0, 0},
                    TSyncCase{"FirstToLast", "abcde", "bcdea", 0, 0},
                    TSyncCase{"Reversed", "abcdef", "fedcba", 0, 0},
                    TSyncCase{"RunsRemovedAtBothEnds", "abcdefg", "cde", 2, 0},
                    TSyncCase{"RunsRemovedInside", "abcdefgh", "adeh", 2, 0},
                    TSyncCase{"AppendedRun", "ab", "abcde", 0, 1},
                    TSyncCase{"InsertedAtBothEndsAndInside", "bd", "abcde", 0, 3},
                    TSyncCase{"AllAtOnce", "abcdefgh", "hxyfbzc", 3, 2},
                    TSyncCase{"ReplacedEntirely", "abc", "xyz", 1, 1}),
    [](const testing::TestParamInfo<TSyncCase>& info) { return std::string(info.param.name); });

} // namespace
