#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon of the main window, with the operations the
// rest of the program relies on.
class TCoolTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TCoolTrayIcon(QWidget *mainWindow);

    static constexpr int MaxHintLength = 63;

    QString Hint() const { return hint_; }
    void setHint(const QString &hint);

    void ShowMainWindow();
    void HideMainWindow();

private:
    QWidget *mainWindow_;
    QSystemTrayIcon *icon_ = nullptr;
    QString hint_ = QStringLiteral("Horolan");
};
