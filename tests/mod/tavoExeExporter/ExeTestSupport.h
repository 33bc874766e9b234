// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small tests to export, fake player programs and a look inside written files.
#include <memory>
#include <string>
#include <string_view>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoExeExporter/PlayerPrograms.h"
#include "tech/MiscUtils/AnsiString.h"

// Every module the exporter meets in a test: the question kinds, the standard
// modifiers, the script modifier, the players and "tvmodFake", a modifier no
// player supports.
void RegisterExportClasses();

// Stand-ins for the two player programs.
const std::string& FakeBasicPlayer();
const std::string& FakeFullPlayer();
const TPlayerProgramSource& FakePlayers();

// A choice question with one option, the text and the labels (blank-separated).
std::unique_ptr<TQuestion> MakeChoice(std::string_view utf8Text, std::string_view labels = "",
                                      bool disabled = false);
// One question of each of the five kinds.
void AddEveryKind(TtvSection& section);

// The payload read back from a file written by the exporter.
ExePayload::TContent ReadExeFile(const std::string& path);

// The section names of the tree in pre-order and, for each section, the first
// words of its questions' texts: "root[a b] s1[c] s2[]".
std::string Outline(const TtvSection& section);
