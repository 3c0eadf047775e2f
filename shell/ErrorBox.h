#pragma once

#include <functional>

class QCloseEvent;
class QString;
class QWidget;

namespace horolan {

// The box for an error nobody else reports (a failed write, a rate that is
// not a number): its text, one OK, and the loop goes on after it.
void showErrorBox(const QString &text);

// Runs action where a command starts: what it throws is shown in the error
// box, and gives false. No action does nothing.
bool runOrSayWhy(const std::function<void()> &action);

// A close that saves first: a failed save shows why and keeps the window
// open. Returns whether the close goes on; no saver set saves nothing.
bool saveBeforeClose(QCloseEvent *event, const std::function<void()> &save);

// A question with Yes and No over owner; true for Yes.
bool askYesNo(QWidget *owner, const QString &title, const QString &text);

} // namespace horolan
