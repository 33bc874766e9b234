// SPDX-License-Identifier: GPL-3.0-or-later
// The whole export of a test document: the page, read back as HTML, shows each
// question kind, modifier and profile by the texts the page is meant to show;
// the pictures lie beside it; failures leave an earlier page alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "ExportTestSupport.h"
#include "TestSupport.h"
#include "mod/qz2/Stylesheet.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoHtmlExport/HtmlTestExporter.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"

namespace fs = std::filesystem;

namespace {

#define SEP " \u00A0\u00A0"
// "Контрольная" and "работа" as they appear in an address.
#define KONTROLNAYA "%D0%9A%D0%BE%D0%BD%D1%82%D1%80%D0%BE%D0%BB%D1%8C%D0%BD%D0%B0%D1%8F"
#define RABOTA "%D1%80%D0%B0%D0%B1%D0%BE%D1%82%D0%B0"

class HtmlExport : public ::testing::Test {
protected:
  static void SetUpTestSuite() { tavoStartup_RegisterScripts(); }

  TempDir temp;
  TEnvironmentSetting tmpdir{"TMPDIR", temp.Path().c_str()};

  // The XPath expression evaluated on the page parsed as HTML.
  static std::string Eval(const fs::path& page, const std::string& expr) {
    TToolOutput r = RunTool({"xmllint", "--html", "--xpath", expr, page.string()});
    EXPECT_EQ(r.ExitCode, 0) << expr << "\n" << r.Out;
    if (!r.Out.empty() && r.Out.back() == '\n')
      r.Out.pop_back();
    return r.Out;
  }
  // The texts of the nodes, joined by "|"; a string expression as it is.
  static std::string Texts(const fs::path& page, const std::string& nodes) {
    if (nodes.rfind("string(", 0) == 0)
      return Eval(page, nodes);
    const int count = std::stoi(Eval(page, "count(" + nodes + ")"));
    std::string joined;
    for (int i = 1; i <= count; ++i)
      joined +=
          (i > 1 ? "|" : "") + Eval(page, "string((" + nodes + ")[" + std::to_string(i) + "])");
    return joined;
  }
};

TEST_F(HtmlExport, PageShowsEveryKindModifierAndProfile) {
  const fs::path page = fs::path(temp.Path()) / "Контрольная работа.html";
  THtmlTestExporter().ExportDocument(*MakeEveryKindDocument(Ansi("Контрольная <№1>")), page);

  // The page is well-formed HTML in the eyes of a parser.
  const TToolOutput parsed = RunTool({"xmllint", "--html", "--noout", page.string()});
  EXPECT_EQ(parsed.ExitCode, 0);
  EXPECT_EQ(parsed.Out, "");
  EXPECT_EQ(
      ReadFileBytes(page.string()).rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", 0),
      0u);

  const struct {
    const char* What;
    std::string Expr;
    const char* Expected;
  } cases[] = {
      {"title", "string(/html/head/title)", "Контрольная <№1>"},
      {"kinds, weights and sections", "//table[@class='questionHeader']/tr/td[1]",
       "Вопрос с выбором ответа" SEP "Вес: 1" SEP "Метки:" SEP "арифметика|"
       "Вопрос с вводом ответа" SEP "Вес: 2" SEP "Раздел: Алгебра|"
       "Вопрос на соответствие" SEP "Вес: 1" SEP "Раздел: Алгебра / Уравнения|"
       "Вопрос на упорядочение" SEP "Вес: 1" SEP "Раздел: Алгебра / Уравнения|"
       "Вопрос на классификацию" SEP "Вес: 1" SEP "Раздел: <безымянный>"},
      {"codes", "//table[@class='questionHeader']/tr/td[2]", "Код: 1|Код: 2|Код: 3|Код: 4|Код: 5"},
      {"disabled question", "//td[@class='disabled']",
       "Вопрос на классификацию" SEP "Вес: 1" SEP "Раздел: <безымянный>|Код: 5"},
      {"section headers", "//table[@class='sectionHeader']",
       "Алгебра|Алгебра / Уравнения|<безымянный>"},
      {"modifiers", "//td[contains(@class, 'modifierHeader')]",
       "Запрет подсказки о единственном верном ответе|"
       "Добавление варианта \"Верных ответов нет\"|"
       "Изменение текста варианта \"Верных ответов нет\"|"
       "Перемешивание вариантов ответов|"
       "Изменение веса вопроса|"
       "Настройка модели оценивания|"
       "Сценарий|"
       "Перемешивание вариантов ответов"},
      {"modifier details", "//td[@class='modifierLine' or @class='modifierBox']",
       "Ни один не подходит|Новый вес: 5|"
       "Оценивание: Мягкое" SEP "Применять к вопросам: на соответствие, на упорядочение|"
       "var a: Integer;\nbegin\n  a := 1 + Random(9);\nend."},
      {"choices", "//ul[@class='choiceList']/li", "3|4"},
      {"patterns", "//li[@class='patternItem']", "2|x\\s*=\\s*2" SEP "Регулярное выражение"},
      {"profiles", "//p[@class='profileTitle']", "Контрольная|Тренировка"},
      {"time limit", "((//table[@class='profile'])[1]//td[@class='profileRight'])[2]", "45 мин."},
      {"selection", "((//table[@class='profile'])[2]//td[@class='profileRight'])[1]",
       "По 1 из каждого раздела"},
      // Addresses escape the blank and the Cyrillic letters of the folder name.
      {"pictures", "//img/@src",
       KONTROLNAYA "%20" RABOTA "_files/1.png|" KONTROLNAYA "%20" RABOTA "_files/2.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Texts(page, c.Expr), c.Expected);
  }

  const fs::path pictures = fs::path(temp.Path()) / "Контрольная работа_files";
  EXPECT_FALSE(DecodePicture(ReadFileBytes((pictures / "1.png").string())).HasAlpha);
  EXPECT_EQ(ReadFileBytes((pictures / "2.jpg").string()), Jpeg());
  EXPECT_FALSE(fs::exists(pictures / "2.dat"));
}

// The percent-decoded address, as a browser finds the file.
std::string AddressPath(const std::string& address) {
  std::string path;
  for (size_t i = 0; i < address.size(); ++i)
    if (address[i] == '%' && i + 2 < address.size()) {
      path += char(std::stoi(address.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += address[i];
    }
  return path;
}

// A browser cuts an address at "#" or "?" and reads "%" as an escape; a page
// named with such characters still finds its pictures.
TEST_F(HtmlExport, PictureAddressesLeadToThePictures) {
  const struct {
    const char* Page;
    const char* FirstAddress;
  } cases[] = {
      {"Контрольная #3", KONTROLNAYA "%20%233_files/1.png"},
      {"Что? 100% \"вместе\"",
       "%D0%A7%D1%82%D0%BE%3F%20100%25%20%22%D0%B2%D0%BC%D0%B5%D1%81%D1%82%D0%B5%22_files/1.png"},
      {"a:b [1]{2}<3>", "a%3Ab%20%5B1%5D%7B2%7D%3C3%3E_files/1.png"},
      {"x&y's (1)+=@!~", "x&y's%20(1)+=@!~_files/1.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Page);
    const fs::path page = fs::path(temp.Path()) / (std::string(c.Page) + ".html");
    THtmlTestExporter().ExportDocument(*MakeEveryKindDocument("t"), page);
    const std::string addresses = Texts(page, "//img/@src");
    EXPECT_EQ(addresses.substr(0, addresses.find('|')), c.FirstAddress);
    for (size_t start = 0; start < addresses.size();) {
      const size_t end = std::min(addresses.find('|', start), addresses.size());
      const std::string address = addresses.substr(start, end - start);
      EXPECT_EQ(address.find_first_of("#? \"\\<>[]{}|^`"), std::string::npos) << address;
      EXPECT_TRUE(fs::is_regular_file(fs::path(temp.Path()) / AddressPath(address))) << address;
      start = end + 1;
    }
  }
}

// Deeper than the engine takes documents by its defaults (256 nested
// elements, 3000 nested template calls).
TEST_F(HtmlExport, DeeplyNestedSectionsAreExported) {
  constexpr int kDepth = 2000;
  auto document = MakePlainDocument("deep");
  // Built from the innermost section out: a section added to a section in the
  // test tells every section above it.
  auto inner = std::make_unique<TtvSection>();
  inner->AddQuestion(document->Test()->RootSection().Questions(0)->CloneQuestion());
  for (int n = kDepth; n >= 1; --n) {
    inner->SetName("s" + std::to_string(n));
    if (n == 1)
      break;
    auto outer = std::make_unique<TtvSection>();
    outer->AddSection(std::move(inner));
    inner = std::move(outer);
  }
  document->Test()->RootSection().AddSection(std::move(inner));
  const fs::path page = fs::path(temp.Path()) / "deep.html";
  THtmlTestExporter().ExportDocument(*document, page);
  EXPECT_EQ(Eval(page, "count(//table[@class='sectionHeader'])"), "1");
  EXPECT_EQ(Eval(page, "substring-after(string(//table[@class='sectionHeader']), 's1998 / ')"),
            "s1999 / s2000");
  EXPECT_EQ(Eval(page, "count(//ul[@class='choiceList'])"), "2");
}

// The engine's recursion outgrows its default stack at about 6000 nested
// sections; the reader takes several times that many (the document below is
// written without indentation: the writer's would make it hundreds of
// megabytes).
TEST_F(HtmlExport, EngineTakesWhatTheReaderTakes) {
  constexpr int kDepth = 12000;
  std::string xml = "<tavoTest version=\"2\"><section title=\"\">";
  for (int n = 1; n <= kDepth; ++n)
    xml += "<sections><section title=\"s" + std::to_string(n) + "\">";
  xml += "<questions><question type=\"select\" id=\"1\" weight=\"1\" enabled=\"true\"><content>"
         "<text value=\"?\"/></content></question></questions>";
  for (int n = 1; n <= kDepth; ++n)
    xml += "</section></sections>";
  xml += "</section></tavoTest>";
  TFastStringStream archive(
      MakeArchive({{"styles/qz2html.xsl", std::string(Qz2ExportStylesheet())}, {"test.xml", xml}}));
  TFastMemoryStream output;
  TransformTestArchive(archive, output, "deep", "deep_files");
  const std::string page = output.ToString();
  EXPECT_NE(page.find("s11999 / s12000</td>"), std::string::npos);
}

TEST_F(HtmlExport, NoPicturesNoFolder) {
  const fs::path page = fs::path(temp.Path()) / "plain.html";
  THtmlTestExporter().ExportDocument(*MakePlainDocument("plain"), page);
  EXPECT_EQ(Texts(page, "//ul[@class='choiceList']/li"), "Париж");
  EXPECT_EQ(Texts(page, "/html/head/title"), "plain");
  EXPECT_FALSE(fs::exists(fs::path(temp.Path()) / "plain_files"));
}

TEST_F(HtmlExport, FailedExportKeepsThePreviousPage) {
  const std::string failing = WriteScript(temp.File("failing"), "cat; exit 1");
  const struct {
    const char* What;
    const char* Title;
    const char* Engine;
    const char* Message;
  } cases[] = {
      {"title with a double quote", "Тест \"А\"", nullptr,
       "Parameter \"title\" has invalid value: \"Тест \"А\"\"."},
      {"title with a line break", "Тест\r\n", nullptr,
       "Parameter \"title\" has invalid value: \"Тест\r\n\"."},
      {"engine failure", "Тест", failing.c_str(), "XSLT processing failed: Xalan exit code = 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TEnvironmentSetting engine("TAVO_XSLT", c.Engine);
    const fs::path page = fs::path(temp.Path()) / "page.html";
    WriteFileBytes(page.string(), "previous");
    EXPECT_TAVO_ERROR(
        THtmlTestExporter().ExportDocument(*MakeEveryKindDocument(Ansi(c.Title)), page), c.Message);
    EXPECT_EQ(ReadFileBytes(page.string()), "previous");
    for (const auto& entry : fs::directory_iterator(temp.Path()))
      EXPECT_FALSE(entry.path().string().ends_with(".$$$")) << entry.path();
    // A title the engine cannot take is refused before any picture is
    // written; the pictures of a failed page go again.
    EXPECT_FALSE(fs::exists(fs::path(temp.Path()) / "page_files"));
  }
  // A folder of pictures that was there before the export stays.
  TEnvironmentSetting engine("TAVO_XSLT", failing.c_str());
  const fs::path kept = fs::path(temp.Path()) / "kept_files";
  fs::create_directory(kept);
  WriteFileBytes((kept / "note.txt").string(), "mine");
  EXPECT_ANY_THROW(THtmlTestExporter().ExportDocument(*MakeEveryKindDocument(Ansi("Тест")),
                                                      fs::path(temp.Path()) / "kept.html"));
  EXPECT_EQ(ReadFileBytes((kept / "note.txt").string()), "mine");
}

// The archive handed to the engine holds what a saved test file holds, only
// not deflated.
TEST_F(HtmlExport, ArchiveForTheEngineIsStored) {
  const auto document = MakeEveryKindDocument("t");
  const auto members = [&](uint32_t flags) {
    TFastMemoryStream archive;
    SaveTestDocument(*document, archive, flags);
    archive.SetPosition(0);
    TZipReader reader(&archive);
    std::vector<std::tuple<AnsiString, bool, AnsiString>> list;
    for (int i = 0; i < reader.EntryCount(); ++i) {
      const AnsiString name = reader.EntryName(i);
      int32_t size = 0;
      uint32_t crc = 0;
      const bool deflated = reader.OpenRawEntry(name, size, crc);
      if (deflated)
        reader.CloseEntry();
      reader.OpenEntry(name);
      list.emplace_back(name, deflated, ReadStreamAsString(*reader.EntryStream()));
      reader.CloseEntry();
    }
    return list;
  };
  const auto deflated = members(wfSanitizeControls | wfHardSpaces);
  const auto stored = members(wfSanitizeControls | wfHardSpaces | wfStoreMembers);
  ASSERT_EQ(stored.size(), deflated.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const auto& [name, isDeflated, data] = stored[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(name, std::get<0>(deflated[i]));
    EXPECT_EQ(data, std::get<2>(deflated[i]));
    // Picture sources are kept deflated and go into the archive as they are.
    EXPECT_EQ(isDeflated, name.ends_with(".dat"));
  }
  EXPECT_TRUE(std::get<1>(deflated.back())) << "test.xml of a file is deflated";
}

TEST(HtmlExporterTexts, AreTheExportDialogsTexts) {
  const THtmlTestExporter exporter;
  EXPECT_EQ(exporter.DefaultExtension(), "html");
  EXPECT_EQ(AnsiToUtf8(exporter.FileFilter()), "Файлы HTML (*.html)|*.html|Все файлы|*.*");
  EXPECT_EQ(AnsiToUtf8(exporter.FolderPrompt()), "Экспортировать выбранные тесты в папку:");
  EXPECT_EQ(AnsiToUtf8(exporter.FormatExportError(Ansi("Тест"), "boom")),
            "Ошибка при экспорте теста \"Тест\": boom");
}

} // namespace
