// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stylesheet that turns a test file's "test.xml" into the HTML page; every
// test file carries a copy as "styles/qz2html.xsl", so that a browser opening
// the XML shows the page. Compiled in from resources/qz2html.xsl (the program's
// stand-in for the resource QZ2_EXPORT_QZ2HTML_XSL).
#include <string_view>

std::string_view Qz2ExportStylesheet();
