/*
 * Shows modal message boxes and turns exceptions into them, so that commands and window closes can
 * report a failure and carry on. The calls return only once the user has answered.
 */
#include "shell/ErrorBox.h"

#include <QCloseEvent>
#include <QMessageBox>

#include <exception>

namespace horolan {

void showErrorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Horolan"), text, QMessageBox::Ok);
    box.exec();
}

// Only exceptions derived from std::exception are caught; others pass on to the caller. Their text
// is read as UTF-8.
bool runOrSayWhy(const std::function<void()> &action)
{
    try {
        if (action)
            action();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

bool saveBeforeClose(QCloseEvent *event, const std::function<void()> &save)
{
    if (runOrSayWhy(save))
        return true;
    event->ignore();
    return false;
}

bool askYesNo(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    return box.exec() == QMessageBox::Yes;
}

} // namespace horolan
