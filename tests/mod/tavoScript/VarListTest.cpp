// SPDX-License-Identifier: GPL-3.0-or-later
// Variables: their value texts, one value per type, and their stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "mod/tavoScript/tavoScript_Main.h"
#include "mod/tavoScript/tvVarList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// The message for a block with a version newer than the program can read; the last check of
// StoredForms expects it.
const char* const kUnknownFormat = "Неизвестный формат данных. Для работы с этим файлом нужно "
                                   "установить обновленную версию программы.";

// Sets only the name; the type and the value follow from whichever setter the test calls next.
std::unique_ptr<TtvVar> Var(const char* name) {
  auto var = std::make_unique<TtvVar>();
  var->SetName(name);
  return var;
}

template <class T> std::unique_ptr<T> Loaded(const std::string& block) {
  TFastMemoryStream stream;
  stream.Write(block.data(), static_cast<int32_t>(block.size()));
  stream.SetPosition(0);
  auto object = std::make_unique<T>();
  LoadObject(stream, stream.Size(), *object);
  return object;
}

// A variable block as the writer lays it out, with any type byte.
std::string VarBlock(uint16_t version, uint8_t varType) {
  // Goes round TtvVar, whose setters give only valid types, so that the reader can be shown
  // versions and type bytes that saving a variable wouldn't produce. The integer 7 is written
  // whatever the type byte says.
  TFastMemoryStream stream;
  TBagWriter writer(stream, "tvVar");
  writer.WriteVersion(version);
  writer.WriteString("v", "Name");
  writer.WriteByte(varType, "VarType");
  writer.WriteInt64(7, "Int64Value");
  writer.Commit();
  return stream.ToString();
}

class VarListTest : public ::testing::Test {
protected:
  void SetUp() override { tavoScript_Register(); }
};

} // namespace

TEST_F(VarListTest, ValueTexts) {
  struct Case {
    double value;
    const char* text;
  };
  // Texts have at most three decimals, a comma and no trailing zeros. Rounding comes before the
  // sign is written, so -0.0004 gives "0" and not "-0", and 0.9996 carries over to "1". Very large
  // values turn to the exponent form, and infinity and NaN have texts of their own.
  const Case doubles[] = {
      {2.5, "2,5"},
      {2.0, "2"},
      {1.0 / 3, "0,333"},
      {2.0 / 3, "0,667"},
      {-1.25, "-1,25"},
      {0.0004, "0"},
      {-0.0004, "0"},
      {-0.0, "0"},
      {0.9996, "1"},
      {1234567.8916, "1234567,892"},
      // Halves go up on the decimal digits, exact binary halves too.
      {0.0625, "0,063"},
      {-0.0625, "-0,063"},
      {2.0005, "2,001"},
      {1e20, "1E20"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {std::nan(""), "NAN"},
  };
  for (const Case& c : doubles) {
    SCOPED_TRACE(c.text);
    auto var = Var("d");
    var->SetDoubleValue(c.value);
    EXPECT_EQ(var->ValueText(), c.text);
  }
  auto var = Var("x");
  var->SetInt64Value(-9000000000);
  EXPECT_EQ(var->ValueText(), "-9000000000");
  // A string goes through untouched: its point doesn't become a comma and its zero and apostrophe
  // stay.
  var->SetStringValue("3.50 it's");
  EXPECT_EQ(var->ValueText(), "3.50 it's");
}

// Each setter switches the type and resets the values of the other types. An empty string counts
// as a value too: it turns the variable into kString and clears the 4.
TEST_F(VarListTest, OneValueAtATime) {
  auto var = Var("x");
  var->SetStringValue("text");
  var->SetDoubleValue(1.5);
  EXPECT_EQ(var->VarType(), TtvVar::kDouble);
  EXPECT_EQ(var->StringValue(), "");
  var->SetInt64Value(4);
  EXPECT_EQ(var->VarType(), TtvVar::kInt64);
  EXPECT_EQ(var->DoubleValue(), 0);
  var->SetStringValue("");
  EXPECT_EQ(var->VarType(), TtvVar::kString);
  EXPECT_EQ(var->Int64Value(), 0);
}

TEST_F(VarListTest, StoredForms) {
  TtvVarList list;
  // The length 3 keeps the null character inside the string, which the stored form must carry
  // through, as it must the smallest 64-bit integer.
  auto s = Var("s");
  s->SetStringValue(std::string("a\0b", 3));
  list.Add(std::move(s));
  auto i = Var("i");
  i->SetInt64Value(INT64_MIN);
  list.Add(std::move(i));
  auto d = Var("d");
  d->SetDoubleValue(-0.1);
  list.Add(std::move(d));
  TFastMemoryStream stream;
  SaveObject(list, stream);
  auto loaded = Loaded<TtvVarList>(stream.ToString());
  EXPECT_TRUE(ObjectsEqual(*loaded, list));
  // The items are used by index below, so a wrong count has to end the test here.
  ASSERT_EQ(loaded->Count(), 3);
  EXPECT_EQ(loaded->Items(1).Int64Value(), INT64_MIN);
  EXPECT_EQ(loaded->Items(2).DoubleValue(), -0.1);
  // Valid indexes are 0 to 2; the index equal to the count and a negative one both raise an error
  // that names the index and the count.
  EXPECT_TAVO_ERROR(loaded->Items(3), "Bad variable index 3 (count = 3).");
  EXPECT_TAVO_ERROR(loaded->Items(-1), "Bad variable index -1 (count = 3).");

  // Reading replaces what the list held.
  TFastMemoryStream empty;
  TtvVarList none;
  SaveObject(none, empty);
  empty.SetPosition(0);
  // The target still holds three variables, so a reader that only appended would leave the count
  // at 3.
  LoadObject(empty, empty.Size(), *loaded);
  EXPECT_EQ(loaded->Count(), 0);

  EXPECT_EQ(Loaded<TtvVar>(VarBlock(1, TtvVar::kInt64))->Int64Value(), 7);
  // The version is checked apart from the type: version 1 with type 3 fails on the type, while
  // version 2 is refused although its type is a known one.
  EXPECT_TAVO_ERROR(Loaded<TtvVar>(VarBlock(1, 3)), "Unknown variable type 3.");
  EXPECT_TAVO_ERROR(Loaded<TtvVar>(VarBlock(2, TtvVar::kInt64)), kUnknownFormat);
}
