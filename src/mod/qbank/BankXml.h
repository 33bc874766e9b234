// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Moodle XML document read element by element: the children of the
// document element are handed over one at a time as small trees, so a bank of
// any size is never held whole.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TBankXmlNode {
  std::string Name; // UTF-8, as written
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Text; // the character data directly inside, CDATA included
  std::vector<std::unique_ptr<TBankXmlNode>> Children;

  // The first child of that name, or null.
  const TBankXmlNode* Child(std::string_view name) const;
  // The text of the child's <text> element ("<name><text>...</text></name>"),
  // or of the child itself when it has no <text>; empty without the child.
  std::string ChildText(std::string_view name) const;
  // The attribute's value, or empty.
  std::string Attribute(std::string_view name) const;
};

// Parses the document (UTF-8 or as its declaration says) and calls `element`
// for every child of the document element, which must be <quiz>. Malformed
// XML fails with "Ошибка в XML, строка %d: %s." (the line, expat's message);
// another document element with "Файл не является файлом Moodle XML.";
// elements nested deeper than 64 levels with "Слишком глубокая вложенность
// элементов XML.". Errors of the callback pass through.
void ParseBankXml(std::string_view document,
                  const std::function<void(const TBankXmlNode&)>& element);
