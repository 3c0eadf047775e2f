#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon of the main window, with the operations the
// rest of the program relies on. Where the desktop has no notification area
// the icon simply never appears; everything else keeps working.
class TCoolTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TCoolTrayIcon(QWidget *mainWindow);

    static constexpr int MaxHintLength = 63;

    QString Hint() const { return hint_; }
    void setHint(const QString &hint);

    bool IconVisible() const { return iconVisible_; }
    void setIconVisible(bool visible);
    bool MinimizeToTray() const { return minimizeToTray_; }
    void setMinimizeToTray(bool on) { minimizeToTray_ = on; }
    // The main window stays hidden until ShowMainWindow; Qt shows nothing
    // by itself, so this only records the choice.
    bool StartMinimized() const { return true; }

    void setPopupMenu(QMenu *menu);
    QSystemTrayIcon *systemTrayIcon() const { return icon_; }

    void ShowMainWindow();
    void HideMainWindow();

signals:
    // A button pressed on the icon.
    void MouseDown(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *mainWindow_;
    QSystemTrayIcon *icon_;
    QString hint_ = QStringLiteral("Horolan");
    bool iconVisible_ = true;
    bool minimizeToTray_ = true;
};
