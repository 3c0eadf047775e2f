/*
 * Shows errors in a modal box and lets a failed save stop a window from closing.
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

bool saveBeforeClose(QCloseEvent *event, const std::function<void()> &save)
{
    try {
        if (save)
            save();
    } catch (const std::exception &error) {
        // Ignored before the box opens; exceptions not derived from std::exception pass through to
        // the caller.
        event->ignore();
        showErrorBox(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

} // namespace horolan
