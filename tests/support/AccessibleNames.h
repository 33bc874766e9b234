#pragma once
// What a screen reader would meet without a name: every window's test checks
// that the list below its window is empty.
#include <string>
#include <vector>

class QWidget;

// The controls below `root` that can take the focus, are shown with it and
// have no accessible name, each as "CLASS objectName" ("QLineEdit edtTitle").
// A control whose focus goes to a proxy counts as the proxy.
std::vector<std::string> UnnamedControls(QWidget& root);
